// The shell opener of the real backends: QDesktopServices behind the checks.
#include "platform/desktopshellopener.h"

#include "platform/openable.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QString>
#include <QUrl>

namespace platform {

bool DesktopShellOpener::openPicture(const QString &path)
{
    // The check runs first and && stops at a refusal, so a refused path is not handed to the
    // desktop. False means either a refusal or that the desktop did not open it.
    return isOpenablePicture(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopShellOpener::openDocument(const QString &path)
{
    return isOpenableDocument(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopShellOpener::openUrl(const QUrl &url)
{
    return isOpenableUrl(url) && QDesktopServices::openUrl(url);
}

bool DesktopShellOpener::openDataFolder(const QString &path)
{
    // A missing folder, or a path that names a file, gives false.
    return QFileInfo(path).isDir() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace platform
