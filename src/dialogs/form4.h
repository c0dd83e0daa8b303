// The delete confirmation: asks before a snippet, or the category chosen in
// the category reorder list, is deleted. On OK it starts the main window's
// timer that deletes it.
#pragma once

#include "dialogs/dialoghost.h"

#include <QDialog>

class QLabel;
class ZqButton;

namespace dialogs {

// Label1's caption for deleting the selected snippet.
QString deleteSnippetCaption();
// Label1's caption for deleting the category chosen in the reorder list.
QString deleteCategoryCaption();

class Form4 : public QDialog
{
    Q_OBJECT
public:
    // `host` must outlive the dialog. The caller sets Label1 before showing it.
    explicit Form4(DialogHost &host);

    // Sets Label1's caption and what OK deletes.
    void setLabel1(const QString &caption, DeleteTarget target);
    // What OK deletes.
    DeleteTarget target() const { return m_target; }

    QLabel *Label1;         // what will be deleted
    QLabel *Label2;         // the red warning
    ZqButton *zqButtons_H1; // OK
    ZqButton *zqButtons_H2; // Cancel

private:
    // Starts the timer that deletes the target, and closes.
    void ok();

    DialogHost &m_host;
    DeleteTarget m_target = DeleteTarget::SelectedCategory;
};

} // namespace dialogs
