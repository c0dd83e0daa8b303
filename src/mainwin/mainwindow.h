// The main window: always on top, never activated, with the category tabs,
// the item list and the preview. Its concerns live in their own parts, each
// owning its widgets: TabBar (the tabs), TeamTabs, ItemView (list, preview
// and the picture notice), ReorderMode (the category list and the button
// column), SearchPanel (the search field and the results over the list),
// CommandMenu (the menu panel), StatusLine (the red line), UndoLine; and the
// parts without widgets: ListMouse (the list's mouse), SnippetSender,
// WindowDrag, EditCommands, DiskSync, LibraryCommands, TeamLibraryLink,
// DesktopAccess. Each part gets what it needs through its constructor and
// tells what happened through its signals; MainWindow makes the parts,
// connects their signals in one place, lays them out, holds the shared
// state and handles the window's own events.
#pragma once

#include "dialogs/dialoghost.h"
#include "mainwin/layout.h"
#include "mainwin/windowstate.h"
#include "platform/platform.h"
#include "send/replysender.h"
#include "store/profilefile.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QTimer;

namespace dialogs {
class PicturePicker;
} // namespace dialogs

namespace store {
class Library;
} // namespace store

namespace mainwin {

class TabBar;
class ReorderMode;
class MenuCommands;
class ItemView;
class CommandMenu;
class ListMouse;
class SnippetSender;
class DiskSync;
class DataFileWatcher;
class EditCommands;
class StatusLine;
class WindowDrag;
class LibraryBackups;
class UndoLine;
class LibraryCommands;
class SearchPanel;
class DesktopAccess;
class TeamLibraryLink;
class TeamTabs;
class UsageCounts;

class MainWindow : public QWidget, public dialogs::DialogHost
{
    Q_OBJECT
public:
    // A main window on the library in dataDir; the platform makes it
    // topmost and non-activating.
    MainWindow(const QString &dataDir, platform::Platform &platform, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Runs the start-up sequence and shows the window.
    void load();

    // Path of the snippet library, kj.ini.
    QString kjPath() const;
    // Path of the settings, set.ini.
    QString setPath() const;

    // Outer (frame included) and inner sizes, and the position, in twips.
    int outerWidth() const;
    int outerHeight() const;
    int clientWidth() const;
    int clientHeight() const;
    int leftTwips() const;
    int topTwips() const;
    // Size of the primary screen in twips.
    int screenWidth() const;
    int screenHeight() const;
    // The primary screen without its panels, in twips.
    TwipsRect availableArea() const;
    // Sets the outer size in twips, keeping the position.
    void setOuterSize(int width, int height);
    // Moves the window's outer top-left corner to a place in twips.
    void moveTo(int left, int top);

    TabBar &tabs() { return *m_tabs; }
    ItemView &items() { return *m_items; }
    CommandMenu &menu() { return *m_menu; }
    // Copying and pasting the selected snippet.
    SnippetSender &sending() { return *m_sender; }
    ReorderMode &reorder() { return *m_reorder; }
    SearchPanel &search() { return *m_search; }
    // The global hotkey (and the tray icon).
    DesktopAccess &desktop() { return *m_desktop; }
    MenuCommands &commands() { return *m_commands; }
    DiskSync &disk() { return *m_disk; }
    StatusLine &statusLine() { return *m_status; }
    WindowDrag &drag() { return *m_drag; }
    // The edit commands the dialogs return, applied once they have closed.
    EditCommands &edits() { return *m_edits; }
    LibraryBackups &backups() { return *m_backups; }
    LibraryCommands &libraryCommands() { return *m_library; }
    // The offer to undo the last deletion, over the foot of the list.
    UndoLine &undoLine() { return *m_undoLine; }
    // The team library this desk receives, if set.ini names one.
    TeamLibraryLink &teamLibrary() { return *m_team; }
    // The team library's tabs, after the personal ones.
    TeamTabs &teamTabs() { return *m_teamTabs; }

    // Shows a dialog modally (through the runner tests may install).
    int runDialog(QDialog &dialog) override;
    // Replaces how dialogs are shown (for tests: answer them without a loop).
    void setDialogRunner(std::function<int(QDialog &)> runner) { m_dialogRunner = std::move(runner); }
    // The picture chooser of the item editor.
    dialogs::PicturePicker &picturePicker() { return *m_picker; }
    void setPicturePicker(std::unique_ptr<dialogs::PicturePicker> picker);
    // The system's one message box, with an OK button only.
    void showMessage(const QString &text);

    // Captions of the category tabs, in tab order.
    QStringList categoryNames() const;
    // How many snippets category `number` (1 and up) holds.
    int replyCount(int number) const;
    // Folder of kj.ini and set.ini.
    QString dataDir() const { return m_dataDir; }
    // What the dialogs need of the main window.
    QWidget *ownerWindow() override { return this; }
    platform::WindowPlatform &windowPlatform() override { return *m_platform.window; }
    platform::ShellOpener &shell() override { return *m_platform.shell; }
    MainWindowState &state() { return m_state; }
    platform::Platform &platform() { return m_platform; }
    // The data folder, whose signals tell of the store's writes there.
    store::Library &library() { return *m_files; }

    // Shows category i as a click on its tab does: in the list, with its tab
    // selected (nothing for the Help tab; only selects it in the category
    // reorder mode, nothing in the snippet reorder mode).
    void showCategory(int i);
    // Shows team category t (1 and up) in the list; not in a reorder mode.
    void showTeamCategory(int t);
    // Hides the command menu panel.
    void hideMenu();
    // Shows a message in the window without taking the focus.
    void showNotice(const QString &text);

    // Brings the window to the front without taking the focus (a second
    // start on the same data folder asks for it).
    void bringForward();
    // Shows what the files hold once no command or dialog is under way.
    void scheduleReload();
    // Shows the red line for the latest failed write and the latest failed
    // backup, else for what is wrong with the data files, else hides it.
    void updateStatusLine();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // Makes the parts and connects them.
    void createParts();
    void connectParts();
    // Fills the window at start: the tabs laid out, the preview as the
    // settings say, category 1.
    void fillWindow(bool previewShown);
    // Where the selected snippet stands, for the usage counts.
    send::ReplyOrigin selectedPlace() const;
    // The paste keys as set.ini says.
    void applySendSettings();
    // A mouse button released over tab i (0: the Help tab).
    void onTabReleased(int i, int button);
    // Places the widgets that lie over the item list: the list and the
    // preview, the category order list, the search results, the status
    // line and the undo line.
    void placeParts();
    // Lays the undo line, while it is shown, over the foot of the list.
    void placeUndoLine();
    // A write of the library ended: the undo and status lines take note.
    void noteWrite(const store::WriteStatus &status);
    void applyPendingOuterSize();
    void noteNormalGeometry();
    void reloadWhenIdle();

    QString m_dataDir;
    platform::Platform &m_platform;
    store::Library *m_files = nullptr; // the data folder; its signals tell of writes
    MainWindowState m_state;
    // The parts that own widgets, in the order their widgets stack.
    std::unique_ptr<TabBar> m_tabs;
    std::unique_ptr<ItemView> m_items;
    std::unique_ptr<ReorderMode> m_reorder;
    SearchPanel *m_search = nullptr;
    std::unique_ptr<StatusLine> m_status;
    std::unique_ptr<CommandMenu> m_menu;
    std::unique_ptr<WindowDrag> m_drag;
    SnippetSender *m_sender = nullptr;
    UsageCounts *m_usage = nullptr; // each send counted in usage.ini
    ListMouse *m_listMouse = nullptr;
    std::unique_ptr<MenuCommands> m_commands;
    EditCommands *m_edits = nullptr;
    std::unique_ptr<dialogs::PicturePicker> m_picker;
    std::function<int(QDialog &)> m_dialogRunner;
    std::optional<QSize> m_pendingOuter; // outer size in pixels, until the frame is known
    std::optional<QRect> m_normalFrame;  // outer geometry in pixels, last seen in the normal state
    DiskSync *m_disk = nullptr;
    LibraryBackups *m_backups = nullptr; // backups before writes and commands
    UndoLine *m_undoLine = nullptr;
    std::unique_ptr<LibraryCommands> m_library;
    DataFileWatcher *m_watch = nullptr;
    QTimer *m_reload = nullptr; // runs a scheduled reload
    DesktopAccess *m_desktop = nullptr;
    TeamLibraryLink *m_team = nullptr;
    std::unique_ptr<TeamTabs> m_teamTabs;
};

} // namespace mainwin
