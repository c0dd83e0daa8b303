// Loading and saving profile files, whole or one section at a time. Loads
// are cached, and the cache is checked against the file on every call, so a
// change made by another program is always seen. Saves replace the file
// atomically.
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

// Loads the first section of that name (matched as
// ProfileDocument::findSection matches it) as a document of its own: its
// header and every line up to the next header, the same bytes as in the
// file. An empty document when the file or the section is missing. A large
// file is not read whole for it: its sections are found by reading it only
// as far as needed, and that index is kept for the file's version.
LoadedProfile loadProfileSection(const QString &path, const QString &section);

// A document to read that section from, for reading values there and then
// letting it go: the whole file when it is small or held in memory anyway,
// else the section alone (as loadProfileSection gives it).
LoadedProfile loadProfileForSection(const QString &path, const QString &section);

// The encoding a data file is in, and whether a change can be written back
// in it (see ProfileDocument::writable); a missing file counts as GBK.
// Taken from the load cache when it knows the file's version; a file
// without a mark is read only as far as needed to tell (most GBK files tell
// within their first line).
struct FileForm {
    FileEncoding encoding = FileEncoding::Gbk;
    bool writable = true;
};
FileForm fileFormOf(const QString &path);

// Whether a file can be read, told without reading it.
struct ProfileAccess {
    bool readable = true; // false when something is there that can't be read
    QString error;        // why it can't be read
    bool exists = false;  // whether a readable file is there
};
ProfileAccess checkProfile(const QString &path);

// What the load cache keeps. A whole document of at most strongBytes stays
// cached while no one holds it; a larger one only while someone does, and
// its sections are read alone. A library of up to about 10,000 snippets is
// that small: keeping it costs less than the window itself, and every read
// of it is then served from memory. Past that, the file would be most of
// what the process holds. Of the sections loaded alone, the latest are kept
// up to strongBytes together (the newest always). Sections are looked for
// through a buffer of at most scanBufferBytes.
struct ProfileCacheLimits {
    qint64 strongBytes = qint64(1) << 20;
    qint64 scanBufferBytes = qint64(1) << 20;
};
ProfileCacheLimits profileCacheLimits();
// Sets the limits and empties the cache (tests make them small).
void setProfileCacheLimits(const ProfileCacheLimits &limits);

// Loads the file while its folder's write lock is held; generation is the
// folder's write count (FolderLock::generation). A cached copy is trusted
// only when this process saw that count, so a write by another process is
// seen even when it left the file's size, time and inode as they were.
LoadedProfile loadProfileLocked(const QString &path, quint64 generation);

// Replaces the file's content with bytes (its store form, written in
// `encoding`) atomically: written unbuffered beside it, every byte count
// checked, synced to disk, renamed over it. On any failure the temporary
// file goes and the file is left as it was.
WriteStatus saveProfile(const QString &path, const QByteArray &bytes, FileEncoding encoding = FileEncoding::Gbk);

// The same for content given as pieces written one after another, for a
// large file that is never joined in memory. The load cache forgets the
// file: it is read again when it is next loaded.
WriteStatus saveProfilePieces(const QString &path, const std::vector<QByteArrayView> &pieces,
                              FileEncoding encoding = FileEncoding::Gbk);

// Tells the load cache that the file at path was replaced, with `written`
// when its new content is known (a small one is then kept as written).
void noteSaved(const QString &path, const std::optional<StoreForm> &written);

// Records that path was saved under its folder's lock, which moved the
// folder's write count from `before` to `after`; other cached files of the
// folder that were current at `before` are current at `after` too. With no
// `after` (the count could not be stored) the saved file is not trusted.
void noteLockedSave(const QString &path, quint64 before, std::optional<quint64> after);

// The outcome of the latest write.
WriteStatus lastWriteStatus();
// Records a write's outcome and tells the Library of the file's folder
// (store/library.h); returns status.ok.
bool reportWrite(const WriteStatus &status);

} // namespace store
