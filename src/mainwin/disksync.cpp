#include "mainwin/disksync.h"

#include "mainwin/itemview.h"
#include "mainwin/reorder.h"
#include "mainwin/tabbar.h"
#include "mainwin/teamtabs.h"
#include "store/filecommit.h"
#include "store/library.h"
#include "store/profilefile.h"
#include "store/settings.h"
#include "store/snippets.h"

#include <QFileInfo>

namespace mainwin {

DiskSync::DiskSync(MainWindowState &state, const store::Library &files, TabBar &tabs, ItemView &items,
                   ReorderMode &reorder, TeamTabs &team, std::function<void(int)> showTeamCategory)
    : m_state(state), m_files(files), m_tabs(tabs), m_items(items), m_reorder(reorder), m_team(team),
      m_showTeamCategory(std::move(showTeamCategory))
{
}

void DiskSync::reload()
{
    // Another program's change of both files, cut short by a crash, is
    // finished or rolled back before the window reads them.
    store::recoverInterruptedCommit(m_files.dataDir());
    // A team category shown stays: the personal files are not what it shows.
    if (const int team = m_team.shownCategory(); team > 0) {
        if (syncTabs())
            m_showTeamCategory(team);
        emit reloaded();
        return;
    }
    syncTabs();
    syncList();
    syncPreview();
    emit reloaded();
}

bool DiskSync::syncTabs()
{
    const store::CategoryCount count = store::readCategoryCountChecked(m_files.settingsFile());
    const QStringList names = store::readCategoryNames(m_files.settingsFile(), count.count);
    MainWindowState &state = m_state;
    QStringList shown;
    for (int n = 1; n <= state.categoryCount; ++n)
        shown << m_tabs.caption(n);
    if (names == shown)
        return false;

    while (state.categoryCount > names.size()) {
        m_tabs.removeLastTab();
        --state.categoryCount;
    }
    for (int n = 1; n <= names.size(); ++n) {
        if (n > state.categoryCount) {
            m_tabs.addTab(names[n - 1]);
            ++state.categoryCount;
        } else if (m_tabs.caption(n) != names[n - 1]) {
            m_tabs.setCaption(n, names[n - 1]);
        }
    }
    if (state.currentCategory > state.categoryCount)
        state.currentCategory = qMax(1, state.categoryCount);
    m_tabs.layoutTabs();
    m_tabs.markSelected(state.currentCategory);
    if (m_reorder.mode() == ReorderMode::Mode::Categories)
        m_reorder.showCategoryNames(names, state.categoryCount > 0 ? state.currentCategory - 1 : -1);
    return true;
}

void DiskSync::syncList(int selectRow)
{
    const int category = m_state.currentCategory;
    store::CategoryEntries loaded = store::loadCategoryEntries(m_files.snippetFile(), category);
    std::vector<int> lines;
    if (m_state.categoryCount >= 1 && category <= m_state.categoryCount)
        lines = std::move(loaded.lines);
    QStringList items, entries;
    for (int line : lines) {
        items << loaded.doc->value(line);
        entries << store::listDisplayString(items.back());
    }
    ItemView &view = m_items;
    const int oldRow = view.currentRow();
    if (entries == view.entries() && (selectRow < 0 || selectRow == oldRow)) {
        // Nothing changes on screen, but the list reads from the section as
        // loaded now, so the copy loaded before doesn't stay in memory.
        view.setEntryLinesQuietly(std::move(loaded.doc), std::move(lines), entries, oldRow);
        return;
    }

    int row = selectRow;
    if (row < 0 && oldRow >= 0) {
        // The entry shown in the preview, wherever it is now; else the same
        // row, or the last one.
        const QString shown = view.previewText();
        for (int i = 0; i < items.size() && row < 0; ++i)
            if (store::toMemoryForm(items[i]) == shown)
                row = i;
        if (row < 0)
            row = qMin(oldRow, int(items.size()) - 1);
    }
    if (row < 0 && !items.isEmpty())
        row = 0;
    if (row >= items.size())
        row = int(items.size()) - 1;
    view.setEntryLinesQuietly(std::move(loaded.doc), std::move(lines), entries, row);
}

void DiskSync::syncPreview()
{
    if (m_reorder.mode() != ReorderMode::Mode::Off)
        return;
    const int row = m_items.currentRow();
    QString value;
    if (row >= 0) {
        const int category = m_state.currentCategory;
        const store::LoadedProfile loaded =
            store::loadProfileForSection(m_files.snippetFile(), QString::number(category));
        const std::vector<int> lines = store::categoryItemLines(*loaded.doc, category);
        if (size_t(row) < lines.size())
            value = store::toMemoryForm(loaded.doc->value(lines[size_t(row)]));
    }
    if (value == m_items.previewText())
        return;
    m_items.setPreviewText(value);
    m_items.showPreview();
}

QStringList DiskSync::problems() const
{
    QStringList out;
    for (const QString &path : {m_files.snippetFile(), m_files.settingsFile()}) {
        const store::ProfileAccess access = store::checkProfile(path);
        if (!access.readable)
            out << QStringLiteral("无法读取%1，不会写入它：%2").arg(QFileInfo(path).fileName(), access.error);
    }
    if (const auto failure = store::standingRecoveryFailure(m_files.dataDir()))
        out << failure->error;
    for (const QString &path : {m_files.snippetFile(), m_files.settingsFile()}) {
        const store::FileForm form = store::fileFormOf(path);
        const QString name = QFileInfo(path).fileName();
        if (!form.writable)
            out << QStringLiteral("%1 按 %2 读出后无法原样写回，不会写入它")
                       .arg(name, store::encodingName(form.encoding));
        else if (form.encoding == store::FileEncoding::Utf8NoMark)
            out << QStringLiteral("%1 是不带标记的 UTF-8 文件，按 UTF-8 显示；Windows 版会把它读成乱码").arg(name);
    }
    const store::CategoryCount count = store::readCategoryCountChecked(m_files.settingsFile());
    if (!count.valid)
        out << QStringLiteral("set.ini 中的分类数 sun=\"%1\" 不是 0 到 255 的数，按已有的 %2 个分类显示")
                   .arg(count.storedText)
                   .arg(count.count);
    return out;
}

QStringList DiskSync::unmarkedUtf8Files() const
{
    QStringList out;
    for (const QString &path : {m_files.snippetFile(), m_files.settingsFile()})
        if (store::fileFormOf(path).encoding == store::FileEncoding::Utf8NoMark)
            out << path;
    return out;
}

} // namespace mainwin
