/*
 * Drains a reply in small pieces as its signals come in, and moves the deadline as more of the
 * size is known. Headers decide whether the body is kept, and readAvailable counts the bytes and
 * passes them on. Each failure goes through cut, which records it before aborting, so the code
 * that handles the reply's end can find it in cutShort.
 */
#include "team/boundedtransfer.h"

#include "team/downloadfile.h"

#include <QNetworkReply>
#include <QTimer>

#include <limits>

namespace team {

namespace {

constexpr qint64 kMiB = qint64(1) << 20;
// The most the network layer holds for a reply that was not read yet.
constexpr qint64 kReadBufferBytes = kMiB;

} // namespace

BoundedTransfer::BoundedTransfer(QNetworkReply *reply, const QString &name, const TransferLimits &limits,
                                 DownloadFile *file)
    : QObject(reply), m_reply(reply), m_name(name), m_limits(limits), m_file(file), m_deadline(new QTimer(this))
{
    m_started.start();
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] { cut({TeamFailure::Timeout, QString()}); });
    reply->setReadBufferSize(kReadBufferBytes);
    connect(reply, &QNetworkReply::metaDataChanged, this, &BoundedTransfer::onHeaders);
    connect(reply, &QIODevice::readyRead, this, &BoundedTransfer::readAvailable);
    scheduleDeadline();
}

void BoundedTransfer::scheduleDeadline()
{
    const qint64 size = qMax(m_declared, m_received);
    // Each started MiB counts whole: with the default limits, 2.5 MiB gives 30000 + 3 * 1000 =
    // 33000 ms, measured from construction. With no size known and nothing received, size is 0 and
    // only the floor applies.
    const qint64 allowed = m_limits.floorMs + (size + kMiB - 1) / kMiB * m_limits.msPerMiB;
    const qint64 left = allowed - m_started.elapsed();
    if (left <= 0)
        return cut({TeamFailure::Timeout, QString()});
    m_deadline->start(int(qMin<qint64>(left, std::numeric_limits<int>::max())));
}

void BoundedTransfer::onHeaders()
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_keep = status >= 200 && status < 300;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (m_keep && length.isValid()) {
        m_declared = length.toLongLong();
        if (m_declared > m_limits.maxBytes)
            return cut(DownloadFile::tooLarge(m_name, m_declared, m_limits.maxBytes));
        scheduleDeadline();
    }
}

void BoundedTransfer::readAvailable()
{
    // Data can still be waiting after a cut; reading it would fill the body that cut has cleared.
    if (m_cutShort.failed())
        return;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = m_reply->read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        m_received += n;
        if (!m_keep)
            continue; // an error's page: only its size counts
        if (m_received > m_limits.maxBytes)
            return cut(DownloadFile::tooLarge(m_name, m_received, m_limits.maxBytes));
        if (m_file) {
            if (!m_file->write(QByteArrayView(buffer, n)))
                return cut(m_file->error());
        } else {
            m_body.append(buffer, n);
        }
    }
    // A finished reply gets no new deadline, so the last read cannot turn a complete transfer into
    // a Timeout.
    if (m_reply->isRunning())
        scheduleDeadline();
}

void BoundedTransfer::cut(const TeamError &error)
{
    // The first failure stands; later ones, such as those met while aborting, do not replace it.
    if (m_cutShort.failed())
        return;
    m_cutShort = error;
    m_deadline->stop();
    m_body.clear();
    if (m_reply->isRunning())
        m_reply->abort(); // finished follows, and reports this failure
}

} // namespace team
