// Files replaced whole: the new content goes into a temporary file beside
// the target, every byte count checked, is synced to disk and renamed over
// the target, so the target holds either its old or its new content, also
// after a crash. Nothing here caches what it writes or reports it to the
// write observer: saveProfile() does both for the data files.
#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <vector>

namespace store {

// Replaces the content of path with bytes. False with the reason in error
// when that failed; the file is then as it was.
bool writeFileAtomically(const QString &path, QByteArrayView bytes, QString &error);

// Replaces the content of path with the content of the file at source, as
// it was when it was opened. The system copies the bytes where it can,
// without passing them through this program. False with the reason in
// error when that failed; the file at path is then as it was.
bool copyFileAtomically(const QString &source, const QString &path, QString &error);

// A file written in pieces that replaces the file at path on commit(), as
// writeFileAtomically() does. The disk starts writing the pieces while the
// next ones are made, so the sync at the end has little left to wait for.
// Destroyed without commit(), it leaves the file at path as it was.
class AtomicFileWriter
{
public:
    explicit AtomicFileWriter(const QString &path);
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    // Creates the temporary file; false when it can't.
    bool open();
    // Appends a piece; false when not all of it was written.
    bool write(QByteArrayView piece);
    // Appends pieces one after another, handed to the system a great many
    // at once; false when not all of them were written.
    bool write(const std::vector<QByteArrayView> &pieces);
    // Syncs the file to disk and renames it over path; false on failure,
    // when path is left as it was.
    bool commit();
    // Why the last step failed.
    const QString &error() const { return m_error; }

private:
    QSaveFile m_file;
    QString m_path;
    QString m_error;
    qint64 m_written = 0;  // bytes written so far
    qint64 m_handedOn = 0; // bytes the disk was told to start writing
    bool m_failed = false;

    // Counts bytes written and hands them on to the disk now and then.
    void written(qint64 bytes);
    // Gives up on the file after a write of `wanted` bytes put only `put`,
    // for the reason the system gave (0: the file's own).
    void fail(qint64 put, qint64 wanted, int systemErrno = 0);
};

// A file's new content, written into a temporary file beside it and synced
// to disk, but not yet in its place: several of them are put in place
// together by a commit (filecommit.h). The temporary file takes the
// target's permissions (a new one the usual ones). Destroyed while not
// kept, the temporary file goes.
class StagedFile
{
public:
    // The name every staged file starts with, in the target's folder.
    static const QString &namePrefix();

    explicit StagedFile(const QString &target);
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    // Creates the temporary file; false when it can't.
    bool open();
    // Appends pieces; false when not all of them were written.
    bool write(const std::vector<QByteArrayView> &pieces);
    bool write(QByteArrayView piece) { return write(std::vector<QByteArrayView>{piece}); }
    // Syncs the file to disk and closes it; false on failure.
    bool finish();
    // Removes the temporary file (also done on destruction unless kept).
    void discard();
    // Leaves the temporary file to whoever put it in place.
    void keep() { m_kept = true; }

    const QString &target() const { return m_target; }
    const QString &temporaryPath() const { return m_temporary; }
    // Size of what was written.
    qint64 size() const { return m_written; }
    // Why the last step failed.
    const QString &error() const { return m_error; }

private:
    void fail(qint64 put, qint64 wanted, int systemErrno);

    QString m_target;
    QString m_temporary;
    QFile m_file;
    QString m_error;
    qint64 m_written = 0;
    bool m_failed = false;
    bool m_kept = false;
};

// The checksum (SHA-1, hex) of a file's content, read in pieces; empty when
// it can't be read. It tells a file cut short or damaged (not one made by
// an adversary), at a quarter of SHA-256's cost here.
QByteArray fileChecksum(const QString &path);

// Syncs a folder's list of names to disk (renames and removals in it), where
// the system offers that; false when it failed.
bool syncFolder(const QString &folder);

} // namespace store
