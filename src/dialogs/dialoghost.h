// What the dialogs need of the main window. A dialog never writes a file
// and never changes the main window's tabs or lists: on OK it leaves a
// pending edit command in these slots and starts the timer that applies it
// once the dialog has closed.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace platform {
class WindowPlatform;
class ShellOpener;
} // namespace platform

namespace dialogs {

// The category command the category dialog is opened for.
enum class CategoryCommand {
    None,
    Add,    // a new category, named as typed
    Rename, // the chosen category gets the name typed
    Delete, // the chosen category goes, with its snippets
};

// The snippet command the item editor is opened for.
enum class SnippetCommand {
    None,
    Add,  // a new snippet after the current category's last one
    Edit, // the selected snippet replaced
};

// What the delete confirmation deletes.
enum class DeleteTarget {
    SelectedSnippet,  // the item list's selected snippet
    SelectedCategory, // the category selected in the category order list
};

// The slots of a pending edit command.
struct PendingSlots {
    CategoryCommand categoryCommand = CategoryCommand::None;
    QString categoryName;   // category name as typed
    QString categoryNumber; // category number as decimal text
    SnippetCommand snippetCommand = SnippetCommand::None;
    QString preselectedCategory; // category to preselect in the category dialog
};

// The one-shot timers that apply pending edit commands.
enum class PendingTimer {
    CategoryCommand,  // category add, rename, delete
    SnippetCommand,   // snippet add, edit
    SnippetDeletion,  // delete the selected snippet
    CategoryDeletion, // delete the category selected in the reorder list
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
    // True when the preview text is a picture snippet.
    virtual bool previewIsPicture() const = 0;
    // Makes the preview text the picture snippet of the file at `path`.
    virtual void setPreviewPicture(const QString &path) = 0;
    // The picture the preview shows (null when none).
    virtual QImage previewPicture() const = 0;
    // Captions of the visible category tabs, in tab order.
    virtual QStringList categoryNames() const = 0;
    // How many snippets category `number` (1 and up) holds.
    virtual int replyCount(int number) const = 0;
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
    // Shows a dialog modally the way the main window shows its dialogs, and
    // returns its result; the dialogs ask their questions through it.
    virtual int runDialog(QDialog &dialog) = 0;
};

} // namespace dialogs
