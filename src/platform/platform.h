// Picks and builds the platform backend for the running session.
#pragma once

#include "platform/globalhotkey.h"
#include "platform/keysender.h"
#include "platform/shellopener.h"
#include "platform/systemclipboard.h"
#include "platform/windowplatform.h"

#include <QString>

#include <memory>

namespace platform {

class NullRecording;

// The backends Velmora has.
enum class Backend {
    X11,     // X11 through Xlib and XTest (also under Xwayland)
    Wayland, // native Wayland: data-control clipboard, xdg-desktop-portal keys and hotkey
    Windows, // plain Win32
    Null,    // does nothing but record the calls; for tests and displays without windows
};

// The platform services, owned together.
struct Platform {
    std::unique_ptr<WindowPlatform> window;     // topmost and focus handling
    std::unique_ptr<KeySender> keys;            // synthesised key presses
    std::unique_ptr<ShellOpener> shell;         // opening pictures, documents and links
    std::unique_ptr<GlobalHotkey> hotkey;       // the key that calls Velmora from anywhere
    std::unique_ptr<SystemClipboard> clipboard; // where snippets are copied to
    Backend backend = Backend::Null;            // which backend built them
    // What the null backend was asked to do; null for the other backends.
    std::shared_ptr<NullRecording> recording;
};

// The backend for Qt platform plugin `qpaName` (QGuiApplication::platformName())
// and the value of the environment variable VELMORA_PLATFORM: "null" there, or
// an "offscreen" or "minimal" plugin, gives the null backend; otherwise Windows
// on Windows, Wayland for a "wayland" plugin (Qt on a Wayland compositor) and
// X11 elsewhere (xcb, also under Xwayland).
Backend chooseBackend(const QString &qpaName, const QString &platformOverride);

// Builds the backend that chooseBackend() picks for this session. Needs a
// QGuiApplication.
Platform createPlatform();

// What the window and the clipboard can't do on this desktop, for the user
// ("；" between them); empty where everything works.
QString desktopLimitations(const Platform &platform);

} // namespace platform
