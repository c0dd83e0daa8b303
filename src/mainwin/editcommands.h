// The edit commands the dialogs return, applied to both data files, the
// tabs and the list: queued when the dialog has closed, then applied once
// the event loop is back, one at a time, each exactly once.
#pragma once

#include "dialogs/edits.h"
#include "mainwin/windowstate.h"

#include <QObject>

#include <deque>
#include <functional>
#include <variant>

namespace store {
class Library;
}

namespace mainwin {

class DiskSync;
class ItemView;
class ReorderMode;
class TabBar;
class UndoLine;

// The delete confirmation's OK for the snippet selected in the item list,
// and for the category selected in the category order list: the target is
// what the list selects when the command is applied.
struct SnippetDeletion {
};
struct CategoryDeletion {
};

// One edit command.
using EditCommand = std::variant<dialogs::CategoryEdit, dialogs::SnippetEdit, SnippetDeletion, CategoryDeletion>;

class EditCommands : public QObject
{
    Q_OBJECT
public:
    // Applies commands to `files` and to the parts that show them;
    // `showCategory` shows a category as a click on its tab does
    // (MainWindow::showCategory).
    EditCommands(MainWindowState &state, const store::Library &files, TabBar &tabs, ItemView &items,
                 ReorderMode &reorder, UndoLine &undo, DiskSync &disk, std::function<void(int)> showCategory,
                 QObject *parent = nullptr);

    // Applies `command` once the event loop is back: after the dialog that
    // chose it has closed and the menu command that opened it has ended.
    // Commands queued meanwhile wait their turn.
    void queue(EditCommand command);
    // The commands waiting, oldest first.
    const std::deque<EditCommand> &queued() const { return m_queue; }
    // Whether a command waits or is being applied.
    bool busy() const;
    // Applies `command` now, as the queue does; while another command is
    // being applied it waits in the queue instead.
    void apply(const EditCommand &command);

signals:
    // A picture from the clipboard could not be saved: the snippet naming it
    // was not stored.
    void notice(const QString &text);

private:
    // Applies the oldest waiting command, unless one is being applied.
    void applyQueued();
    void run(const dialogs::CategoryEdit &edit);
    void run(const dialogs::SnippetEdit &edit);
    void run(SnippetDeletion);
    void run(CategoryDeletion);
    // Deletes category n with its snippets and renumbers every later
    // category in set.ini, kj.ini and the tab bar.
    void deleteCategory(int n);

    MainWindowState &m_state;
    const store::Library &m_files;
    TabBar &m_tabs;
    ItemView &m_items;
    ReorderMode &m_reorder;
    UndoLine &m_undo;
    DiskSync &m_disk;
    std::function<void(int)> m_showCategory;
    std::deque<EditCommand> m_queue;
    bool m_running = false; // a command is being applied
};

} // namespace mainwin
