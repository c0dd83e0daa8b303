// The safety rules for what Velmora hands to the desktop to open: never a
// program, a script or a folder.
#pragma once

#include <QStringList>

class QString;
class QUrl;

namespace platform {

// The file extensions of the pictures a snippet may show, in lower case:
// bmp dib gif jpg jpeg png wmf emf ico cur.
const QStringList &pictureExtensions();

// True for an existing regular file with a picture extension (any case)
// whose content Qt can read as an image.
// Qt cannot read wmf and emf: those pass on extension, existence and not being
// executable.
bool isOpenablePicture(const QString &path);
// True for an existing regular file that is neither executable nor of a type
// Windows runs as a program or script.
bool isOpenableDocument(const QString &path);
// True for a valid http or https link with a host, or a mailto link.
bool isOpenableUrl(const QUrl &url);

} // namespace platform
