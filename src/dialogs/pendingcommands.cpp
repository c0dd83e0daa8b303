#include "dialogs/pendingcommands.h"

#include "categorychanges.h"
#include "disksync.h"
#include "itemview.h"
#include "mainwindow.h"
#include "picturebox.h"
#include "profile.h"
#include "reorder.h"
#include "settings.h"
#include "snippets.h"
#include "tabbar.h"
#include "undoline.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

using mainwin::MainWindow;

namespace dialogs {
namespace {

QTimer *oneShot(QObject *parent, int ms)
{
    auto *timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setInterval(ms);
    return timer;
}

// Guards a command against being applied while another one runs.
class RunGuard
{
public:
    explicit RunGuard(bool &flag) : m_flag(flag), m_entered(!flag) { m_flag = true; }
    ~RunGuard()
    {
        if (m_entered)
            m_flag = false;
    }
    bool entered() const { return m_entered; }

private:
    bool &m_flag;
    bool m_entered;
};

// Removes entry `row` of a list and leaves no entry current, without
// raising the list's Click handler. Removing the current entry would make a
// neighbour current (and raise Click) while the entry is still listed, and
// the selection made afterwards would then change nothing.
void removeEntryQuietly(QListWidget *list, int row)
{
    const QSignalBlocker blocker(list);
    delete list->takeItem(row);
    list->setCurrentRow(-1);
}

} // namespace

PendingCommands::PendingCommands(MainWindow &window) : QObject(&window), w(window)
{
    categoryCommandTimer = oneShot(this, 66);
    snippetCommandTimer = oneShot(this, 11);
    snippetDeletionTimer = oneShot(this, 111);
    categoryDeletionTimer = oneShot(this, 111);
    connect(categoryCommandTimer, &QTimer::timeout, this, &PendingCommands::applyCategoryCommand);
    connect(snippetCommandTimer, &QTimer::timeout, this, &PendingCommands::applySnippetCommand);
    connect(snippetDeletionTimer, &QTimer::timeout, this, &PendingCommands::deleteSelectedSnippet);
    connect(categoryDeletionTimer, &QTimer::timeout, this, &PendingCommands::deleteSelectedCategory);
}

void PendingCommands::enable(PendingTimer timer)
{
    switch (timer) {
    case PendingTimer::CategoryCommand:
        categoryCommandTimer->start();
        break;
    case PendingTimer::SnippetCommand:
        snippetCommandTimer->start();
        break;
    case PendingTimer::SnippetDeletion:
        snippetDeletionTimer->start();
        break;
    case PendingTimer::CategoryDeletion:
        categoryDeletionTimer->start();
        break;
    }
}

bool PendingCommands::busy() const
{
    return m_running || categoryCommandTimer->isActive() || snippetCommandTimer->isActive() ||
           snippetDeletionTimer->isActive() || categoryDeletionTimer->isActive();
}

void PendingCommands::applyCategoryCommand()
{
    categoryCommandTimer->stop();
    RunGuard guard(m_running);
    if (!guard.entered()) {
        categoryCommandTimer->start(); // try again once the running command is done
        return;
    }
    const QString verb = handover.categoryCommand, name = handover.categoryName;
    const int k = handover.categoryNumber.trimmed().toInt();
    mainwin::MainWindowState &state = w.state();
    if (verb == QLatin1String("edit")) {
        if (k >= 1 && k <= state.categoryCount) {
            w.tabs().setCaption(k, name);
            WriteINI(store::kSettingsSection, QStringLiteral("h%1").arg(k), name, w.setPath());
            w.tabs().layoutTabs();
        }
    } else if (verb == QLatin1String("del")) {
        if (k >= 1 && k <= state.categoryCount)
            deleteCategory(w, k);
    } else if (verb == QLatin1String("add")) {
        // The new number follows the count in the file, which another
        // program may have changed since the tabs were made.
        const int stored = store::readCategoryCountChecked(w.setPath()).count;
        if (stored < state.categoryLimit) {
            const int n = stored + 1;
            // The name before the count, in one write.
            WriteINIEntries(store::kSettingsSection,
                            {{QStringLiteral("h%1").arg(n), name}, {QStringLiteral("sun"), QString::number(n)}},
                            w.setPath());
            w.disk().syncTabs(); // the tabs as the file has them now
            if (n == 1)
                w.tabs().markSelected(1);
            w.tabs().click(state.currentCategory);
        }
    }
    handover.categoryName.clear();
    handover.categoryNumber.clear();
    handover.categoryCommand.clear();
}

void PendingCommands::applySnippetCommand()
{
    snippetCommandTimer->stop();
    RunGuard guard(m_running);
    if (!guard.entered()) {
        snippetCommandTimer->start();
        return;
    }
    const QString verb = handover.snippetCommand;
    const QString content = w.items().previewText();
    const QString category = QString::number(w.state().currentCategory);
    const QString entry = store::listDisplayString(content);
    const QString stored = store::isPictureSnippet(content) ? content : store::toStoredForm(content);
    if (!content.isEmpty() && verb == QLatin1String("add")) {
        // The next key after the category's snippets in the file, which
        // another program may have added to since the list was filled.
        const int m = int(store::readCategoryItems(w.kjPath(), w.state().currentCategory).size()) + 1;
        const bool written = WriteINI(category, QString::number(m), stored, w.kjPath()) == QLatin1String("1");
        w.disk().syncList(written ? m - 1 : -1);
        w.disk().syncPreview();
    } else if (!content.isEmpty() && verb == QLatin1String("edit")) {
        const int i = w.itemList->currentRow();
        if (i >= 0) {
            w.itemList->item(i)->setText(entry);
            WriteINI(category, QString::number(i + 1), stored, w.kjPath());
        }
    }
    w.items().showPreview();
    handover.snippetCommand.clear();
}

void PendingCommands::deleteSelectedSnippet()
{
    snippetDeletionTimer->stop();
    RunGuard guard(m_running);
    if (!guard.entered()) {
        snippetDeletionTimer->start();
        return;
    }
    const int i = w.itemList->currentRow();
    if (w.itemList->count() == 0 || i < 0)
        return;
    const int k = w.state().currentCategory;
    const int n = int(store::readCategoryItems(w.kjPath(), k).size()); // as the file has them now
    // Later snippets move down one key, whole, in one write; an absent key
    // (not a stored "没有数据") ends the shift.
    QList<QPair<QString, QString>> entries;
    int j = i + 2;
    for (const std::optional<QString> &v : store::readItemRange(w.kjPath(), k, j, n - 1)) {
        if (!v)
            break;
        entries.append({QString::number(j - 1), *v});
        ++j;
    }
    entries.append({QString::number(j - 1), QString()});
    if (!w.undoLine->prepare(mainwin::undoNameOfSnippet(w.itemList->item(i)->text())))
        return;
    w.undoLine->deletionDone(WriteINIEntries(QString::number(k), entries, w.kjPath()));
    const int p = i - 1;
    removeEntryQuietly(w.itemList, i);
    if (p > 0 && p <= w.itemList->count())
        w.itemList->setCurrentRow(p);
    else if (w.itemList->count() > 0)
        w.itemList->setCurrentRow(0);
}

void PendingCommands::deleteSelectedCategory()
{
    categoryDeletionTimer->stop();
    RunGuard guard(m_running);
    if (!guard.entered()) {
        categoryDeletionTimer->start();
        return;
    }
    const int selected = w.categoryOrderList->currentRow();
    if (selected >= 0 && selected + 1 <= w.state().categoryCount)
        deleteCategory(w, selected + 1);
}

void deleteCategory(MainWindow &w, int n)
{
    mainwin::MainWindowState &state = w.state();
    const int count = state.categoryCount;
    // Names and count in set.ini, section n and the later sections in
    // kj.ini: both files or neither, from the count and the names the file
    // holds now (another program may have changed them since the tabs were
    // made). After a failed write nothing changes here; the window then
    // reloads what is on disk.
    const int storedCount = store::readCategoryCountChecked(w.setPath()).count;
    if (n > storedCount || !w.undoLine->prepare(w.tabs().caption(n)))
        return;
    const bool deleted = store::deleteCategory(w.setPath(), w.kjPath(), n, storedCount);
    w.undoLine->deletionDone(deleted);
    if (!deleted)
        return;
    // Captions move down one place.
    for (int i = n; i <= count - 1; ++i)
        w.tabs().setCaption(i, w.tabs().caption(i + 1));
    w.tabs().removeLastTab();
    state.categoryCount = count - 1;

    const bool categoryMode = !w.categoryOrderList->isHidden();
    if (categoryMode) {
        const int selected = w.categoryOrderList->currentRow(), p = selected - 1;
        removeEntryQuietly(w.categoryOrderList, selected);
        if (p > 0 && p <= w.categoryOrderList->count())
            w.categoryOrderList->setCurrentRow(p);
        else if (w.categoryOrderList->count() > 0)
            w.categoryOrderList->setCurrentRow(0);
    }
    w.tabs().layoutTabs();
    if (categoryMode && w.categoryOrderList->count() > 0)
        w.tabs().markSelected(w.categoryOrderList->currentRow() + 1);
    if (state.currentCategory > state.categoryCount && state.categoryCount >= 1)
        --state.currentCategory;
    if (state.categoryCount >= 1) {
        w.tabs().click(state.currentCategory);
    } else {
        w.itemList->clear();
        w.items().setPreviewText(QString());
        w.previewPictureBox->setImage(QImage());
    }
    w.reorder().layoutColumn();
}

} // namespace dialogs
