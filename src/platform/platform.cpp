// Picks and builds the platform backend for the running session.
#include "platform/platform.h"

#include "platform/null/nullplatform.h"

#include <QGuiApplication>
#include <QtGlobal>

#if defined(VELMORA_HAVE_X11)
#include "platform/x11/x11platform.h"
#endif
#if defined(Q_OS_WIN)
#include "platform/win/winplatform.h"
#endif
#if defined(VELMORA_HAVE_WAYLAND)
#include "platform/wayland/waylandplatform.h"
#endif

namespace platform {

Backend chooseBackend(const QString &qpaName, const QString &platformOverride)
{
    // The override is compared without regard to case, the plugin names exactly. An override other
    // than "null" has no effect, so it can't force X11 or Wayland.
    if (platformOverride.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ||
        qpaName == QLatin1String("offscreen") || qpaName == QLatin1String("minimal"))
        return Backend::Null;
#if defined(Q_OS_WIN)
    return Backend::Windows;
#else
    // A prefix test, so variants such as "wayland-egl" count too. Whatever is left becomes X11,
    // not just "xcb".
    if (qpaName.startsWith(QLatin1String("wayland")))
        return Backend::Wayland;
    return Backend::X11;
#endif
}

namespace {

Platform createChosenPlatform()
{
    const Backend backend = chooseBackend(QGuiApplication::platformName(), qEnvironmentVariable("VELMORA_PLATFORM"));
    switch (backend) {
    case Backend::X11:
#if defined(VELMORA_HAVE_X11)
        return createX11Platform();
#else
        break;
#endif
    case Backend::Wayland:
#if defined(VELMORA_HAVE_WAYLAND)
        return createWaylandPlatform();
#else
        break;
#endif
    case Backend::Windows:
#if defined(Q_OS_WIN)
        return createWinPlatform();
#else
        break;
#endif
    case Backend::Null:
        break;
    }
    // Reached for the null backend and also for a chosen backend this build was compiled without:
    // X11 without VELMORA_HAVE_X11 breaks out of the switch to here.
    return createNullPlatform();
}

} // namespace

Platform createPlatform()
{
    Platform platform = createChosenPlatform();
    // A backend that brings no clipboard of its own gets Qt's, so callers find one set whichever
    // backend was built.
    if (!platform.clipboard)
        platform.clipboard = std::make_unique<QtSystemClipboard>();
    return platform;
}

QString desktopLimitations(const Platform &platform)
{
    QStringList limits;
    // A missing service counts as one without a limitation; the window's text comes before the
    // clipboard's.
    for (const QString &limit : {platform.window ? platform.window->limitation() : QString(),
                                 platform.clipboard ? platform.clipboard->limitation() : QString()})
        if (!limit.isEmpty())
            limits.append(limit);
    return limits.join(QStringLiteral("；"));
}

} // namespace platform
