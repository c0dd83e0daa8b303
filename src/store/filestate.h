// What is at a data file's path, and reading the file: whole, or in parts
// through a file kept open. For the store's own loading code.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace store {

// What identifies one version of a file on disk.
struct FileStamp {
    qint64 size = -1;
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const FileStamp &o) const
    {
        return size == o.size && mtimeNs == o.mtimeNs && inode == o.inode && device == o.device;
    }
};

// What is at a path.
enum class PathKind { Missing, RegularFile, Unreadable };

struct PathState {
    PathKind kind = PathKind::Missing;
    FileStamp stamp; // for a regular file
    QString error;   // for an unreadable one
};

// Classifies what is at path without opening it.
PathState stateOf(const QString &path);

// Reads a whole regular file of at most ProfileDocument::kMaxSize bytes. The
// stamp's size is -1 when the file changed while it was read.
bool readRegularFile(const QString &path, QByteArray &bytes, FileStamp &stamp, QString &error);

// A regular file opened for reading parts of it. Opened without blocking and
// checked once open, so a pipe put there meanwhile is never waited on.
class FileReader
{
public:
    explicit FileReader(const QString &path);
    ~FileReader();
    FileReader(const FileReader &) = delete;
    FileReader &operator=(const FileReader &) = delete;

    // Whether a regular file is open; else error() tells why not.
    bool isOpen() const;
    QString error() const { return m_error; }
    // The open file's stamp as it is now; nothing when it can't be told.
    std::optional<FileStamp> stamp() const;
    // Reads at most max bytes at offset: the count, 0 at the end, -1 on an
    // error.
    qint64 read(qint64 offset, char *into, qint64 max);
    // Exactly length bytes at offset; false when the file is shorter or a
    // read failed.
    bool readExactly(qint64 offset, qint64 length, QByteArray &out);

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    QString m_error;
};

} // namespace store
