// Reads a picture file into the image that goes on the clipboard.
#pragma once

#include <QImage>

class QString;

namespace send {

// The picture in the file at `path`, its format judged from the content. Of a
// file with several images (ico and cur hold one per size) the largest is
// taken. Null when the file cannot be read as an image (wmf and emf never can).
QImage loadPicture(const QString &path);

} // namespace send
