#include "search/librarysearch.h"

#include "store/filestate.h"
#include "store/profilefile.h"
#include "store/settings.h"
#include "store/snippets.h"
#include "usage/usagefile.h"

#include <QDir>
#include <QFileInfo>

#include <QtConcurrent/QtConcurrentRun>

// Under AddressSanitizer the allocator is the sanitizer's, and glibc's own,
// never set up, must not be trimmed: two builds trimming it at once hang.
#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_GLIBC_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_GLIBC_MALLOC 0
#endif
#endif
#ifndef VELMORA_GLIBC_MALLOC
#define VELMORA_GLIBC_MALLOC 1
#endif

#if defined(__GLIBC__) && VELMORA_GLIBC_MALLOC
#include <malloc.h>
#endif

namespace search {

namespace {

// Building the index of a large library reads every snippet once; the
// allocator keeps what that freed unless told to give it back.
void returnFreedMemory()
{
#if defined(__GLIBC__) && VELMORA_GLIBC_MALLOC
    malloc_trim(0);
#endif
}

// Whether a path holds the same version of its file (or nothing) both times.
bool sameVersion(const store::PathState &a, const store::PathState &b)
{
    return a.kind == b.kind && a.stamp == b.stamp;
}

LibraryStamps stampsOf(const QString &kjPath, const QString &setPath)
{
    return {store::stateOf(kjPath), store::stateOf(setPath)};
}

} // namespace

bool LibraryStamps::operator==(const LibraryStamps &other) const
{
    return sameVersion(kj, other.kj) && sameVersion(set, other.set);
}

std::vector<Category> readLibrary(const QString &kjPath, const QString &setPath)
{
    const store::LoadedProfile loaded = store::loadProfile(kjPath);
    const store::ProfileDocument &library = *loaded.doc;
    const int count = store::readCategoryCount(setPath);
    const QStringList names = store::readCategoryNames(setPath, count);
    std::vector<Category> categories;
    categories.reserve(std::size_t(count));
    for (int number = 1; number <= count; ++number) {
        Category category{number, names.value(number - 1), {}};
        for (int line : store::categoryItemLines(library, number))
            category.items.append(library.value(line));
        categories.push_back(std::move(category));
    }
    return categories;
}

std::optional<BuiltIndex> buildLibraryIndex(const QString &kjPath, const QString &setPath,
                                            const std::atomic_bool *cancel)
{
    // Stamps taken before reading: a change while the index is built is
    // seen at the next look.
    BuiltIndex result{stampsOf(kjPath, setPath), nullptr};
    if (!store::checkProfile(kjPath).readable || !store::loadProfile(setPath).readable)
        return std::nullopt;
    const int count = store::readCategoryCount(setPath);
    const QStringList names = store::readCategoryNames(setPath, count);
    SearchIndex::Builder builder;
    for (int number = 1; number <= count; ++number) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return std::nullopt;
        // One category's section at a time, let go once indexed.
        const store::CategoryEntries entries = store::loadCategoryEntries(kjPath, number);
        builder.beginCategory(number, names.value(number - 1));
        for (int line : entries.lines)
            if (!builder.addSnippet(entries.doc->value(line)))
                break;
    }
    result.index = std::make_shared<const SearchIndex>(builder.finish());
    returnFreedMemory();
    return result;
}

LibrarySearch::LibrarySearch(const QString &kjPath, const QString &setPath, QObject *parent)
    : QObject(parent), m_kjPath(kjPath), m_setPath(setPath), m_index(std::make_shared<const SearchIndex>()),
      m_usagePath(QFileInfo(kjPath).dir().filePath(usage::kUsageFile))
{
}

LibrarySearch::~LibrarySearch()
{
    // The build goes on without us as far as its next category.
    if (m_cancel)
        m_cancel->store(true);
}

bool LibrarySearch::current() const
{
    return m_builds > 0 && stampsOf(m_kjPath, m_setPath) == m_stamps;
}

bool LibrarySearch::building() const
{
    return m_watcher != nullptr;
}

bool LibrarySearch::refreshInBackground()
{
    if (current())
        return true;
    if (building())
        return false;
    m_cancel = std::make_shared<std::atomic_bool>(false);
    auto *watcher = new QFutureWatcher<std::optional<BuiltIndex>>(this);
    m_watcher = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        if (watcher != m_watcher)
            return;
        m_watcher = nullptr;
        install(watcher->result());
        watcher->deleteLater();
        emit built();
    });
    watcher->setFuture(QtConcurrent::run(
        [kj = m_kjPath, set = m_setPath, cancel = m_cancel] { return buildLibraryIndex(kj, set, cancel.get()); }));
    return false;
}

void LibrarySearch::install(std::optional<BuiltIndex> result)
{
    m_cancel.reset();
    if (!result)
        return; // a file that can't be read keeps the index as it is
    m_stamps = result->stamps;
    m_index = std::move(result->index);
    m_found = Found{};
    ++m_builds;
}

bool LibrarySearch::refresh()
{
    if (QFutureWatcher<std::optional<BuiltIndex>> *watcher = std::exchange(m_watcher, nullptr)) {
        // What the build under way brings is taken now; its watcher goes
        // with the signal it has yet to give.
        watcher->waitForFinished();
        install(watcher->result());
        delete watcher;
        emit built();
    }
    if (current())
        return false;
    const int before = m_builds;
    install(buildLibraryIndex(m_kjPath, m_setPath));
    return m_builds != before;
}

QList<Hit> LibrarySearch::search(const QString &query, int limit)
{
    refresh();
    return searchBuilt(query, limit);
}

QList<Hit> LibrarySearch::searchBuilt(const QString &query, int limit)
{
    // Typing on narrows from the previous keystroke's matches.
    return m_index->search(query, limit, &m_found, sends());
}

const std::vector<int> &LibrarySearch::sends()
{
    const store::PathState usage = store::stateOf(m_usagePath);
    if (m_sendsBuild == m_builds && sameVersion(usage, m_usageState))
        return m_sends;
    m_sendsBuild = m_builds;
    m_usageState = usage;
    m_sends.clear();
    usage::UsageFile file(QFileInfo(m_kjPath).absolutePath());
    if (usage.kind != store::PathKind::RegularFile || !file.load() || file.records().empty())
        return m_sends;
    const std::vector<const usage::UsageRecord *> records = file.resolve(m_index->keyedPlaces());
    m_sends.resize(records.size(), 0);
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i])
            m_sends[i] = records[i]->count;
    return m_sends;
}

} // namespace search
