/*
 * Serves a team library out of a plain directory by pairing each asynchronous method with a
 * blocking free function. The method captures its arguments by value in a lambda, runInBackground
 * runs that on a pool thread, and the result comes back to done on the source's thread. The
 * workers touch no member of the source, so they need no lock among themselves. Failures travel
 * inside the result structs: error says what went wrong, preconditionFailed that the target was
 * not in the state the caller required, notModified that the caller's copy is still current.
 */
#include "team/foldersource.h"

#include "store/atomicfile.h"
#include "team/downloadfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace team {

namespace {

// Built from metadata alone, so no content is read: 1200 bytes modified at 1700000000000 ms give
// "1200-1700000000000". readFile and writeFile must both use this form, as tags are compared byte
// for byte.
QByteArray tagOf(const QFileInfo &info)
{
    return QByteArray::number(info.size()) + '-' + QByteArray::number(info.lastModified().toMSecsSinceEpoch());
}

// The failure of a folder that is not there (an unmounted share).
std::optional<TeamError> missingFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return std::nullopt;
    return TeamError{TeamFailure::MissingFolder, folder};
}

// Opens the file name of the team folder for reading; the failure, if it
// can't be.
std::optional<TeamError> openForReading(const QString &folder, const QString &name, QFile &file)
{
    // The folder is tested first, so an unmounted share is reported as MissingFolder and not as a
    // NotFound for the single file.
    if (const auto missing = missingFolder(folder))
        return missing;
    file.setFileName(QDir(folder).filePath(name));
    if (!file.exists())
        return TeamError{TeamFailure::NotFound, name};
    // isFile() turns away a directory of that name, which exists() lets through.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return TeamError{TeamFailure::Forbidden, name + QStringLiteral(" ") + file.errorString()};
    return std::nullopt;
}

// An empty ifNoneMatch asks for the body unconditionally; a tag equal to the present one gives
// notModified and no body.
FetchResult readFile(const QString &folder, const QString &name, const QByteArray &ifNoneMatch)
{
    FetchResult result;
    QFile file;
    if (const auto failure = openForReading(folder, name, file)) {
        result.error = *failure;
        return result;
    }
    // Taken before the body is read: a file changed after this point is returned with its earlier
    // tag, so the next conditional fetch sees a difference.
    result.tag = tagOf(QFileInfo(file));
    if (!ifNoneMatch.isEmpty() && ifNoneMatch == result.tag) {
        result.notModified = true;
        return result;
    }
    // Read no further than the limit: a file grown meanwhile is refused too.
    result.body = file.read(kMaxInMemoryFetchBytes + 1);
    // The one extra byte asked for above is what shows an overrun; a body of exactly the limit
    // passes.
    if (result.body.size() > kMaxInMemoryFetchBytes) {
        result.body.clear();
        // The file may have shrunk again by now, so the size reported is raised to at least one
        // byte over the limit.
        result.error =
            DownloadFile::tooLarge(name, qMax(file.size(), kMaxInMemoryFetchBytes + 1), kMaxInMemoryFetchBytes);
        return result;
    }
    // A failed read yields a short or empty array, just as a short file does; only the file's
    // error state tells them apart.
    if (file.error() != QFileDevice::NoError)
        result.error = {TeamFailure::Forbidden, name + QStringLiteral(" ") + file.errorString()};
    return result;
}

// Copies in chunks, so memory use stays flat whatever the file's size. size and sha256 are filled
// in only after finish() has succeeded; with an error set they mean nothing.
FileFetchResult copyToFile(const QString &folder, const QString &name, const QString &path, qint64 maxBytes)
{
    FileFetchResult result;
    QFile file;
    if (const auto failure = openForReading(folder, name, file)) {
        result.error = *failure;
        return result;
    }
    // Refuses a file known to be too large before the target is created. target.write() applies
    // the same limit again, which catches a file that grows during the copy.
    if (file.size() > maxBytes) {
        result.error = DownloadFile::tooLarge(name, file.size(), maxBytes);
        return result;
    }
    DownloadFile target(path, maxBytes);
    if (!target.open()) {
        result.error = target.error();
        return result;
    }
    QByteArray buffer;
    for (;;) {
        // At most 1 MiB (1048576 bytes) a round.
        buffer = file.read(qint64(1) << 20);
        if (buffer.isEmpty())
            break;
        if (!target.write(buffer)) {
            result.error = target.error();
            return result;
        }
    }
    // The loop ends on an empty read, which means either the end of the file or a read error;
    // without this test a truncated copy would pass as complete.
    if (file.error() != QFileDevice::NoError) {
        result.error = {TeamFailure::Forbidden, name + QStringLiteral(" ") + file.errorString()};
        return result;
    }
    if (!target.finish()) {
        result.error = target.error();
        return result;
    }
    result.size = target.size();
    result.sha256 = target.sha256Hex();
    return result;
}

