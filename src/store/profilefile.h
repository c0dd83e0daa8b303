// Loading and saving whole profile files. Loads are cached, and the cache is
// checked against the file on every call, so a change made by another
// program is always seen. Saves replace the file atomically.
#pragma once

#include "store/profiledocument.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace store {

// Outcome of one write to a data file.
struct WriteStatus {
    bool ok = true; // whether the file now holds the new content
    QString path;   // the file written
    QString error;  // why the write failed, empty on success
};

// A loaded file, or why it could not be loaded.
struct LoadedProfile {
    std::shared_ptr<const ProfileDocument> doc; // never null; empty when the file is missing or unreadable
    bool readable = true;                       // false when something is there that can't be read
    QString error;                              // why it couldn't be read
    bool exists = false;                        // whether a readable file was there
};

// Loads the file at path; a missing file gives an empty document. Anything
// else that is not a regular file of at most ProfileDocument::kMaxSize bytes
// (a folder, a pipe, a device, a huge file) is unreadable and never opened.
LoadedProfile loadProfile(const QString &path);

// Loads the file while its folder's write lock is held; generation is the
// folder's write count (FolderLock::generation). A cached copy is trusted
// only when this process saw that count, so a write by another process is
// seen even when it left the file's size, time and inode as they were.
LoadedProfile loadProfileLocked(const QString &path, quint64 generation);

// Replaces the file's content with bytes atomically: written unbuffered
// beside it, every byte count checked, synced to disk, renamed over it. On
// any failure the temporary file goes and the file is left as it was.
WriteStatus saveProfile(const QString &path, const QByteArray &bytes);

// The same for content given as pieces written one after another, for a
// large file that is never joined in memory. The load cache forgets the
// file: it is read again when it is next loaded.
WriteStatus saveProfilePieces(const QString &path, const std::vector<QByteArrayView> &pieces);

// Records that path was saved under its folder's lock, which moved the
// folder's write count from `before` to `after`; other cached files of the
// folder that were current at `before` are current at `after` too. With no
// `after` (the count could not be stored) the saved file is not trusted.
void noteLockedSave(const QString &path, quint64 before, std::optional<quint64> after);

// Called after every write with its outcome; the main window shows failures.
using WriteObserver = std::function<void(const WriteStatus &)>;
// Installs the observer of writes (an empty function removes it).
void setWriteObserver(WriteObserver observer);
// The outcome of the latest write.
WriteStatus lastWriteStatus();
// Records a write's outcome and tells the observer; returns status.ok.
bool reportWrite(const WriteStatus &status);

} // namespace store
