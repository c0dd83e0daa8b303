// Picture file contents for tests: PNG and JPEG bytes, hand-built icon,
// cursor and GIF files (Qt writes icons with one image only, and no GIF), and
// headers that claim huge sizes (decompression bombs).
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QtEndian>

#include <algorithm>

namespace testfiles {

// A square image of one colour.
inline QImage solidImage(int side, const QColor &color)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// The PNG encoding of `image`.
inline QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The JPEG encoding of `image` (quality 90).
inline QByteArray jpegBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// A picture whose left half is `left` and right half `right`.
inline QImage halvesImage(int width, int height, const QColor &left, const QColor &right)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(right);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(line, line + width / 2, left.rgb());
    }
    return image;
}

// The CRC-32 of PNG chunks (and zlib).
inline quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// `png` (PNG bytes) with its header claiming `width` x `height` pixels.
inline QByteArray withPngSize(QByteArray png, quint32 width, quint32 height)
{
    // Signature (8), then the IHDR chunk: length, type, width, height, ...
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    qToBigEndian(crc32(png.mid(12, 17)), png.data() + 29);
    return png;
}

// `jpeg` (baseline JPEG bytes) with its frame header claiming `width` x
// `height` pixels.
inline QByteArray withJpegSize(QByteArray jpeg, quint16 width, quint16 height)
{
    int at = 2; // after the start-of-image marker
    while (at + 4 < jpeg.size() && quint8(jpeg[at]) == 0xff) {
        const quint8 marker = quint8(jpeg[at + 1]);
        if (marker == 0xc0 || marker == 0xc2) {
            qToBigEndian(height, jpeg.data() + at + 5);
            qToBigEndian(width, jpeg.data() + at + 7);
            break;
        }
        at += 2 + qFromBigEndian<quint16>(jpeg.constData() + at + 2);
    }
    return jpeg;
}

// A one-frame GIF of `width` x `height` pixels whose data holds only one
// pixel: a tiny file that would decode to a huge image.
inline QByteArray gifClaiming(quint16 width, quint16 height)
{
    QByteArray gif("GIF89a");
    auto put16 = [&gif](quint16 value) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        gif.append(bytes, 2);
    };
    put16(width);
    put16(height);
    gif.append("\x80\x00\x00", 3);             // a global table of 2 colours
    gif.append("\x00\x00\x00\xff\xff\xff", 6); // black, white
    gif.append('\x2c');                        // image descriptor
    put16(0);
    put16(0);
    put16(width);
    put16(height);
    gif.append('\x00');
    gif.append("\x02\x02\x44\x01\x00", 5); // LZW: one pixel, then the end code
    gif.append('\x3b');                    // trailer
    return gif;
}

// An icon file (`type` 1) or cursor file (`type` 2) holding one PNG-coded
// square image per entry of `images`, in that order.
inline QByteArray iconFile(const QList<QImage> &images, quint16 type = 1)
{
    QByteArray out;
    auto put16 = [&out](quint16 value) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        out.append(bytes, 2);
    };
    auto put32 = [&out](quint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        out.append(bytes, 4);
    };
    QList<QByteArray> encoded;
    for (const QImage &image : images)
        encoded.append(pngBytes(image));
    put16(0);
    put16(type);
    put16(quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        out.append(char(images[i].width() & 0xff)); // 0 means 256
        out.append(char(images[i].height() & 0xff));
        out.append(char(0)); // colour count
        out.append(char(0)); // reserved
        put16(1);            // planes, or hot spot x for cursors
        put16(32);           // bits per pixel, or hot spot y for cursors
        put32(quint32(encoded[i].size()));
        put32(offset);
        offset += quint32(encoded[i].size());
    }
    for (const QByteArray &bytes : encoded)
        out.append(bytes);
    return out;
}

} // namespace testfiles
