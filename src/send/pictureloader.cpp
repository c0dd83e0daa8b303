// Reads picture files: whole for the clipboard, or decoded at the size of the
// box that shows them, with a size limit that keeps decompression bombs out.
#include "send/pictureloader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QString>

#include <optional>

namespace send {

namespace {

// What an empty box reads a picture to fit, keeping its shape.
constexpr QSize kBoxlessFit(1024, 1024);

qint64 area(const QSize &size)
{
    return qint64(size.width()) * size.height();
}

bool tooBig(const QSize &size)
{
    return size.isValid() && area(size) > kMaxPicturePixels;
}

// The size to decode a picture of `full` pixels at for a box of `box`.
QSize decodeSize(const QSize &full, const QSize &box)
{
    if (box.isEmpty())
        return full.width() <= kBoxlessFit.width() && full.height() <= kBoxlessFit.height()
                   ? full
                   : full.scaled(kBoxlessFit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return full.boundedTo(box);
}

// The decoded image, or why there is none.
Picture decoded(const QImage &image, const QImageReader &reader)
{
    if (!image.isNull())
        return {image, PictureStatus::Loaded};
    if (reader.error() == QImageReader::DeviceError)
        return {QImage(), PictureStatus::Missing};
    return {QImage(), PictureStatus::NotPicture};
}

// Icons and cursors hold one image per size: the largest of them.
Picture readLargestImage(QImageReader &reader)
{
    Picture best{QImage(), PictureStatus::NotPicture};
    for (int index = 0; index == 0 || index < reader.imageCount(); ++index) {
        if (index > 0 && !reader.jumpToImage(index))
            break;
        if (tooBig(reader.size()))
            return {QImage(), PictureStatus::TooBig};
        const Picture image = decoded(reader.read(), reader);
        if (image.status == PictureStatus::Loaded && area(image.image.size()) > area(best.image.size()))
            best = image;
    }
    return best;
}

// Reads the picture from an open device; with a box, decoded at that box's
// size.
Picture read(QIODevice *device, const std::optional<QSize> &box)
{
    // Qt's default (128 MiB) refuses ordinary photos of 6000 x 6000 pixels.
    if (QImageReader::allocationLimit() != kImageAllocationLimitMiB)
        QImageReader::setAllocationLimit(kImageAllocationLimitMiB);

    QImageReader reader(device);
    // Asked before reading: afterwards the reader no longer reports it.
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty())
        return {QImage(), PictureStatus::NotPicture};

    Picture picture;
    if (format == "ico" || format == "cur") {
        picture = readLargestImage(reader);
    } else {
        // The header's size, when the format has one: a bomb stops here,
        // before any pixel is allocated.
        const QSize full = reader.size();
        if (tooBig(full))
            return {QImage(), PictureStatus::TooBig};
        if (box && full.isValid()) {
            const QSize target = decodeSize(full, *box);
            if (target != full)
                reader.setScaledSize(target);
        }
        picture = decoded(reader.read(), reader);
    }
    if (picture.status != PictureStatus::Loaded)
        return picture;
    if (tooBig(picture.image.size()))
        return {QImage(), PictureStatus::TooBig};
    if (box) {
        const QSize target = decodeSize(picture.image.size(), *box);
        if (target != picture.image.size())
            picture.image = picture.image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return picture;
}

// Reads the picture in the file at `path`.
Picture read(const QString &path, const std::optional<QSize> &box)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.isHidden())
        return {QImage(), PictureStatus::Missing};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QImage(), PictureStatus::Missing};
    return read(&file, box);
}

} // namespace

Picture readPicture(const QString &path)
{
    return read(path, std::nullopt);
}

Picture readPictureForBox(const QString &path, const QSize &box)
{
    return read(path, box);
}

Picture readPictureForBox(QIODevice *device, const QSize &box)
{
    return read(device, box);
}

QString pictureProblemText(PictureStatus status)
{
    switch (status) {
    case PictureStatus::Loaded:
        return QString();
    case PictureStatus::Missing:
        return QStringLiteral("此图片的文件已丢失!");
    case PictureStatus::NotPicture:
        return QStringLiteral("不是图片文件");
    case PictureStatus::TooBig:
        return QStringLiteral("图片太大");
    }
    return QString();
}

} // namespace send
