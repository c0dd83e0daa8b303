#include "search/librarysearch.h"

#include "store/filestate.h"
#include "store/profilefile.h"
#include "store/settings.h"
#include "store/snippets.h"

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

// Whether a path holds the same version of its file (or nothing) both times.
bool sameVersion(const store::PathState &a, const store::PathState &b)
{
    return a.kind == b.kind && a.stamp == b.stamp;
}

} // namespace

std::vector<Category> readLibrary(const QString &kjPath, const QString &setPath)
{
    return categoriesOf(*store::loadProfile(kjPath).doc, setPath);
}

LibrarySearch::LibrarySearch(const QString &kjPath, const QString &setPath) : m_kjPath(kjPath), m_setPath(setPath) {}

bool LibrarySearch::refresh()
{
    // Stamps taken before reading: a change while the index is built is
    // seen at the next refresh.
    const store::PathState kj = store::stateOf(m_kjPath);
    const store::PathState set = store::stateOf(m_setPath);
    if (m_builds > 0 && sameVersion(kj, m_kjState) && sameVersion(set, m_setState))
        return false;
    {
        // Loaded once for every category, and let go once indexed.
        const store::LoadedProfile library = store::loadProfile(m_kjPath);
        if (!library.readable || !store::loadProfile(m_setPath).readable)
            return false;
        m_kjState = kj;
        m_setState = set;
        m_index = SearchIndex(categoriesOf(*library.doc, m_setPath));
    }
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
