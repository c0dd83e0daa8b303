// Pictures that come from the clipboard (a screenshot pasted into the reply
// editor), saved as PNG files in the data folder's "pictures" folder.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QSet>
#include <QString>

namespace send {

// The folder of the data folder that holds such pictures.
inline const QString kPictureFolder = QStringLiteral("pictures");

// A free path for a picture taken at `now` in that folder of dataDir:
// "截图-20270103-160542.png", "…-2.png" when a file (or a name in
// `reserved`) has it already. Absolute, in the system's notation.
QString freePicturePath(const QString &dataDir, const QDateTime &now, const QSet<QString> &reserved = {});

// Writes `image` as a PNG file at `path` (its folder created when missing),
// replacing the file whole; false with the reason in error.
bool savePicturePng(const QString &path, const QImage &image, QString &error);

} // namespace send
