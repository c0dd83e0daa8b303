// Search over the library in kj.ini and set.ini: the index is built from
// the files and built again whenever either file has changed, whoever
// changed it, so a search always sees the library as it is. Only the index
// is kept, not the files it was built from; it is built one category at a
// time (each read alone from kj.ini), so the library is never held whole.
#pragma once

#include "search/searchindex.h"
#include "store/filestate.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace search {

// Every category 1 .. sun of the library with its name and its snippets,
// read through the store.
std::vector<Category> readLibrary(const QString &kjPath, const QString &setPath);

// The versions of kj.ini and set.ini an index was built from.
struct LibraryStamps {
    store::PathState kj;
    store::PathState set;
    bool operator==(const LibraryStamps &other) const;
};

// An index built from the files, with the versions read; nothing when a
// file could not be read (or the build was cancelled). Runs on any thread.
struct BuiltIndex {
    LibraryStamps stamps; // taken before reading
    std::shared_ptr<const SearchIndex> index;
};
std::optional<BuiltIndex> buildLibraryIndex(const QString &kjPath, const QString &setPath,
                                            const std::atomic_bool *cancel = nullptr);

class LibrarySearch : public QObject
{
    Q_OBJECT
public:
    LibrarySearch(const QString &kjPath, const QString &setPath, QObject *parent = nullptr);
    ~LibrarySearch() override;

    // Whether the index was built from the files as they are now (each
    // file's stamp, size, time and inode, is looked at).
    bool current() const;
    // Whether a build runs in the background.
    bool building() const;
    // Starts building the index on another thread when the files changed
    // since it was built and no build runs; `built` tells when it is done.
    // Returns whether the index is current already.
    bool refreshInBackground();

    // Builds the index again, here and now, when kj.ini or set.ini changed
    // since it was built (a file that can't be read keeps the index as it
    // is); waits for a build in the background first. Returns true when it
    // built. Cheap when nothing changed.
    bool refresh();
    // refresh(), then the index's hits for the query; a query that extends
    // the one before looks only at the snippets that one found.
    QList<Hit> search(const QString &query, int limit);
    // The same on the index as it is, current or not.
    QList<Hit> searchBuilt(const QString &query, int limit);
    // The current index (as of the last build).
    const SearchIndex &index() const { return *m_index; }
    // How many times the index was built.
    int buildCount() const { return m_builds; }
    // How often each snippet of the index was sent, as usage.ini beside
    // kj.ini holds it (read again when it changed).
    const std::vector<int> &sends();

signals:
    // A build in the background ended (the index may be behind the files
    // again when they changed meanwhile: see current()).
    void built();

private:
    void install(std::optional<BuiltIndex> result);

    QString m_kjPath;
    QString m_setPath;
    LibraryStamps m_stamps; // the files as the index was built from them
    std::shared_ptr<const SearchIndex> m_index;
    Found m_found; // what the last search found, for the next keystroke
    int m_builds = 0;
    std::shared_ptr<std::atomic_bool> m_cancel;                     // of the build under way
    QFutureWatcher<std::optional<BuiltIndex>> *m_watcher = nullptr; // of the build under way
    QString m_usagePath;
    store::PathState m_usageState; // usage.ini as m_sends was read from it
    int m_sendsBuild = -1;         // the build m_sends belongs to
    std::vector<int> m_sends;
};

} // namespace search
