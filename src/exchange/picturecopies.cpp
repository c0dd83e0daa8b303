#include "exchange/picturecopies.h"

#include "exchange/sourcefile.h"
#include "send/pictureloader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace exchange {
namespace {

// The box a picture is decoded for when it is checked: small, so a photo
// that can be decoded at a smaller size (jpeg) is.
constexpr QSize kCheckBox(64, 64);
constexpr qint64 kCopyPieceBytes = 1 << 20;

// The SHA-256 of what is left to read of the open file.
QByteArray hashRest(QFile &file)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return hash.addData(&file) ? hash.result() : QByteArray();
}

// The read and write permissions of a folder's permissions, for a file.
QFileDevice::Permissions filePermissions(QFileDevice::Permissions folder)
{
    constexpr QFileDevice::Permissions kReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                    QFileDevice::ReadOther | QFileDevice::WriteOther;
    return folder & kReadWrite;
}

} // namespace

bool contentOf(const QString &path, FileContent &content, QString &error)
{
    QFile file;
    QString why;
    switch (openRegularFile(file, path, why)) {
    case OpenResult::Opened:
        break;
    case OpenResult::Missing:
        error = QStringLiteral("图片文件不存在：%1").arg(path);
        return false;
    case OpenResult::NotRegular:
        error = QStringLiteral("不是图片文件：%1").arg(path);
        return false;
    case OpenResult::Unreadable:
        error = QStringLiteral("无法读取图片文件：%1（%2）").arg(path, why);
        return false;
    }
    content.size = file.size();
    content.hash = content.size <= kMaxSourceBytes ? hashRest(file) : QByteArray();
    if (content.hash.isEmpty()) {
        error = QStringLiteral("无法读取图片文件：%1").arg(path);
        return false;
    }
    return true;
}

CheckedPicture checkPicture(const QString &path)
{
    using Outcome = CheckedPicture::Outcome;
    CheckedPicture out;
    QString error;
    QFile file;
    // A path this system can't resolve (a Windows drive here) names no file.
    const OpenResult opened = QDir::isAbsolutePath(path) ? openRegularFile(file, path, error) : OpenResult::Missing;
    const auto refused = [&out](const QString &message) {
        out.outcome = Outcome::Refused;
        out.message = message;
        return out;
    };
    switch (opened) {
    case OpenResult::Opened:
        break;
    case OpenResult::Missing:
        out.message = QStringLiteral("图片文件不存在：%1").arg(path);
        return out;
    case OpenResult::NotRegular:
        return refused(QStringLiteral("不是图片文件：%1").arg(path));
    case OpenResult::Unreadable:
        return refused(QStringLiteral("无法读取图片文件：%1（%2）").arg(path, error));
    }
    const send::PictureStatus status = send::readPictureForBox(&file, kCheckBox).status;
    if (status == send::PictureStatus::TooBig ||
        (status == send::PictureStatus::Loaded && file.size() > kMaxSourceBytes))
        return refused(QStringLiteral("图片太大：%1").arg(path));
    if (status != send::PictureStatus::Loaded)
        return refused(QStringLiteral("不是图片文件：%1").arg(path));
    out.content.size = file.size();
    out.content.hash = file.seek(0) ? hashRest(file) : QByteArray();
    if (out.content.hash.isEmpty())
        return refused(QStringLiteral("无法读取图片文件：%1").arg(path));
    out.outcome = Outcome::Picture;
    return out;
}

PictureCopies::PictureCopies(const QString &folder) : m_folder(QDir::cleanPath(QDir(folder).absolutePath()))
{
    for (const QFileInfo &file : QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        m_takenNames.insert(file.fileName());
        m_unhashed.insert(file.size(), file.fileName());
    }
}

QString PictureCopies::place(const QString &source, const FileContent &content)
{
    // The files of the folder of that size are hashed once they are asked for.
    const QDir folder(m_folder);
    for (const QString &name : m_unhashed.values(content.size)) {
        FileContent there;
        QString error;
        if (contentOf(folder.filePath(name), there, error) && !m_byContent.contains(there.hash))
            m_byContent.insert(there.hash, folder.filePath(name));
    }
    m_unhashed.remove(content.size);
    if (const auto same = m_byContent.constFind(content.hash); same != m_byContent.constEnd())
        return *same;
    const QFileInfo info(source);
    if (info.absolutePath() == m_folder) {
        m_byContent.insert(content.hash, info.absoluteFilePath());
        return info.absoluteFilePath();
    }
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? info.fileName() : base + QLatin1Char('-') + QString::number(n) + suffix;
        const QString destination = folder.filePath(name);
        // Also a name that differs in case only, on a file system that ignores it.
        if (m_takenNames.contains(name) || QFileInfo::exists(destination))
            continue;
        m_takenNames.insert(name);
        m_byContent.insert(content.hash, destination);
        m_pending.append({source, destination, content.hash});
        return destination;
    }
}

bool PictureCopies::copyAll(QString &error) const
{
    if (m_pending.isEmpty())
        return true;
    // The folder and its copies get the permissions of the folder it is in
    // (the data folder, or the one the export goes to).
    const QFileDevice::Permissions permissions = QFileInfo(QFileInfo(m_folder).absolutePath()).permissions();
    const bool made = !QFileInfo::exists(m_folder);
    if (!QDir().mkpath(m_folder) || (made && !QFile::setPermissions(m_folder, permissions))) {
        error = QStringLiteral("无法创建文件夹 %1").arg(m_folder);
        return false;
    }
    QStringList copied;
    const auto fail = [&copied, &error](const QString &why) {
        for (const QString &path : std::as_const(copied))
            QFile::remove(path);
        error = why;
        return false;
    };
    for (const Pending &picture : m_pending) {
        // A name taken since the plan is not written over.
        if (QFileInfo::exists(picture.destination))
            return fail(QStringLiteral("%1 在预览之后出现了，未导入；请重新导入").arg(picture.destination));
        QFile in;
        QString why;
        if (openRegularFile(in, picture.source, why) != OpenResult::Opened)
            return fail(QStringLiteral("无法读取图片文件：%1（%2）").arg(picture.source, why));
        QSaveFile out(picture.destination);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        bool written = out.open(QIODevice::WriteOnly);
        while (written && !in.atEnd()) {
            const QByteArray piece = in.read(kCopyPieceBytes);
            hash.addData(piece);
            written = in.error() == QFileDevice::NoError && out.write(piece) == piece.size();
        }
        if (written && hash.result() != picture.hash) {
            out.cancelWriting();
            return fail(QStringLiteral("图片文件 %1 在预览之后被改动了，未导入；请重新导入").arg(picture.source));
        }
        if (!written || !out.commit()) {
            const QString reason = in.error() != QFileDevice::NoError ? in.errorString() : out.errorString();
            out.cancelWriting();
            return fail(QStringLiteral("无法写入图片文件 %1：%2").arg(picture.destination, reason));
        }
        copied.append(picture.destination);
        // In the folder it has the folder's permissions already.
        if (!QFile::setPermissions(picture.destination, filePermissions(permissions)))
            return fail(QStringLiteral("无法设置图片文件 %1 的权限").arg(picture.destination));
    }
    return true;
}

} // namespace exchange