// CreateOnly creates the file exclusively, MatchingTag replaces it only while its tag is still the
// caller's, and any other rule replaces it unconditionally.
StoreResult writeFile(const QString &folder, const QString &name, const QByteArray &bytes, WriteRule rule,
                      const QByteArray &tag)
{
    StoreResult result;
    if (const auto missing = missingFolder(folder)) {
        result.error = *missing;
        return result;
    }
    const QString path = QDir(folder).filePath(name);
    if (rule == WriteRule::CreateOnly) {
        QFile file(path);
        // NewOnly lets the file system decide between two writers: the open fails if the file
        // exists. The failure is then split in two: an existing file is a failed precondition,
        // anything else a write error. Unbuffered makes a full disk show in writeAll instead of at
        // closing.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            if (file.exists())
                result.preconditionFailed = true;
            else
                result.error = {TeamFailure::WriteFailed, name + QStringLiteral(" ") + file.errorString()};
            return result;
        }
        QString reason;
        if (!writeAll(file, bytes, reason)) {
            result.error = {TeamFailure::WriteFailed, reason};
            // A partial file left behind would make the next CreateOnly attempt report
            // preconditionFailed.
            file.remove();
        }
        return result;
    }
    // If the caller last saw "1200-1700000000000" and the file now has 1300 bytes, the tags differ
    // and nothing is written.
    if (rule == WriteRule::MatchingTag && tagOf(QFileInfo(path)) != tag) {
        result.preconditionFailed = true;
        return result;
    }
    QString error;
    if (!store::writeFileAtomically(path, bytes, error))
        result.error = {TeamFailure::WriteFailed, name + QStringLiteral(" ") + error};
    return result;
}

// Takes a file or a folder with all its contents. A name that is not there counts as success, so a
// removal can be repeated.
StoreResult removeFile(const QString &folder, const QString &name)
{
    StoreResult result;
    const QString path = QDir(folder).filePath(name);
    if (QFileInfo(path).isDir()) {
        if (!QDir(path).removeRecursively())
            result.error = {TeamFailure::WriteFailed, name};
        return result;
    }
    QFile file(path);
    if (file.exists() && !file.remove())
        result.error = {TeamFailure::WriteFailed, name + QStringLiteral(" ") + file.errorString()};
    return result;
}

// Makes one level only; the parent must exist. A folder that is there already is a failed
// precondition with mustBeNew and a success without it.
StoreResult createFolder(const QString &folder, const QString &name, bool mustBeNew)
{
    StoreResult result;
    if (const auto missing = missingFolder(folder)) {
        result.error = *missing;
        return result;
    }
    // mkdir fails when the folder exists: of two publishers only one creates it.
    if (QDir(folder).mkdir(name))
        return result;
    // mkdir gives no reason for failing, so a look at the path tells an existing folder from a
    // real failure.
    if (!QFileInfo(QDir(folder).filePath(name)).isDir())
        result.error = {TeamFailure::WriteFailed, name};
    else
        result.preconditionFailed = mustBeNew;
    return result;
}

} // namespace

FolderSource::FolderSource(const QString &folder, QObject *parent) : TeamSource(parent), m_folder(folder) {}

FolderSource::~FolderSource() = default;

// The watcher is a child of the source and the source is the connection's context: if the source
// is destroyed first, done is never called, though work already running goes on to its end.
template <typename Result, typename Work>
void FolderSource::runInBackground(Work work, std::function<void(const Result &)> done)
{
    auto *watcher = new QFutureWatcher<Result>(this);
    // Connected before setFuture, so that work finishing at once can't be missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, done = std::move(done)] {
        const Result result = watcher->result();
        // deleteLater and not delete, because this runs inside the watcher's own signal.
        watcher->deleteLater();
        done(result);
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

void FolderSource::fetch(const QString &name, const QByteArray &ifNoneMatch, FetchDone done)
{
    // The folder is copied into the lambda because the work may outlive this object.
    runInBackground<FetchResult>([folder = m_folder, name, ifNoneMatch] { return readFile(folder, name, ifNoneMatch); },
                                 std::move(done));
}

void FolderSource::fetchToFile(const QString &name, const QString &path, qint64 maxBytes, FileFetchDone done)
{
    runInBackground<FileFetchResult>(
        [folder = m_folder, name, path, maxBytes] { return copyToFile(folder, name, path, maxBytes); },
        std::move(done));
}

void FolderSource::store(const QString &name, const QByteArray &bytes, WriteRule rule, const QByteArray &tag,
                         StoreDone done)
{
    runInBackground<StoreResult>(
        [folder = m_folder, name, bytes, rule, tag] { return writeFile(folder, name, bytes, rule, tag); },
        std::move(done));
}

void FolderSource::remove(const QString &name, StoreDone done)
{
    runInBackground<StoreResult>([folder = m_folder, name] { return removeFile(folder, name); }, std::move(done));
}

void FolderSource::makeFolder(const QString &name, bool mustBeNew, StoreDone done)
{
    runInBackground<StoreResult>([folder = m_folder, name, mustBeNew] { return createFolder(folder, name, mustBeNew); },
                                 std::move(done));
}

// Creates nothing: an existing folder is answered with preconditionFailed, a missing one with an
// error.
void FolderSource::makeOwnFolder(StoreDone done)
{
    runInBackground<StoreResult>(
        [folder = m_folder] {
            StoreResult result;
            if (const auto missing = missingFolder(folder))
                result.error = *missing;
            else
                result.preconditionFailed = true; // there already
            return result;
        },
        std::move(done));
}

} // namespace team
