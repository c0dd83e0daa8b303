#include "mainwin/commands.h"

#include "dialogs/aboutdialog.h"
#include "dialogs/categorydialog.h"
#include "dialogs/snippeteditor.h"
#include "help/guidewindow.h"
#include "mainwin/commandmenu.h"
#include "mainwin/desktopaccess.h"
#include "mainwin/editcommands.h"
#include "mainwin/itemview.h"
#include "mainwin/librarybackups.h"
#include "mainwin/librarycommands.h"
#include "mainwin/mainwindow.h"
#include "mainwin/reorder.h"
#include "mainwin/tabbar.h"
#include "mainwin/teamcopy.h"
#include "mainwin/teamlibrarylink.h"
#include "store/categorychanges.h"
#include "store/snippets.h"

namespace mainwin {

using dialogs::CategoryCommand;
using dialogs::SnippetCommand;

QString categoryLimitMessage()
{
    return QStringLiteral("目前只支持255个分类，你已经创建了255个分类了。");
}

MenuCommands::MenuCommands(MainWindow &window) : w(window) {}

void MenuCommands::choose(MenuItem item)
{
    // Hidden before the command runs, so the menu isn't left standing behind a dialog. The second
    // call covers a menu opened while the command was running.
    w.hideMenu();
    if (run(item)) {
        w.hideMenu();
        w.items().hidePictureNotice();
    }
}

bool MenuCommands::run(MenuItem item)
{
    ReorderMode &reorder = w.reorder();
    switch (item) {
    case MenuItem::About: {
        dialogs::AboutDialog about(w);
        w.runDialog(about);
        return true;
    }
    case MenuItem::UserGuide:
        showGuide();
        return true;
    case MenuItem::TogglePreview:
        if (reorder.mode() == ReorderMode::Mode::Categories)
            return false;
        togglePreview();
        return true;
    case MenuItem::MoveCategoryLeft:
        moveCategory(-1);
        return true;
    case MenuItem::MoveCategoryRight:
        moveCategory(+1);
        return true;
    case MenuItem::AddCategory:
        if (w.state().categoryCount >= w.state().categoryLimit) {
            w.showMessage(categoryLimitMessage());
            return false;
        }
        editCategory(CategoryCommand::Add);
        return true;
    case MenuItem::RenameCategory:
        editCategory(CategoryCommand::Rename);
        return true;
    case MenuItem::DeleteCategory:
        editCategory(CategoryCommand::Delete);
        return true;
    case MenuItem::ReorderCategories:
        if (reorder.mode() == ReorderMode::Mode::Categories) {
            reorder.leave();
            return false;
        }
        reorder.enterCategoryMode();
        return true;
    case MenuItem::MoveSnippetUp:
        reorder.moveUp();
        return true;
    case MenuItem::MoveSnippetDown:
        reorder.moveDown();
        return true;
    case MenuItem::AddSnippet:
        editSnippet(SnippetCommand::Add);
        return true;
    case MenuItem::EditSnippet:
        editSnippet(SnippetCommand::Edit);
        return true;
    case MenuItem::DeleteSnippet:
        reorder.deleteSelected();
        return true;
    case MenuItem::ReorderSnippets:
        // The menu offers this item during the snippet reorder mode as the
        // mode's way out, as it offers "调整分类顺序" during the category mode.
        if (reorder.mode() == ReorderMode::Mode::Snippets)
            reorder.leave();
        else
            reorder.enterSnippetMode();
        return true;
    case MenuItem::RestoreBackup:
        w.libraryCommands().restoreBackup();
        return true;
    case MenuItem::ExportLibrary:
        w.libraryCommands().exportLibrary();
        return true;
    case MenuItem::ImportLibrary:
        w.libraryCommands().importLibrary();
        return true;
    case MenuItem::DesktopSettings:
        w.desktop().editSettings();
        return true;
    case MenuItem::CopyToPersonal:
        copyToPersonal(w.items(), w.teamTabs(), w.state(), w.categoryNames(), w.library(), w,
                       [this](const QString &text) { w.showNotice(text); });
        return true;
    case MenuItem::TeamLibrary:
        w.teamLibrary().editSubscription();
        return true;
    }
    return true;
}

void MenuCommands::togglePreview()
{
    // The item view holds the setting; the menu reads it for its check mark the next time it
    // opens.
    w.items().setPreviewShown(!w.items().previewShown());
}

void MenuCommands::moveCategory(int d)
{
    MainWindowState &state = w.state();
    // Swaps category k with its neighbour j, where d is -1 or +1. Moving category 1 left gives j =
    // 0, the Help tab, and moving the last one right gives j above categoryCount; both return with
    // nothing changed.
    const int k = state.menuTab, j = k + d;
    if (k < 1 || k > state.categoryCount || j < 1 || j > state.categoryCount)
        return;
    // The pair's left and right tab, whichever way the move goes: k = 3 with d = -1 gives j = 2, a
    // = 2 and b = 3.
    const int a = qMin(k, j), b = a + 1;
    // Names and sections change in both files or in neither; after a failed
    // write the tabs stay as they are.
    if (!w.backups().beforeRewrite() || !store::exchangeCategories(w.setPath(), w.kjPath(), k, j))
        return;
    // Both captions are read before either is set, or both tabs would end up with the same one.
    // Tab b is placed after that, from the width tab a has by then: a left of 100 and a width of
    // 60 put b at 165.
    const QString captionK = w.tabs().caption(k), captionJ = w.tabs().caption(j);
    w.tabs().setCaption(k, captionJ);
    w.tabs().setCaption(j, captionK);
    // Only the pair's second tab moves; the bar is not laid out again.
    w.tabs().setTabLeft(b, w.tabs().tabLeft(a) + w.tabs().tabWidth(a) + 5);
    const int current = state.currentCategory;
    if (current + d >= 1 && current + d <= state.categoryCount)
        w.tabs().setSelectedLook(current + d, true);
    if (current >= 1 && current <= state.categoryCount)
        w.tabs().setSelectedLook(current, false);
    state.currentCategory = current + d;
}

void MenuCommands::editCategory(CategoryCommand command)
{
    // A rename or a deletion preselects the tab the menu was last opened on.
    dialogs::CategoryDialog dialog(w,
                                   {command, w.categoryNames(), command == CategoryCommand::Add ? 0 : w.state().menuTab,
                                    [this](int number) { return w.replyCount(number); }});
    if (const std::optional<dialogs::CategoryEdit> edit = dialog.ask())
        w.edits().queue(*edit);
}

void MenuCommands::editSnippet(SnippetCommand command)
{
    const QString preview = w.items().previewText();
    dialogs::SnippetEditor dialog(
        w, w.picturePicker(),
        {command, preview, store::isPictureSnippet(preview), w.items().previewImage(), w.dataDir()});
    if (const std::optional<dialogs::SnippetEdit> edit = dialog.ask())
        w.edits().queue(*edit);
}

void MenuCommands::showGuide()
{
    // Created at the first request and kept. The guide window turns off deletion on close, so
    // closing it only hides it and the pointer stays good for the next request; as a child of the
    // main window it is deleted with it.
    if (!m_guide)
        m_guide = new help::GuideWindow(*w.platform().window, &w);
    m_guide->showBeside(&w);
}

} // namespace mainwin
