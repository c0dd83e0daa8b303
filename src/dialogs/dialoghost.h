// What the dialogs need of the window they open over: where to centre, the
// window services for topmost dialogs and the focus, the shell for links,
// and the way dialogs are shown (tests answer them there). A dialog never
// writes a file and never changes the main window: its exec-style entry
// returns what the user chose (dialogs/edits.h), and the window applies it.
#pragma once

class QDialog;
class QWidget;

namespace platform {
class WindowPlatform;
class ShellOpener;
} // namespace platform

namespace dialogs {

class DialogHost
{
public:
    virtual ~DialogHost() = default;

    // The window the dialogs are centred on.
    virtual QWidget *ownerWindow() = 0;
    // Topmost dialogs and handing the focus back afterwards.
    virtual platform::WindowPlatform &windowPlatform() = 0;
    // Opening links of the About box.
    virtual platform::ShellOpener &shell() = 0;
    // Shows a dialog modally the way the main window shows its dialogs, and
    // returns its result; the dialogs ask their questions through it.
    virtual int runDialog(QDialog &dialog) = 0;
};

} // namespace dialogs
