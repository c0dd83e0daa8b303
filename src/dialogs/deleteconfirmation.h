// The delete confirmation: asks before a snippet, or the category chosen in
// the category reorder list, is deleted. On OK it starts the main window's
// timer that deletes it.
#pragma once

#include <QDialog>

class QLabel;
class GradientButton;

namespace dialogs {

class DialogHost;

// The prompt's tag for deleting the selected snippet; any other tag deletes
// the category selected in the category reorder list.
inline const QString kDeleteSnippetTag = QStringLiteral("1");
inline const QString kDeleteCategoryTag = QStringLiteral("2");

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

    // Shows `prompt` and keeps `tag`: kDeleteSnippetTag deletes the selected
    // snippet, any other tag the category selected in the reorder list.
    void setPrompt(const QString &prompt, const QString &tag);
    // The tag set with the prompt.
    QString promptTag() const { return m_promptTag; }

private:
    // Starts the deletion the tag names, and closes.
    void ok();

    DialogHost &m_host;
    QString m_promptTag; // see promptTag()

    QLabel *m_promptLabel;          // what will be deleted
    QLabel *m_warningLabel;         // the red warning
    GradientButton *m_okButton;     // starts the deletion
    GradientButton *m_cancelButton; // closes, deleting nothing
};

} // namespace dialogs
