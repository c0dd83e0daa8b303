// The category dialog: collects the category to add, rename or delete, and
// returns the choice (a CategoryEdit) for the main window to apply.
#pragma once

#include "dialogs/edits.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class GradientButton;

namespace dialogs {

class DialogHost;

// The entry of the category list to preselect for a rename or a deletion:
// category `number` less one when it names an entry of a list of `count`,
// else entry 0.
int preselectedEntry(int number, int count);

// The red line of a deletion: category `name` goes with its `replies`
// snippets, and can be brought back for 10 seconds.
QString deletionWarning(const QString &name, int replies);

// What the category dialog opens with.
struct CategoryDialogSetup {
    CategoryCommand command = CategoryCommand::Add;
    QStringList names; // the category names, in tab order
    // The category to preselect for a rename or a deletion (the tab the
    // menu was last opened on); 0 when none was.
    int preselected = 0;
    // How many snippets category `number` (1 and up) holds, for the
    // deletion's warning.
    std::function<int(int number)> replyCount;
};

class CategoryDialog : public QDialog
{
    Q_OBJECT
public:
    // What the hidden name box holds for a deletion, so that OK's test for a
    // blank name passes and OK always chooses the deletion.
    static inline const QString kDeletionPlaceholderName = QStringLiteral("qqq");

    // Sets itself up for `setup`; `host` shows it and must outlive it.
    CategoryDialog(DialogHost &host, CategoryDialogSetup setup);

    // Shows the dialog through the host; returns the choice, or nothing when
    // it was cancelled or the name was blank.
    std::optional<CategoryEdit> ask();
    // What OK chose (nothing before, after a cancel or a blank name).
    const std::optional<CategoryEdit> &chosen() const { return m_chosen; }

    // True when a name was typed (the name box differs from how it opened):
    // closing without OK then asks first.
    bool hasChanges() const;

public slots:
    // Cancel, Escape and the close box: closes, choosing nothing, once the
    // user agrees to drop the typed name (if any).
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    // Fills the list and sets the captions for the command.
    void setUpMode();
    // Keeps the choice unless the name is blank, and closes.
    void ok();

    DialogHost &m_host;
    CategoryDialogSetup m_setup;
    QString m_openingName; // the name box's text as opened
    std::optional<CategoryEdit> m_chosen;

    QLabel *m_actionLabel;          // what to do
    QComboBox *m_categoryCombo;     // the category names, in tab order
    QLabel *m_hintLabel;            // hint, or the warning before a deletion
    QLineEdit *m_nameEdit;          // the new name; hidden for a deletion
    GradientButton *m_okButton;     // chooses
    GradientButton *m_cancelButton; // closes, choosing nothing
};

} // namespace dialogs
