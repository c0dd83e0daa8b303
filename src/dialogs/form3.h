// The category dialog: collects the category to add, rename or delete. On OK
// it hands the choice to the main window as a pending category command.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;
class GradientButton;

namespace dialogs {

class DialogHost;

// The entry of the category list to preselect for a rename or a deletion:
// the category number in `helpTabTag` less one when it names an entry of a
// list of `count`, else entry 0.
int preselectedEntry(const QString &helpTabTag, int count);

class Form3 : public QDialog
{
    Q_OBJECT
public:
    // Sets itself up for the pending category verb of `host`, which must
    // outlive the dialog.
    explicit Form3(DialogHost &host);

    QLabel *Label1;           // what to do
    QComboBox *Combo1;        // the category names, in tab order
    QLabel *Label2;           // hint or warning
    QLineEdit *Text1;         // the new name; hidden, holding "qqq", for a deletion
    GradientButton *Command1; // OK
    GradientButton *Command2; // Cancel
    QTimer *Timer1;           // moves the focus once, 111 ms after opening

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    // Fills the list and sets the captions for the verb.
    void setUpMode();
    // Timer1: the focus to Combo1, then to Text1 if it is shown.
    void moveFocus();
    // Hands the choice over unless the name is blank, and closes.
    void ok();

    DialogHost &m_host;
    bool m_shown = false; // shown once already
};

} // namespace dialogs
