// Reads a picture file into the image that goes on the clipboard.
#include "send/pictureloader.h"

#include <QImageReader>
#include <QString>

namespace send {

namespace {

// Pixel count, for comparing image sizes.
qint64 area(const QImage &image)
{
    return qint64(image.width()) * image.height();
}

} // namespace

QImage loadPicture(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // Asked before reading: afterwards the reader no longer reports it.
    const QByteArray format = reader.format().toLower();
    QImage best = reader.read();
    // Icons and cursors hold one image per size; animations (gif) keep their
    // first frame.
    if (format != "ico" && format != "cur")
        return best;
    for (int index = 1; index < reader.imageCount(); ++index) {
        if (!reader.jumpToImage(index))
            break;
        const QImage image = reader.read();
        if (area(image) > area(best))
            best = image;
    }
    return best;
}

} // namespace send
