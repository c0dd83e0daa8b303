// The pair of data files, kj.ini and set.ini, as bytes: read from a folder,
// compared, and put back into the data folder exactly.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace backup {

// The bytes of kj.ini and set.ini; an empty optional is a missing file.
struct DataFiles {
    std::optional<QByteArray> library;  // kj.ini
    std::optional<QByteArray> settings; // set.ini
    bool operator==(const DataFiles &o) const { return library == o.library && settings == o.settings; }
};

// The outcome of reading or writing files; error is empty on success.
struct FileOutcome {
    bool ok = true;
    QString error;
};

// Reads kj.ini and set.ini of a folder (the data folder or a backup). A
// missing file is not an error; one that exists but can't be read is.
FileOutcome readDataFiles(const QString &dir, DataFiles &files);

// The files of dir as the store loads them: from its load cache when they
// are unchanged since it last read or wrote them (then without reading them
// again), else from disk. No value when one of them can't be read.
std::optional<DataFiles> loadedDataFiles(const QString &dir);

// Writes bytes to path atomically (store::writeFileAtomically): a temporary
// file beside it, every byte count checked, synced to disk, then renamed
// over it. The file is whole or as before. Not a data file write: neither
// cached nor reported to the store's write observer.
FileOutcome writeFileAtomically(const QString &path, const QByteArray &bytes);

// Makes the data files of dataDir hold exactly `target`, a file missing
// from target removed, under the folder's write lock (a caller that read
// `current` under it keeps holding it): both files at once, by one commit
// (store/filecommit.h), also across a crash. `current` is what the files
// hold now; when the commit fails, they keep it. Each write is reported to
// the store's write observer.
FileOutcome replaceDataFiles(const QString &dataDir, const DataFiles &target, const DataFiles &current);

} // namespace backup
