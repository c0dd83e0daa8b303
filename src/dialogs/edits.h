// What the editing dialogs return: the user's choice, which the main window
// applies once the dialog has closed.
#pragma once

#include "dialogs/pastedpictures.h"

#include <QList>
#include <QString>

namespace dialogs {

// The category command the category dialog is opened for.
enum class CategoryCommand {
    Add,    // a new category, named as typed
    Rename, // the chosen category gets the name typed
    Delete, // the chosen category goes, with its snippets
};

// The category dialog's OK.
struct CategoryEdit {
    CategoryCommand command = CategoryCommand::Add;
    // The chosen entry's category number (1 and up); for Add the list's
    // first entry, which the command does not read.
    int category = 0;
    // The name as typed, blanks kept (for Delete the hidden name box's
    // placeholder, not read).
    QString name;
};

// The snippet command the item editor is opened for.
enum class SnippetCommand {
    Add,  // a new snippet after the current category's last one
    Edit, // the selected snippet replaced
};

// The item editor's OK.
struct SnippetEdit {
    SnippetCommand command = SnippetCommand::Add;
    // The text typed, in memory form (CR LF breaks), as typed; for a picture
    // snippet edited and kept as it was, that snippet.
    QString content;
    // The picture file chosen; when set, the snippet becomes that picture
    // (content is not read).
    QString picture;
    // Pictures taken from the clipboard that the snippet names: saved as
    // PNG before it is stored.
    QList<NewPicture> newPictures = {};
};

// The delete confirmation's answer.
enum class DeleteChoice {
    Keep,   // Cancel, Esc or the close box
    Delete, // OK
};

} // namespace dialogs
