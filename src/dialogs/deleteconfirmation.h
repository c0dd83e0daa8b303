// The delete confirmation: asks before a snippet, or the category chosen in
// the category reorder list, is deleted, naming it, and says that the
// deletion can be undone for a while. It returns the answer (DeleteChoice);
// the main window deletes.
#pragma once

#include "dialogs/edits.h"

#include <QDialog>

class QKeyEvent;
class QLabel;
class GradientButton;

namespace dialogs {

// The prompt for deleting a snippet: `what` is its first line (a picture
// by its file name).
QString deleteSnippetPrompt(const QString &what);
// The prompt for deleting category `name` with its `replies` snippets.
QString deleteCategoryPrompt(const QString &name, int replies);
// What the confirmation says under the prompt: the deletion can be undone.
QString undoNote();

class DialogHost;

class DeleteConfirmation : public QDialog
{
    Q_OBJECT
public:
    // Asks with `prompt` (see setPrompt); `host` shows it and must outlive it.
    explicit DeleteConfirmation(DialogHost &host, const QString &prompt = QString());

    // Shows `prompt` (cut with "…" to the dialog's width, whole in its tool
    // tip).
    void setPrompt(const QString &prompt);
    // Shows the dialog through the host and returns the answer.
    DeleteChoice ask();
    // The answer once it closed: Delete after OK, else Keep.
    DeleteChoice choice() const { return m_choice; }

protected:
    // Enter is OK; Esc cancels, as in every dialog.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Chooses the deletion, and closes.
    void ok();

    DialogHost &m_host;
    DeleteChoice m_choice = DeleteChoice::Keep; // see choice()

    QLabel *m_promptLabel;          // what will be deleted
    QLabel *m_undoNote;             // that it can be undone
    GradientButton *m_okButton;     // chooses the deletion
    GradientButton *m_cancelButton; // closes, deleting nothing
};

} // namespace dialogs
