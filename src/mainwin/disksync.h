// Brings the window in line with the data files: the tabs with set.ini, the
// item list and the preview with kj.ini. Used when the files changed on disk
// and after a write that failed, so what is shown, what is selected and what
// gets copied are always what the files hold.
#pragma once

#include "mainwin/windowstate.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace store {
class Library;
}

namespace mainwin {

class ItemView;
class ReorderMode;
class TabBar;
class TeamTabs;

class DiskSync : public QObject
{
    Q_OBJECT
public:
    // Brings the parts in line with `files`; `showTeamCategory` shows a
    // team category again (MainWindow::showTeamCategory).
    DiskSync(MainWindowState &state, const store::Library &files, TabBar &tabs, ItemView &items, ReorderMode &reorder,
             TeamTabs &team, std::function<void(int)> showTeamCategory);

    // Everything: tabs, list, preview; then tells (reloaded).
    void reload();
    // The tabs (and the category reorder list) from set.ini. The current
    // category stays unless it no longer exists. Returns whether anything
    // changed.
    bool syncTabs();
    // The item list from kj.ini for the current category. The selected entry
    // stays selected where it still exists (found by its content, else by
    // its row); selectRow >= 0 selects that row instead.
    void syncList(int selectRow = -1);
    // The preview from the selected entry (in the normal mode only).
    void syncPreview();

    // What is wrong with the data files now, one message each: a file that
    // exists but can't be read, a `sun` that is no count, a file in UTF-8
    // without a mark (shown as UTF-8; the Windows version would garble it),
    // a file that can't be written back in its encoding, a change of both
    // files cut short that could not be finished.
    QStringList problems() const;
    // The data files in UTF-8 without a mark ("转换为 GBK" converts them).
    QStringList unmarkedUtf8Files() const;

signals:
    // A reload is done: the problems line tells what is wrong now.
    void reloaded();

private:
    MainWindowState &m_state;
    const store::Library &m_files;
    TabBar &m_tabs;
    ItemView &m_items;
    ReorderMode &m_reorder;
    TeamTabs &m_team;
    std::function<void(int)> m_showTeamCategory;
};

} // namespace mainwin
