// Picture files taken into one folder: an export's picture folder, or the
// data folder's "pictures" on import. A file of the folder with the same
// bytes, whatever its name, is used instead of a second copy; else the
// picture keeps its file name unless another picture took it ("a.png",
// "a-2.png", ...). The folder and a copy get the permissions of the folder
// the folder is in (the data folder), not those of the file copied.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace exchange {

// The bytes of a file, as far as telling two files apart goes.
struct FileContent {
    QByteArray hash; // SHA-256 of its bytes
    qint64 size = 0;
};

// The content of a regular file of at most kMaxSourceBytes bytes; false,
// with the reason in error, when there is none (missing, not a regular
// file, unreadable, too large).
bool contentOf(const QString &path, FileContent &content, QString &error);

// What a picture row of an import names.
struct CheckedPicture {
    enum class Outcome {
        Picture, // a file that shows as a picture
        Missing, // no file there: kept as a picture that is missing
        Refused, // anything else: the row is bad, why is in message
    };
    Outcome outcome = Outcome::Missing;
    FileContent content; // a picture's
    QString message;     // why it was refused, or that it is missing
};

// Checks the file at the absolute path as the window would show it: a
// regular file, within the size limits, that decodes as a picture.
CheckedPicture checkPicture(const QString &path);

class PictureCopies
{
public:
    explicit PictureCopies(const QString &folder);

    // The absolute path that holds (or will hold, once copyAll() is done)
    // the bytes of the file at `source` (absolute): a file of the folder with
    // those bytes, the source itself when it is in the folder, or a new
    // copy under a free name.
    QString place(const QString &source, const FileContent &content);
    // Copies every planned picture into the folder, creating it; each copy
    // must have the bytes planned. On failure returns false with the reason
    // in error, and removes the copies it made.
    bool copyAll(QString &error) const;
    // Number of files copyAll() writes.
    int pendingCount() const { return int(m_pending.size()); }

private:
    struct Pending {
        QString source, destination;
        QByteArray hash;
    };
    QString m_folder;
    QHash<QByteArray, QString> m_byContent; // hash -> file of the folder holding those bytes
    QMultiHash<qint64, QString> m_unhashed; // size -> name of a file of the folder not hashed yet
    QSet<QString> m_takenNames;             // names of the folder, there or planned
    QList<Pending> m_pending;
};

} // namespace exchange
