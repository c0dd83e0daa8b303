// The category dialog: collects the category to add, rename or delete. On OK
// it hands the choice to the main window as a pending category command.
#pragma once

#include <QDialog>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class GradientButton;

namespace dialogs {

class DialogHost;

// The entry of the category list to preselect for a rename or a deletion:
// the category number in `preselectedCategory` less one when it names an entry of a
// list of `count`, else entry 0.
int preselectedEntry(const QString &preselectedCategory, int count);

// The red line of a deletion: category `name` goes with its `replies`
// snippets, and can be brought back for 10 seconds.
QString deletionWarning(const QString &name, int replies);

class CategoryDialog : public QDialog
{
    Q_OBJECT
public:
    // What the hidden name box holds for a deletion, so that OK's test for a
    // blank name passes and OK always hands the deletion over.
    static inline const QString kDeletionPlaceholderName = QStringLiteral("qqq");

    // Sets itself up for the pending category command of `host`, which must
    // outlive the dialog.
    explicit CategoryDialog(DialogHost &host);

    // True when a name was typed (the name box differs from how it opened):
    // closing without OK then asks first.
    bool hasChanges() const;

public slots:
    // Cancel, Escape and the close box: closes, handing nothing over, once
    // the user agrees to drop the typed name (if any).
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    // Fills the list and sets the captions for the command.
    void setUpMode();
    // Hands the choice over unless the name is blank, and closes.
    void ok();

    DialogHost &m_host;
    QString m_openingName; // the name box's text as opened

    QLabel *m_actionLabel;          // what to do
    QComboBox *m_categoryCombo;     // the category names, in tab order
    QLabel *m_hintLabel;            // hint, or the warning before a deletion
    QLineEdit *m_nameEdit;          // the new name; hidden for a deletion
    GradientButton *m_okButton;     // hands the choice over
    GradientButton *m_cancelButton; // closes, handing nothing over
};

} // namespace dialogs
