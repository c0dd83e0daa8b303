// Pending edit commands: a dialog's OK leaves a command in these slots and
// starts one of four one-shot timers; the timer applies the command to both
// data files, the tabs and the list once the dialog has closed, exactly once.
#pragma once

#include "dialogs/dialoghost.h"

#include <QObject>

class QTimer;

namespace mainwin {

class MainWindow;

class PendingCommands : public QObject
{
    Q_OBJECT
public:
    explicit PendingCommands(MainWindow &window);

    // The slots that carry the pending command.
    dialogs::PendingSlots handover;
    // Applies the category command: add, rename, delete (66 ms).
    QTimer *categoryCommandTimer = nullptr;
    // Applies the snippet command: add, edit (11 ms).
    QTimer *snippetCommandTimer = nullptr;
    // Deletes the selected snippet (111 ms).
    QTimer *snippetDeletionTimer = nullptr;
    // Deletes the category selected in the reorder list (111 ms).
    QTimer *categoryDeletionTimer = nullptr;

    // Starts a timer.
    void enable(dialogs::PendingTimer timer);
    // Whether a command waits for its timer or is being applied.
    bool busy() const;
    // The timers' work, also callable directly.
    void applyCategoryCommand();
    void applySnippetCommand();
    void deleteSelectedSnippet();
    void deleteSelectedCategory();

private:
    MainWindow &w;
    bool m_running = false; // a command is being applied
};

// Deletes category n with its snippets and renumbers every later category
// in set.ini, kj.ini and the tab bar.
void deleteCategory(MainWindow &w, int n);

} // namespace mainwin
