#include "mainwin/editcommands.h"

#include "mainwin/disksync.h"
#include "mainwin/itemview.h"
#include "mainwin/mainwindow.h"
#include "mainwin/reorder.h"
#include "mainwin/tabbar.h"
#include "mainwin/undoline.h"
#include "store/categorychanges.h"
#include "store/profile.h"
#include "store/settings.h"
#include "store/snippets.h"

#include <QTimer>

namespace mainwin {

using dialogs::CategoryCommand;
using dialogs::SnippetCommand;

namespace {

// How soon a command that waits for another to be applied looks again.
constexpr int kBusyRetryMs = 10;

} // namespace

EditCommands::EditCommands(MainWindow &window) : QObject(&window), w(window) {}

void EditCommands::queue(EditCommand command)
{
    m_queue.push_back(std::move(command));
    QTimer::singleShot(0, this, &EditCommands::applyQueued);
}

bool EditCommands::busy() const
{
    return m_running || !m_queue.empty();
}

void EditCommands::apply(const EditCommand &command)
{
    if (m_running) {
        queue(command);
        return;
    }
    m_running = true;
    std::visit([this](const auto &c) { run(c); }, command);
    m_running = false;
}

void EditCommands::applyQueued()
{
    if (m_queue.empty())
        return;
    if (m_running) {
        // Never while another is being applied: once that one is done.
        QTimer::singleShot(kBusyRetryMs, this, &EditCommands::applyQueued);
        return;
    }
    const EditCommand command = std::move(m_queue.front());
    m_queue.pop_front();
    apply(command);
    if (!m_queue.empty())
        QTimer::singleShot(0, this, &EditCommands::applyQueued);
}

void EditCommands::run(const dialogs::CategoryEdit &edit)
{
    const QString &name = edit.name;
    const int k = edit.category;
    MainWindowState &state = w.state();
    switch (edit.command) {
    case CategoryCommand::Rename:
        if (k >= 1 && k <= state.categoryCount) {
            w.tabs().setCaption(k, name);
            store::writeValue(w.setPath(), store::kSettingsSection, store::categoryNameKey(k), name);
            w.tabs().layoutTabs();
        }
        break;
    case CategoryCommand::Delete:
        if (k >= 1 && k <= state.categoryCount)
            deleteCategory(w, k);
        break;
    case CategoryCommand::Add: {
        // The new number follows the count in the file, which another
        // program may have changed since the tabs were made.
        const int stored = store::readCategoryCountChecked(w.setPath()).count;
        if (stored < state.categoryLimit) {
            const int n = stored + 1;
            // The name before the count, in one write.
            store::writeValues(w.setPath(), store::kSettingsSection,
                               {{store::categoryNameKey(n), name}, {store::kCategoryCountKey, QString::number(n)}});
            w.disk().syncTabs(); // the tabs as the file has them now
            if (n == 1)
                w.tabs().markSelected(1);
            w.tabs().click(state.currentCategory);
        }
        break;
    }
    }
}

void EditCommands::run(const dialogs::SnippetEdit &edit)
{
    const SnippetCommand command = edit.command;
    const QString content = edit.picture.isEmpty() ? edit.content : store::pictureSnippet(edit.picture);
    // The preview shows what is stored, and keeps it.
    w.items().setPreviewText(content);
    const QString category = QString::number(w.state().currentCategory);
    const QString entry = store::listDisplayString(content);
    const QString stored = store::isPictureSnippet(content) ? content : store::toStoredForm(content);
    if (!content.isEmpty() && command == SnippetCommand::Add) {
        // The next key after the category's snippets in the file, which
        // another program may have added to since the list was filled.
        const int m = int(store::readCategoryItems(w.kjPath(), w.state().currentCategory).size()) + 1;
        const bool written = store::writeValue(w.kjPath(), category, QString::number(m), stored);
        w.disk().syncList(written ? m - 1 : -1);
        w.disk().syncPreview();
    } else if (!content.isEmpty() && command == SnippetCommand::Edit) {
        const int i = w.items().currentRow();
        if (i >= 0) {
            w.items().setEntryText(i, entry);
            store::writeValue(w.kjPath(), category, QString::number(i + 1), stored);
        }
    }
    w.items().showPreview();
}

void EditCommands::run(SnippetDeletion)
{
    ItemView &items = w.items();
    const int i = items.currentRow();
    if (items.entryCount() == 0 || i < 0)
        return;
    const int k = w.state().currentCategory;
    const int n = int(store::readCategoryItems(w.kjPath(), k).size()); // as the file has them now
    // Later snippets move down one key, whole, in one write; an absent key
    // (not a stored "没有数据") ends the shift.
    QList<store::KeyValue> entries;
    int j = i + 2;
    for (const std::optional<QString> &v : store::readItemRange(w.kjPath(), k, j, n - 1)) {
        if (!v)
            break;
        entries.append({QString::number(j - 1), *v});
        ++j;
    }
    entries.append({QString::number(j - 1), QString()});
    if (!w.undoLine().prepare(undoNameOfSnippet(items.entryText(i))))
        return;
    w.undoLine().deletionDone(store::writeValues(w.kjPath(), QString::number(k), entries));
    items.removeEntry(i);
}

void EditCommands::run(CategoryDeletion)
{
    const int selected = w.reorder().selectedCategoryRow();
    if (selected >= 0 && selected + 1 <= w.state().categoryCount)
        deleteCategory(w, selected + 1);
}

void deleteCategory(MainWindow &w, int n)
{
    MainWindowState &state = w.state();
    const int count = state.categoryCount;
    // Names and count in set.ini, section n and the later sections in
    // kj.ini: both files or neither, from the count and the names the file
    // holds now (another program may have changed them since the tabs were
    // made). After a failed write nothing changes here; the window then
    // reloads what is on disk.
    const int storedCount = store::readCategoryCountChecked(w.setPath()).count;
    if (n > storedCount || !w.undoLine().prepare(w.tabs().caption(n)))
        return;
    const bool deleted = store::deleteCategory(w.setPath(), w.kjPath(), n, storedCount);
    w.undoLine().deletionDone(deleted);
    if (!deleted)
        return;
    // Captions move down one place.
    for (int i = n; i <= count - 1; ++i)
        w.tabs().setCaption(i, w.tabs().caption(i + 1));
    w.tabs().removeLastTab();
    state.categoryCount = count - 1;

    const bool categoryMode = w.reorder().mode() == ReorderMode::Mode::Categories;
    if (categoryMode)
        w.reorder().removeSelectedCategoryRow();
    w.tabs().layoutTabs();
    if (categoryMode && w.reorder().selectedCategoryRow() >= 0)
        w.tabs().markSelected(w.reorder().selectedCategoryRow() + 1);
    if (state.currentCategory > state.categoryCount && state.categoryCount >= 1)
        --state.currentCategory;
    if (state.categoryCount >= 1) {
        w.tabs().click(state.currentCategory);
    } else {
        w.items().showNoCategory();
    }
    w.reorder().layoutColumn();
}

} // namespace mainwin
