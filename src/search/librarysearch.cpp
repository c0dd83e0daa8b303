#include "search/librarysearch.h"

#include "store/profilefile.h"
#include "store/settings.h"
#include "store/snippets.h"

namespace search {
namespace {

// Takes the loaded document when the file's content differs from the one
// held (a missing file loads as a new empty document each time, which is
// no change). Returns true when it took a different content.
bool takeIfChanged(const QString &path, std::shared_ptr<const store::ProfileDocument> &held)
{
    const store::LoadedProfile loaded = store::loadProfile(path);
    if (!loaded.readable || loaded.doc == held)
        return false;
    const bool changed = !held || loaded.doc->bytes() != held->bytes();
    held = loaded.doc;
    return changed;
}

} // namespace

std::vector<Category> readLibrary(const QString &kjPath, const QString &setPath)
{
    const int count = store::readCategoryCount(setPath);
    const QStringList names = store::readCategoryNames(setPath, count);
    std::vector<Category> categories;
    categories.reserve(std::size_t(count));
    for (int number = 1; number <= count; ++number)
        categories.push_back({number, names.value(number - 1), store::readCategoryItems(kjPath, number)});
    return categories;
}

LibrarySearch::LibrarySearch(const QString &kjPath, const QString &setPath) : m_kjPath(kjPath), m_setPath(setPath) {}

bool LibrarySearch::refresh()
{
    const bool kjChanged = takeIfChanged(m_kjPath, m_kjDoc);
    const bool setChanged = takeIfChanged(m_setPath, m_setDoc);
    if (m_builds > 0 && !kjChanged && !setChanged)
        return false;
    m_index = SearchIndex(readLibrary(m_kjPath, m_setPath));
    m_found = Found{};
    ++m_builds;
    return true;
}

QList<Hit> LibrarySearch::search(const QString &query, int limit)
{
    refresh();
    // Typing on narrows from the previous keystroke's matches.
    return m_index.search(query, limit, &m_found);
}

} // namespace search
