/*
 * Turns the plugin list into two questions, whether X11 and whether Wayland may be used, then
 * looks for a display for each; the first one found ends the check.
 */
#include "platform/displaycheck.h"

#include <QStringList>
#include <QtGlobal>

#if defined(VELMORA_HAVE_X11)
#include "platform/x11/x11connection.h"
#endif

namespace platform {

QString displayProblem(const QString &qtPlatform, const QByteArray &display)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // QT_QPA_PLATFORM may list several plugins ("wayland;xcb"), each with
    // arguments after a colon.
    bool x11 = qtPlatform.isEmpty(), wayland = qtPlatform.isEmpty();
    // One plugin outside these two families passes the whole list, wherever it stands in it.
    for (const QString &entry : qtPlatform.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString plugin = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (plugin == QLatin1String("xcb"))
            x11 = true;
        else if (plugin.startsWith(QLatin1String("wayland")))
            wayland = true;
        else
            return {};
    }
    // Wayland counts as present once its variable is set; no connection is tried. With
    // "wayland;xcb" and only DISPLAY set, the X check below decides.
    if (wayland && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    const QByteArray xDisplay = display.isEmpty() ? qgetenv("DISPLAY") : display;
    if (x11 && !xDisplay.isEmpty()) {
#if defined(VELMORA_HAVE_X11)
        // Without X11 support built in, a display name alone is enough.
        if (!canOpenDisplay(xDisplay))
            return QStringLiteral("cannot open the X display %1").arg(QString::fromLocal8Bit(xDisplay));
#endif
        return {};
    }
    if (x11 && wayland)
        return QStringLiteral("no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    return x11 ? QStringLiteral("no X display to show the window on (DISPLAY is not set)")
               : QStringLiteral("no Wayland display to show the window on (WAYLAND_DISPLAY is not set)");
#else
    Q_UNUSED(qtPlatform);
    Q_UNUSED(display);
    return {};
#endif
}

} // namespace platform
