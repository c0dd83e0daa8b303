#include "mainwin/editcommands.h"

#include "mainwin/disksync.h"
#include "mainwin/itemview.h"
#include "mainwin/reorder.h"
#include "mainwin/tabbar.h"
#include "mainwin/undoline.h"
#include "send/picturesaver.h"
#include "store/categorychanges.h"
#include "store/library.h"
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

EditCommands::EditCommands(MainWindowState &state, const store::Library &files, TabBar &tabs, ItemView &items,
                           ReorderMode &reorder, UndoLine &undo, DiskSync &disk, std::function<void(int)> showCategory,
                           QObject *parent)
    : QObject(parent), m_state(state), m_files(files), m_tabs(tabs), m_items(items), m_reorder(reorder), m_undo(undo),
      m_disk(disk), m_showCategory(std::move(showCategory))
{
}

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
    MainWindowState &state = m_state;
    switch (edit.command) {
    case CategoryCommand::Rename:
        if (k >= 1 && k <= state.categoryCount) {
            m_tabs.setCaption(k, name);
            store::writeValue(m_files.settingsFile(), store::kSettingsSection, store::categoryNameKey(k), name);
            m_tabs.layoutTabs();
        }
        break;
    case CategoryCommand::Delete:
        if (k >= 1 && k <= state.categoryCount)
            deleteCategory(k);
        break;
    case CategoryCommand::Add: {
        // The new number follows the count in the file, which another
        // program may have changed since the tabs were made.
        const int stored = store::readCategoryCountChecked(m_files.settingsFile()).count;
        if (stored < state.categoryLimit) {
            const int n = stored + 1;
            // The name before the count, in one write.
            store::writeValues(m_files.settingsFile(), store::kSettingsSection,
                               {{store::categoryNameKey(n), name}, {store::kCategoryCountKey, QString::number(n)}});
            m_disk.syncTabs(); // the tabs as the file has them now
            if (n == 1)
                m_tabs.markSelected(1);
            m_showCategory(state.currentCategory);
        }
        break;
    }
    }
}

void EditCommands::run(const dialogs::SnippetEdit &edit)
{
    const SnippetCommand command = edit.command;
    // The pictures from the clipboard go to their files first: a snippet is
    // never stored naming a picture that isn't there.
    for (const dialogs::NewPicture &picture : edit.newPictures) {
        QString error;
        if (!send::savePicturePng(picture.path, picture.image, error)) {
            emit notice(QStringLiteral("图片未保存，内容未存入：%1").arg(error));
            return;
        }
    }
    const QString content = edit.picture.isEmpty() ? edit.content : store::pictureSnippet(edit.picture);
    // The preview shows what is stored, and keeps it.
    m_items.setPreviewText(content);
    const QString category = QString::number(m_state.currentCategory);
    const QString entry = store::listDisplayString(content);
    const QString stored = store::isPictureSnippet(content) ? content : store::toStoredForm(content);
    if (!content.isEmpty() && command == SnippetCommand::Add) {
        // The next key after the category's snippets in the file, which
        // another program may have added to since the list was filled.
        const int m = int(store::readCategoryItems(m_files.snippetFile(), m_state.currentCategory).size()) + 1;
        const bool written = store::writeValue(m_files.snippetFile(), category, QString::number(m), stored);
        m_disk.syncList(written ? m - 1 : -1);
        m_disk.syncPreview();
    } else if (!content.isEmpty() && command == SnippetCommand::Edit) {
        const int i = m_items.currentRow();
        if (i >= 0) {
            m_items.setEntryText(i, entry);
            store::writeValue(m_files.snippetFile(), category, QString::number(i + 1), stored);
        }
    }
    m_items.showPreview();
}

void EditCommands::run(SnippetDeletion)
{
    ItemView &items = m_items;
    const int i = items.currentRow();
    if (items.entryCount() == 0 || i < 0)
        return;
    const int k = m_state.currentCategory;
    const int n = int(store::readCategoryItems(m_files.snippetFile(), k).size()); // as the file has them now
    // Later snippets move down one key, whole, in one write; an absent key
    // (not a stored "没有数据") ends the shift.
    QList<store::KeyValue> entries;
    int j = i + 2;
    for (const std::optional<QString> &v : store::readItemRange(m_files.snippetFile(), k, j, n - 1)) {
        if (!v)
            break;
        entries.append({QString::number(j - 1), *v});
        ++j;
    }
    entries.append({QString::number(j - 1), QString()});
    if (!m_undo.prepare(undoNameOfSnippet(items.entryText(i))))
        return;
    m_undo.deletionDone(store::writeValues(m_files.snippetFile(), QString::number(k), entries));
    items.removeEntry(i);
}

void EditCommands::run(CategoryDeletion)
{
    const int selected = m_reorder.selectedCategoryRow();
    if (selected >= 0 && selected + 1 <= m_state.categoryCount)
        deleteCategory(selected + 1);
}

void EditCommands::deleteCategory(int n)
{
    MainWindowState &state = m_state;
    const int count = state.categoryCount;
    // Names and count in set.ini, section n and the later sections in
    // kj.ini: both files or neither, from the count and the names the file
    // holds now (another program may have changed them since the tabs were
    // made). After a failed write nothing changes here; the window then
    // reloads what is on disk.
    const int storedCount = store::readCategoryCountChecked(m_files.settingsFile()).count;
    if (n > storedCount || !m_undo.prepare(m_tabs.caption(n)))
        return;
    const bool deleted = store::deleteCategory(m_files.settingsFile(), m_files.snippetFile(), n, storedCount);
    m_undo.deletionDone(deleted);
    if (!deleted)
        return;
    // Captions move down one place.
    for (int i = n; i <= count - 1; ++i)
        m_tabs.setCaption(i, m_tabs.caption(i + 1));
    m_tabs.removeLastTab();
    state.categoryCount = count - 1;

    const bool categoryMode = m_reorder.mode() == ReorderMode::Mode::Categories;
    if (categoryMode)
        m_reorder.removeSelectedCategoryRow();
    m_tabs.layoutTabs();
    if (categoryMode && m_reorder.selectedCategoryRow() >= 0)
        m_tabs.markSelected(m_reorder.selectedCategoryRow() + 1);
    if (state.currentCategory > state.categoryCount && state.categoryCount >= 1)
        --state.currentCategory;
    if (state.categoryCount >= 1) {
        m_showCategory(state.currentCategory);
    } else {
        m_items.showNoCategory();
    }
    m_reorder.layoutColumn();
}

} // namespace mainwin
