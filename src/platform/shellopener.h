// Hands files and links to the desktop's default programs.
#pragma once

class QString;
class QUrl;

namespace platform {

// Opens pictures, our help document and web or mail links with the desktop's
// default program. Each call refuses (returns false, opens nothing) unless the
// target passes the checks in openable.h.
class ShellOpener
{
public:
    virtual ~ShellOpener() = default;

    // Opens a picture file in the default viewer; see isOpenablePicture().
    virtual bool openPicture(const QString &path) = 0;
    // Opens a document such as the help file; see isOpenableDocument().
    virtual bool openDocument(const QString &path) = 0;
    // Opens an http, https or mailto link; see isOpenableUrl().
    virtual bool openUrl(const QUrl &url) = 0;
    // Shows our own data folder in the file manager; refuses anything but
    // an existing folder.
    virtual bool openDataFolder(const QString &path) = 0;
};

} // namespace platform
