// KWin scripts run over D-Bus (org.kde.kwin.Scripting): what lends Velmora's
// window the focus for typing and gives it back, which a Wayland client
// can't ask for itself.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace platform {

class KWinScripts
{
public:
    // Runs `source` as the KWin script `name`, replacing one of that name
    // that still runs; the call returns before KWin ran it.
    void run(const QString &name, const QString &source);
    // Stops the script `name`, if it runs.
    void stop(const QString &name);

private:
    QTemporaryDir m_folder; // the scripts' files, read by KWin when it runs them
};

// The script that activates our main window once its title is `title`
// (KWin's rule, matching another title, then lets it take the focus).
QString activateOwnWindowScript(const QString &title);
// The script that activates the topmost other normal window: the one that
// had the focus before typing began, in the usual case.
QString activateWindowBelowScript();

} // namespace platform
