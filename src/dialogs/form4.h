// The delete confirmation: asks before a snippet, or the category chosen in
// the category reorder list, is deleted. On OK it starts the main window's
// timer that deletes it.
#pragma once

#include <QDialog>

class QLabel;
class GradientButton;

namespace dialogs {

class DialogHost;

// Label1's caption for deleting the selected snippet (tag "1").
QString deleteSnippetCaption();
// Label1's caption for deleting the category chosen in the reorder list
// (tag "2").
QString deleteCategoryCaption();

class Form4 : public QDialog
{
    Q_OBJECT
public:
    // `host` must outlive the dialog. The caller sets Label1 before showing it.
    explicit Form4(DialogHost &host);

    // Sets Label1's caption and Tag: "1" deletes the selected snippet, any
    // other tag the category selected in the reorder list.
    void setLabel1(const QString &caption, const QString &tag);
    // Label1's Tag.
    QString label1Tag() const { return m_label1Tag; }

    QLabel *Label1;               // what will be deleted
    QLabel *Label2;               // the red warning
    GradientButton *zqButtons_H1; // OK
    GradientButton *zqButtons_H2; // Cancel

private:
    // Starts Timer6 for tag "1", else Timer7, and closes.
    void ok();

    DialogHost &m_host;
    QString m_label1Tag; // Label1's Tag
};

} // namespace dialogs
