// Picture file contents for tests: PNG bytes and hand-built icon and cursor
// files (Qt writes icons with one image only).
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QtEndian>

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
