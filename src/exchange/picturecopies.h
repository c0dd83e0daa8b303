// Copies of picture files gathered in one folder: an export's picture
// folder, or the data folder's "pictures" on import. A file of the folder
// with the same bytes, whatever its name, is used instead of a second copy
// (so a picture imported before is found again); else the picture keeps
// its file name unless another picture took it ("a.png", "a-2.png", ...).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace exchange {

class PictureCopies
{
public:
    explicit PictureCopies(const QString &folder);

    // The absolute path that will hold a copy of the picture at `source`
    // (absolute). A source already in the folder is its own copy. Empty
    // when the source can't be read, with the reason in error. Plans only;
    // copyAll() writes.
    QString destinationFor(const QString &source, QString &error);
    // Reads the pictures at `sources` (absolute) a few at once, ahead of
    // destinationFor(), which then needs not read them again.
    void readAhead(const QStringList &sources);
    // Copies every planned picture not yet in the folder, creating it. On
    // failure returns false with the reason in error.
    bool copyAll(QString &error) const;
    // Number of files copyAll() writes.
    int pendingCount() const { return static_cast<int>(m_pending.size()); }

private:
    // The file of the folder (there or planned) with these bytes, or empty.
    QString sameContent(const QByteArray &hash, qint64 size);

    QString m_folder;
    QHash<QString, QString> m_bySource;       // source path -> destination path
    QHash<QString, QString> m_unreadable;     // source path -> why it can't be read
    QHash<QString, QByteArray> m_readAhead;   // source path -> hash of its bytes, read ahead
    QHash<QString, QByteArray> m_takenNames;  // destination name -> hash of its bytes
    QList<QPair<QString, QString>> m_pending; // source, destination still to copy
    QHash<QByteArray, QString> m_byContent;   // hash of bytes -> destination path holding them
    QMultiHash<qint64, QString> m_unhashed;   // size -> name, files of the folder not hashed yet
    bool m_listed = false;                    // whether m_unhashed was filled from the folder
};

} // namespace exchange
