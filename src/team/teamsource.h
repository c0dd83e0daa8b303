// Where a team library lives: a WebDAV folder or a plain folder, behind
// one small asynchronous interface. Every call returns at once; its answer
// comes later on the calling thread's event loop, never while the call
// runs, so the window never waits for a server or a network share. An
// answer never comes after the source is destroyed.
#pragma once

#include "team/teamerror.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

namespace team {

// What a read brought back.
struct FetchResult {
    TeamError error;
    bool notModified = false; // the copy tagged with the tag asked about is current
    QByteArray body;
    QByteArray tag; // the version tag (ETag) of what was read
};

// What a read into a file brought back.
struct FileFetchResult {
    TeamError error;
    qint64 size = 0;   // bytes written
    QByteArray sha256; // of those bytes, in hex
};

// The most a read into memory takes (manifest.json, the lock's stamp):
// their own size is a small fraction of it.
constexpr qint64 kMaxInMemoryFetchBytes = qint64(16) << 20;
// The most a file of a team library may hold: as much as a data file may
// (store::ProfileDocument::kMaxSize).
constexpr qint64 kMaxTeamFileBytes = 0x7fffffff;

// What a write or a removal brought back.
struct StoreResult {
    TeamError error;
    bool preconditionFailed = false; // the condition of the write did not hold
};

// When a write may replace what is there.
enum class WriteRule {
    Always,      // whatever is there
    CreateOnly,  // only when nothing is there
    MatchingTag, // only when what is there carries the tag given
};

class TeamSource : public QObject
{
    Q_OBJECT
public:
    using FetchDone = std::function<void(const FetchResult &)>;
    using FileFetchDone = std::function<void(const FileFetchResult &)>;
    using StoreDone = std::function<void(const StoreResult &)>;

    using QObject::QObject;

    // Reads the file name ("kj.ini", "pictures/x.png") into memory, at most
    // kMaxInMemoryFetchBytes of it (more fails with TooLarge); with a tag,
    // a copy still carrying it answers notModified without its bytes.
    virtual void fetch(const QString &name, const QByteArray &ifNoneMatch, FetchDone done) = 0;
    // Reads the file name into the file at path (created, or emptied), its
    // bytes written and hashed as they arrive and never held whole; a file
    // larger than maxBytes, as declared or as it arrives, fails with
    // TooLarge. A failure may leave part of it at path.
    virtual void fetchToFile(const QString &name, const QString &path, qint64 maxBytes, FileFetchDone done) = 0;
    // Writes the file name as rule allows; tag is the one MatchingTag asks for.
    virtual void store(const QString &name, const QByteArray &bytes, WriteRule rule, const QByteArray &tag,
                       StoreDone done) = 0;
    // Removes the file or folder name, with what it holds (done without
    // error when it was not there).
    virtual void remove(const QString &name, StoreDone done) = 0;
    // Creates the subfolder name. When it is there already: with mustBeNew,
    // preconditionFailed, else done without error. Creating a folder is
    // atomic on every source (WebDAV MKCOL, mkdir), so one folder created
    // with mustBeNew serves as a lock.
    virtual void makeFolder(const QString &name, bool mustBeNew, StoreDone done) = 0;
    // Makes the team folder itself when it is missing, with the folders
    // above it that are missing, where the source can and its user may;
    // preconditionFailed when it was there already; MissingFolder, naming
    // the folder, when it is missing and can't be made. (A plain folder is
    // never made: a share that is not mounted would get a local folder in
    // its place.)
    virtual void makeOwnFolder(StoreDone done) = 0;
    // The source as the window names it (no user name or password).
    virtual QString description() const = 0;
};

} // namespace team
