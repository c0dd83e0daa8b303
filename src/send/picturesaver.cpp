// Pictures from the clipboard, saved as PNG files.
#include "send/picturesaver.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace send {

// Picks an unused name for a clipboard picture and, as a separate step, writes the picture there
// as PNG. Choosing a path creates no file, so paths handed out but not yet saved have to be passed
// in reserved, in the same absolute native form, or they can be given out twice.
QString freePicturePath(const QString &dataDir, const QDateTime &now, const QSet<QString> &reserved)
{
    const QDir folder(QDir(dataDir).absoluteFilePath(kPictureFolder));
    const QString stem = QStringLiteral("截图-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? stem + QStringLiteral(".png") : QStringLiteral("%1-%2.png").arg(stem).arg(n);
        const QString path = QDir::toNativeSeparators(folder.absoluteFilePath(name));
        if (!QFileInfo::exists(path) && !reserved.contains(path))
            return path;
    }
}

bool savePicturePng(const QString &path, const QImage &image, QString &error)
{
    if (image.isNull()) {
        error = QStringLiteral("没有图片");
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = QStringLiteral("无法创建文件夹 %1").arg(QFileInfo(path).absolutePath());
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // encode leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        error = QStringLiteral("无法写入 %1：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace send
