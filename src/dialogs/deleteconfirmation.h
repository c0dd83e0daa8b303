// The delete confirmation: asks before a snippet, or the category chosen in
// the category reorder list, is deleted, naming it, and says that the
// deletion can be undone for a while. On OK it starts the main window's
// timer that deletes it.
#pragma once

#include "dialogs/dialoghost.h"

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

class DeleteConfirmation : public QDialog
{
    Q_OBJECT
public:
    // `host` must outlive the dialog. The caller sets the prompt before
    // showing it.
    explicit DeleteConfirmation(DialogHost &host);

    // Shows `prompt` (cut with "…" to the dialog's width, whole in its tool
    // tip) and keeps what OK deletes.
    void setPrompt(const QString &prompt, DeleteTarget target);
    // What OK deletes.
    DeleteTarget target() const { return m_target; }

protected:
    // Enter is OK; Esc cancels, as in every dialog.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Starts the timer that deletes the target, and closes.
    void ok();

    DialogHost &m_host;
    DeleteTarget m_target = DeleteTarget::SelectedCategory; // see target()

    QLabel *m_promptLabel;          // what will be deleted
    QLabel *m_undoNote;             // that it can be undone
    GradientButton *m_okButton;     // starts the deletion
    GradientButton *m_cancelButton; // closes, deleting nothing
};

} // namespace dialogs
