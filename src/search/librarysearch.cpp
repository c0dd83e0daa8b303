#include "search/librarysearch.h"

#include "store/profilefile.h"
#include "store/settings.h"
#include "store/snippets.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace search {

namespace {

// Building the index of a large library reads every snippet once; the
// allocator keeps what that freed unless told to give it back.
void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// The categories 1 .. sun named in set.ini with their snippets in kj.ini,
// as loaded.
std::vector<Category> categoriesOf(const store::ProfileDocument &library, const QString &setPath)
{
    const int count = store::readCategoryCount(setPath);
    const QStringList names = store::readCategoryNames(setPath, count);
    std::vector<Category> categories;
    categories.reserve(std::size_t(count));
    for (int number = 1; number <= count; ++number) {
        Category category{number, names.value(number - 1), {}};
        const std::vector<int> lines = store::categoryItemLines(library, number);
        category.items.reserve(qsizetype(lines.size()));
        for (int line : lines)
            category.items.append(library.value(line));
        categories.push_back(std::move(category));
    }
    return categories;
}

} // namespace

std::vector<Category> readLibrary(const QString &kjPath, const QString &setPath)
{
    return categoriesOf(*store::loadProfile(kjPath).doc, setPath);
}

bool LibrarySearch::FileStamp::operator==(const FileStamp &o) const
{
    return exists == o.exists && size == o.size && mtimeNs == o.mtimeNs && inode == o.inode && device == o.device;
}

LibrarySearch::FileStamp LibrarySearch::stampOf(const QString &path)
{
    FileStamp stamp;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return stamp; // missing, or can't be looked at: loading tells which
    stamp.exists = true;
    stamp.size = st.st_size;
    stamp.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.inode = st.st_ino;
    stamp.device = st.st_dev;
#else
    const QFileInfo info(path);
    stamp.exists = info.exists();
    stamp.size = info.size();
    stamp.mtimeNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return stamp;
}

LibrarySearch::LibrarySearch(const QString &kjPath, const QString &setPath) : m_kjPath(kjPath), m_setPath(setPath) {}

bool LibrarySearch::refresh()
{
    // Stamps taken before reading: a change while the index is built is
    // seen at the next refresh.
    const FileStamp kj = stampOf(m_kjPath);
    const FileStamp set = stampOf(m_setPath);
    if (m_builds > 0 && kj == m_kjStamp && set == m_setStamp)
        return false;
    // Loaded once for every category, and let go once indexed.
    const store::LoadedProfile library = store::loadProfile(m_kjPath);
    if (!library.readable || !store::loadProfile(m_setPath).readable)
        return false;
    m_kjStamp = kj;
    m_setStamp = set;
    m_index = SearchIndex(categoriesOf(*library.doc, m_setPath));
    returnFreedMemory();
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
