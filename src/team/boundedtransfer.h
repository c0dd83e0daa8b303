// The body of a server's answer read as it arrives, bounded in size and in
// time: more bytes than allowed, declared (Content-Length) or arriving,
// end it at once with TooLarge; a whole-transfer deadline (a floor plus a
// time per MiB of the file's declared or received size) ends a server that
// keeps sending a byte now and then with Timeout, which the reply's own
// timeout (for silence) never does. The bytes go to a DownloadFile, or are
// kept in memory for a small file.
#pragma once

#include "team/teamerror.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>

class QNetworkReply;
class QTimer;

namespace team {

class DownloadFile;

// The limits of one transfer.
struct TransferLimits {
    qint64 maxBytes = 0;
    int floorMs = 30000; // the least time a transfer has
    int msPerMiB = 1000; // and the time it has more for each MiB
};

class BoundedTransfer : public QObject
{
    Q_OBJECT
public:
    // Reads reply's body into file, or into memory when file is null; the
    // answer's body is kept only when its status is 2xx. reply stays owned
    // by the caller; the transfer is a child of it.
    BoundedTransfer(QNetworkReply *reply, const QString &name, const TransferLimits &limits, DownloadFile *file);

    // Reads what has arrived and not been read yet (call it when the reply
    // finished, before looking at the outcome).
    void readAvailable();
    // The failure that ended the transfer early, if one did.
    const TeamError &cutShort() const { return m_cutShort; }
    // The body read into memory.
    QByteArray takeBody() { return std::move(m_body); }

private:
    void onHeaders();
    // Ends the transfer with error.
    void cut(const TeamError &error);
    // Sets the deadline for the size known now.
    void scheduleDeadline();

    QNetworkReply *m_reply;
    QString m_name;
    TransferLimits m_limits;
    DownloadFile *m_file;
    QByteArray m_body;
    qint64 m_declared = -1;
    qint64 m_received = 0;
    bool m_keep = true; // whether the body is the file's (a 2xx answer)
    QElapsedTimer m_started;
    QTimer *m_deadline;
    TeamError m_cutShort;
};

} // namespace team
