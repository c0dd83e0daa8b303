// Loading and saving whole profile files. Loads are cached, and the cache is
// checked against the file on every call, so a change made by another
// program is always seen. Saves replace the file atomically.
#pragma once

#include "profiledocument.h"

#include <QString>

#include <functional>
#include <memory>

namespace store {

// Outcome of one write to a data file.
struct WriteStatus {
    bool ok = true; // whether the file now holds the new content
    QString path;   // the file written
    QString error;  // why the write failed, empty on success
};

// A loaded file, or why it could not be loaded.
struct LoadedProfile {
    std::shared_ptr<const ProfileDocument> doc; // never null; empty when the file is missing
    bool readable = true;                       // false when the file exists but can't be read
    QString error;                              // why it couldn't be read
};

// Loads the file at path; a missing file gives an empty document.
LoadedProfile loadProfile(const QString &path);

// Replaces the file's content with bytes atomically (written beside it,
// flushed, renamed over it). On failure the file is left as it was.
WriteStatus saveProfile(const QString &path, const QByteArray &bytes);

// Writes the edited document as one atomic save and reports the outcome.
// A file that exists but could not be read is never overwritten.
bool commitEdit(const QString &path, const LoadedProfile &loaded, const ProfileEdit &edit);

// Called after every write with its outcome; the main window shows failures.
using WriteObserver = std::function<void(const WriteStatus &)>;
// Installs the observer of writes (an empty function removes it).
void setWriteObserver(WriteObserver observer);
// The outcome of the latest write.
WriteStatus lastWriteStatus();
// Records a write's outcome and tells the observer; returns status.ok.
bool reportWrite(const WriteStatus &status);

} // namespace store
