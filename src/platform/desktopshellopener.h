// The shell opener of the real backends: QDesktopServices behind the checks.
#pragma once

#include "platform/shellopener.h"

namespace platform {

// Opens what passes the checks in openable.h with the desktop's default
// program (xdg-open on Linux, the shell on Windows).
class DesktopShellOpener : public ShellOpener
{
public:
    bool openPicture(const QString &path) override;
    bool openDocument(const QString &path) override;
    bool openUrl(const QUrl &url) override;
    bool openDataFolder(const QString &path) override;
};

} // namespace platform
