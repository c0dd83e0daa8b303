// What the dialogs need of the main window. A dialog never writes a file
// and never changes the main window's tabs or lists: on OK it leaves a
// pending edit command in these slots and starts the timer that applies it
// once the dialog has closed.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;

namespace platform {
class WindowPlatform;
class ShellOpener;
} // namespace platform

namespace dialogs {

// The verbs of a pending edit command.
inline const QString kAddVerb = QStringLiteral("add");
inline const QString kEditVerb = QStringLiteral("edit");
inline const QString kDeleteVerb = QStringLiteral("del");

// The slots of a pending edit command, named after the main window's
// controls that carry them.
struct PendingSlots {
    QString Timer0Tag;  // category verb: "add", "edit" or "del"
    QString Text1Tag;   // category name as typed
    QString List1Tag;   // category number as decimal text
    QString Timer1Tag;  // snippet verb: "add" or "edit"
    QString helpTabTag; // category to preselect in the category dialog
};

// The one-shot timers that apply pending edit commands.
enum class PendingTimer {
    Timer0, // category add, rename, delete
    Timer1, // snippet add, edit
    Timer6, // delete the selected snippet
    Timer7, // delete the category selected in the reorder list
};

class DialogHost
{
public:
    virtual ~DialogHost() = default;

    // The pending command's slots.
    virtual PendingSlots &pending() = 0;
    // The preview text: the selected snippet in memory form (CR LF breaks).
    virtual QString previewText() const = 0;
    virtual void setPreviewText(const QString &text) = 0;
    // The picture the preview shows (null when none).
    virtual QImage previewPicture() const = 0;
    // Captions of the visible category tabs, in tab order.
    virtual QStringList categoryNames() const = 0;
    // Starts a timer; it fires after the dialog has closed.
    virtual void enableTimer(PendingTimer timer) = 0;
    // Folder of kj.ini and set.ini, where the picture chooser starts.
    virtual QString dataDir() const = 0;
    // The window the dialogs are centred on.
    virtual QWidget *ownerWindow() = 0;
    // Topmost dialogs and handing the focus back afterwards.
    virtual platform::WindowPlatform &windowPlatform() = 0;
    // Opening links of the About box.
    virtual platform::ShellOpener &shell() = 0;
};

} // namespace dialogs
