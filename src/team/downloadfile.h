// A file written as its bytes arrive, hashed on the way, with its size
// bounded: the target of a download into the team cache's staging folder.
#pragma once

#include "team/teamerror.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

namespace team {

// Writes all of bytes to the open file; false with the system's reason
// (of a short write too) in reason.
bool writeAll(QFile &file, QByteArrayView bytes, QString &reason);

class DownloadFile
{
public:
    // path is created (or emptied) by open(); maxBytes bounds what write() takes.
    DownloadFile(const QString &path, qint64 maxBytes);

    // Creates the file; false with error() set when it can't.
    bool open();
    // Appends bytes; false with error() set when they would pass the limit
    // (TooLarge) or could not all be written (WriteFailed, with the
    // system's reason).
    bool write(QByteArrayView bytes);
    // Syncs the file to disk and closes it; false with error() set.
    bool finish();

    qint64 size() const { return m_size; }
    QByteArray sha256Hex() const { return m_hash.result().toHex(); }
    const TeamError &error() const { return m_error; }
    // The failure a size over the limit is, for name.
    static TeamError tooLarge(const QString &name, qint64 size, qint64 maxBytes);

private:
    QFile m_file;
    qint64 m_max;
    qint64 m_size = 0;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    TeamError m_error;
};

} // namespace team
