// Search over the library in kj.ini and set.ini: the index is built from
// the files and built again whenever either file has changed, whoever
// changed it, so a search always sees the library as it is. Only the index
// is kept, not the files it was built from.
#pragma once

#include "search/searchindex.h"
#include "store/filestate.h"

#include <QString>

#include <vector>

namespace search {

// Every category 1 .. sun of the library with its name and its snippets,
// read through the store.
std::vector<Category> readLibrary(const QString &kjPath, const QString &setPath);

class LibrarySearch
{
public:
    LibrarySearch(const QString &kjPath, const QString &setPath);

    // Builds the index again when kj.ini or set.ini changed since it was
    // built (a file that can't be read keeps the index as it is). Returns
    // true when it built. Cheap when nothing changed: each file's stamp
    // (size, time, inode) is looked at.
    bool refresh();
    // refresh(), then the index's hits for the query; a query that extends
    // the one before looks only at the snippets that one found.
    QList<Hit> search(const QString &query, int limit);
    // The current index (as of the last refresh).
    const SearchIndex &index() const { return m_index; }
    // How many times the index was built.
    int buildCount() const { return m_builds; }

private:
    QString m_kjPath;
    QString m_setPath;
    store::PathState m_kjState; // the files as the index was built from them
    store::PathState m_setState;
    SearchIndex m_index;
    Found m_found; // what the last search found, for the next keystroke
    int m_builds = 0;
};

} // namespace search
