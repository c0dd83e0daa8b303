// The delete confirmation: asks before a snippet, or the category chosen in
// the category reorder list, is deleted. On OK it starts the main window's
// timer that deletes it.
#pragma once

#include "dialogs/dialoghost.h"

#include <QDialog>

class QLabel;
class GradientButton;

namespace dialogs {

// The prompt for deleting the selected snippet.
QString deleteSnippetPrompt();
// The prompt for deleting the category chosen in the reorder list.
QString deleteCategoryPrompt();

class DeleteConfirmation : public QDialog
{
    Q_OBJECT
public:
    // `host` must outlive the dialog. The caller sets the prompt before
    // showing it.
    explicit DeleteConfirmation(DialogHost &host);

    // Shows `prompt` and keeps what OK deletes.
    void setPrompt(const QString &prompt, DeleteTarget target);
    // What OK deletes.
    DeleteTarget target() const { return m_target; }

private:
    // Starts the timer that deletes the target, and closes.
    void ok();

    DialogHost &m_host;
    DeleteTarget m_target = DeleteTarget::SelectedCategory; // see target()

    QLabel *m_promptLabel;          // what will be deleted
    QLabel *m_warningLabel;         // the red warning
    GradientButton *m_okButton;     // starts the deletion
    GradientButton *m_cancelButton; // closes, deleting nothing
};

} // namespace dialogs
