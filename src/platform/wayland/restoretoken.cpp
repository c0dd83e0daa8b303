/*
 * Keeps one short token in a file and checks its bytes in both directions: read() answers a
 * missing, oversized or malformed file with an empty string, and write() refuses bytes that read()
 * would reject. Nothing is cached, so read() goes to the file on every call.
 */
#include "platform/wayland/restoretoken.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

namespace {

// A token is short printable ASCII (portals hand out UUIDs); anything else
// in the file is not one.
constexpr qint64 kMaxTokenBytes = 512;

bool looksLikeToken(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > kMaxTokenBytes)
        return false;
    for (char c : bytes) {
        // Refuses spaces and control characters; bytes from 0x80 up fail too, whether char is
        // signed (negative) or not.
        if (c < 0x21 || c > 0x7e)
            return false;
    }
    return true;
}

} // namespace

RestoreTokenFile::RestoreTokenFile(QString path) : m_path(std::move(path))
{
    if (m_path.isEmpty())
        m_path = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                 QStringLiteral("/remote-desktop-token");
}

QString RestoreTokenFile::read() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // A 512-byte token and its newline make 513 bytes and trim to 512; 513 bytes without white
    // space stay too long and are refused.
    const QByteArray bytes = file.read(kMaxTokenBytes + 1).trimmed();
    return looksLikeToken(bytes) ? QString::fromLatin1(bytes) : QString();
}

bool RestoreTokenFile::write(const QString &token) const
{
    // Removing a file that isn't there counts as success.
    if (token.isEmpty())
        return !QFileInfo::exists(m_path) || QFile::remove(m_path);
    const QByteArray bytes = token.toLatin1();
    if (!looksLikeToken(bytes) || !QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray line = bytes + '\n';
    if (file.write(line) != line.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace platform
