// Reads picture files: whole for the clipboard, or decoded at the size of the
// box that shows them, with a size limit that keeps decompression bombs out.
#pragma once

#include <QImage>
#include <QSize>

class QIODevice;
class QString;

namespace send {

// The largest picture read whole: 100 megapixels (a 12000 x 8000 photo fits).
// Larger pictures are refused from their header, before any pixel is decoded.
inline constexpr qint64 kMaxPicturePixels = 100'000'000;
// Qt's own allocation limit for one decoded image, in MiB: a 100-megapixel
// picture at 4 bytes a pixel (381 MiB) with room to spare. It also guards
// the formats whose size is only known while decoding.
inline constexpr int kImageAllocationLimitMiB = 400;

// Why a picture could not be read, or that it was.
enum class PictureStatus {
    Loaded,     // the image holds the picture
    Missing,    // no such file (or a folder, a hidden file, an unreadable one)
    NotPicture, // a file that no picture reader understands, or a broken one
    TooBig,     // more than kMaxPicturePixels pixels
};

struct Picture {
    QImage image; // null unless status is Loaded
    PictureStatus status = PictureStatus::Missing;
};

// The picture in the file at `path` at its own size, its format judged from
// the content. Of a file with several images (ico and cur hold one per size)
// the largest is taken; of an animation (gif) the first frame.
Picture readPicture(const QString &path);

// The same picture decoded for a box of `box` pixels that stretches it: at
// most as wide and as high as the box, never larger than the picture itself.
// Formats that can (jpeg) decode at the smaller size directly, so a
// 50-megapixel photo is never decoded whole for it. An empty box reads the
// picture to fit 1024 x 1024 pixels, keeping its shape.
Picture readPictureForBox(const QString &path, const QSize &box);
// The same from a device open for reading (a file the caller opened): what
// the window would show of it. A device that fails to read gives Missing.
Picture readPictureForBox(QIODevice *device, const QSize &box);

// The notice shown for a picture that could not be read ("" for Loaded).
QString pictureProblemText(PictureStatus status);

} // namespace send
