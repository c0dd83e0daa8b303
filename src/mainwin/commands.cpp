#include "mainwin/commands.h"

#include "dialogs/aboutdialog.h"
#include "dialogs/categorydialog.h"
#include "dialogs/pendingcommands.h"
#include "dialogs/picturepicker.h"
#include "dialogs/snippeteditor.h"
#include "mainwin/commandmenu.h"
#include "mainwin/form1.h"
#include "mainwin/itemview.h"
#include "mainwin/layout.h"
#include "mainwin/reorder.h"
#include "mainwin/tabbar.h"
#include "store/categorychanges.h"
#include "store/profile.h"
#include "store/settings.h"
#include "store/snippets.h"
#include "widgets/gradientbutton.h"
#include "widgets/picturebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mainwin {

QString categoryLimitMessage()
{
    return QStringLiteral("目前只支持255个分类，你已经创建了255个分类了。");
}

MenuCommands::MenuCommands(Form1 &window) : w(window)
{
    QObject::connect(w.menu().zqButtons_H2, &GradientButtonGroup::clicked, &w,
                     [this](int i) { zqButtons_H2_Click(i); });
}

void MenuCommands::zqButtons_H2_Click(int i)
{
    w.hideMenu();
    if (run(i)) {
        w.hideMenu();
        w.items().hideMissingNotice();
    }
}

bool MenuCommands::run(int i)
{
    ReorderMode &reorder = w.reorder();
    switch (i) {
    case 0: {
        dialogs::AboutDialog about(w);
        w.runDialog(about);
        return true;
    }
    case 1: {
        const QString help = helpFilePath();
        if (!help.isEmpty())
            w.platform().shell->openDocument(help);
        return true;
    }
    case 2:
        if (reorder.categoryMode())
            return false;
        togglePreview();
        return true;
    case 3:
        moveCategory(-1);
        return true;
    case 4:
        moveCategory(+1);
        return true;
    case 5:
        if (w.state().categoryCount >= w.state().categoryLimit) {
            w.showMessage(categoryLimitMessage());
            return false;
        }
        addCategory();
        return true;
    case 6:
        editCategory(QStringLiteral("edit"));
        return true;
    case 7:
        editCategory(QStringLiteral("del"));
        return true;
    case 8:
        if (reorder.categoryMode()) {
            reorder.Command4_Click();
            return false;
        }
        reorder.enterCategoryMode();
        return true;
    case 9:
        reorder.Command1_Click();
        return true;
    case 10:
        reorder.Command2_Click();
        return true;
    case 11:
        editSnippet(QStringLiteral("add"));
        return true;
    case 12:
        editSnippet(QStringLiteral("edit"));
        return true;
    case 13:
        reorder.Command3_Click();
        return true;
    case 14:
        // The menu offers this item during the snippet reorder mode as the
        // mode's way out, as it offers item 8 during the category mode.
        if (reorder.snippetMode())
            reorder.Command4_Click();
        else
            reorder.enterSnippetMode();
        return true;
    default:
        return true;
    }
}

void MenuCommands::togglePreview()
{
    Form1State &state = w.state();
    ItemView &v = w.items();
    state.previewShown = !state.previewShown;
    if (!state.previewShown) {
        v.list1.height = w.clientHeight() - v.list1.top;
    } else {
        v.splitWithPreview();
        v.text1.width = v.list1.width;
    }
    v.image2 = v.text1;
    const bool picture = store::isPictureSnippet(v.previewText());
    w.Image2->setVisible(state.previewShown && picture);
    w.Text1->setVisible(state.previewShown && !picture);
    v.apply();
}

void MenuCommands::moveCategory(int d)
{
    Form1State &state = w.state();
    const int k = state.menuTab, j = k + d;
    if (k < 1 || k > state.categoryCount || j < 1 || j > state.categoryCount)
        return;
    const int a = qMin(k, j), b = a + 1;
    // Names and sections change in both files or in neither; after a failed
    // write the tabs stay as they are.
    if (!store::exchangeCategories(w.setPath(), w.kjPath(), k, j))
        return;
    const QString captionK = w.tabs().caption(k), captionJ = w.tabs().caption(j);
    w.tabs().setCaption(k, captionJ);
    w.tabs().setCaption(j, captionK);
    // Only the pair's second tab moves; the bar is not laid out again.
    w.tabs().setTabLeft(b, w.tabs().tabLeft(a) + w.tabs().tabWidth(a) + 5);
    const int current = state.currentCategory;
    if (current + d >= 1 && current + d <= state.categoryCount)
        w.zqButtons_H1->at(current + d)->setLook(ButtonLook::Selected);
    if (current >= 1 && current <= state.categoryCount)
        w.zqButtons_H1->at(current)->setLook(ButtonLook::Normal);
    state.currentCategory = current + d;
}

void MenuCommands::addCategory()
{
    w.pending().Timer0Tag = QStringLiteral("add");
    dialogs::CategoryDialog dialog(w);
    w.runDialog(dialog);
}

void MenuCommands::editCategory(const QString &verb)
{
    const QString tab = QString::number(w.state().menuTab);
    w.zqButtons_H1->at(0)->setTag(tab);
    w.pending().helpTabTag = tab;
    w.pending().Timer0Tag = verb;
    dialogs::CategoryDialog dialog(w);
    w.runDialog(dialog);
}

void MenuCommands::editSnippet(const QString &verb)
{
    w.pending().Timer1Tag = verb;
    dialogs::SnippetEditor dialog(w, w.picturePicker());
    w.runDialog(dialog);
}

QString MenuCommands::helpFilePath() const
{
    const QString appDir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {
        QDir(w.dataDir()).filePath(QStringLiteral("help.rtf")),
        QDir(appDir).filePath(QStringLiteral("help.rtf")),
        QDir(appDir).filePath(QStringLiteral("../share/velmora/help.rtf")),
    };
    for (const QString &path : candidates)
        if (QFileInfo(path).isFile())
            return QFileInfo(path).absoluteFilePath();
    return QString();
}

} // namespace mainwin
