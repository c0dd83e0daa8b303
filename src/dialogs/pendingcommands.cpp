#include "dialogs/pendingcommands.h"

#include "mainwin/disksync.h"
#include "mainwin/form1.h"
#include "mainwin/itemview.h"
#include "mainwin/reorder.h"
#include "mainwin/tabbar.h"
#include "store/categorychanges.h"
#include "store/profile.h"
#include "store/settings.h"
#include "store/snippets.h"
#include "widgets/picturebox.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

using mainwin::Form1;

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

PendingCommands::PendingCommands(Form1 &window) : QObject(&window), w(window)
{
    Timer0 = oneShot(this, 66);
    Timer1 = oneShot(this, 11);
    Timer6 = oneShot(this, 111);
    Timer7 = oneShot(this, 111);
    connect(Timer0, &QTimer::timeout, this, &PendingCommands::Timer0_Timer);
    connect(Timer1, &QTimer::timeout, this, &PendingCommands::Timer1_Timer);
    connect(Timer6, &QTimer::timeout, this, &PendingCommands::Timer6_Timer);
    connect(Timer7, &QTimer::timeout, this, &PendingCommands::Timer7_Timer);
}

void PendingCommands::enable(PendingTimer timer)
{
    switch (timer) {
    case PendingTimer::Timer0:
        Timer0->start();
        break;
    case PendingTimer::Timer1:
        Timer1->start();
        break;
    case PendingTimer::Timer6:
        Timer6->start();
        break;
    case PendingTimer::Timer7:
        Timer7->start();
        break;
    }
}

bool PendingCommands::busy() const
{
    return m_running || Timer0->isActive() || Timer1->isActive() || Timer6->isActive() || Timer7->isActive();
}

void PendingCommands::Timer0_Timer()
{
    Timer0->stop();
    RunGuard guard(m_running);
    if (!guard.entered()) {
        Timer0->start(); // try again once the running command is done
        return;
    }
    const QString verb = handover.Timer0Tag, name = handover.Text1Tag;
    const int k = handover.List1Tag.trimmed().toInt();
    mainwin::Form1State &state = w.state();
    if (verb == QLatin1String("edit")) {
        if (k >= 1 && k <= state.categoryCount) {
            w.tabs().setCaption(k, name);
            WriteINI(store::kSettingsSection, QStringLiteral("h%1").arg(k), name, w.setPath());
            w.tabs().cp2();
        }
    } else if (verb == QLatin1String("del")) {
        if (k >= 1 && k <= state.categoryCount)
            delfl(w, k);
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
    handover.Text1Tag.clear();
    handover.List1Tag.clear();
    handover.Timer0Tag.clear();
}

void PendingCommands::Timer1_Timer()
{
    Timer1->stop();
    RunGuard guard(m_running);
    if (!guard.entered()) {
        Timer1->start();
        return;
    }
    const QString verb = handover.Timer1Tag;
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
        const int i = w.List1->currentRow();
        if (i >= 0) {
            w.List1->item(i)->setText(entry);
            WriteINI(category, QString::number(i + 1), stored, w.kjPath());
        }
    }
    w.items().showtu();
    handover.Timer1Tag.clear();
}

void PendingCommands::Timer6_Timer()
{
    Timer6->stop();
    RunGuard guard(m_running);
    if (!guard.entered()) {
        Timer6->start();
        return;
    }
    const int i = w.List1->currentRow();
    if (w.List1->count() == 0 || i < 0)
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
    WriteINIEntries(QString::number(k), entries, w.kjPath());
    const int p = i - 1;
    removeEntryQuietly(w.List1, i);
    if (p > 0 && p <= w.List1->count())
        w.List1->setCurrentRow(p);
    else if (w.List1->count() > 0)
        w.List1->setCurrentRow(0);
}

void PendingCommands::Timer7_Timer()
{
    Timer7->stop();
    RunGuard guard(m_running);
    if (!guard.entered()) {
        Timer7->start();
        return;
    }
    const int selected = w.List2->currentRow();
    if (selected >= 0 && selected + 1 <= w.state().categoryCount)
        delfl(w, selected + 1);
}

void delfl(Form1 &w, int n)
{
    mainwin::Form1State &state = w.state();
    const int count = state.categoryCount;
    // Names and count in set.ini, section n and the later sections in
    // kj.ini: both files or neither, from the count and the names the file
    // holds now (another program may have changed them since the tabs were
    // made). After a failed write nothing changes here; the window then
    // reloads what is on disk.
    const int storedCount = store::readCategoryCountChecked(w.setPath()).count;
    if (n > storedCount || !store::deleteCategory(w.setPath(), w.kjPath(), n, storedCount))
        return;
    // Captions move down one place.
    for (int i = n; i <= count - 1; ++i)
        w.tabs().setCaption(i, w.tabs().caption(i + 1));
    w.tabs().removeLastTab();
    state.categoryCount = count - 1;

    const bool categoryMode = !w.List2->isHidden();
    if (categoryMode) {
        const int selected = w.List2->currentRow(), p = selected - 1;
        removeEntryQuietly(w.List2, selected);
        if (p > 0 && p <= w.List2->count())
            w.List2->setCurrentRow(p);
        else if (w.List2->count() > 0)
            w.List2->setCurrentRow(0);
    }
    w.tabs().cp2();
    if (categoryMode && w.List2->count() > 0)
        w.tabs().markSelected(w.List2->currentRow() + 1);
    if (state.currentCategory > state.categoryCount && state.categoryCount >= 1)
        --state.currentCategory;
    if (state.categoryCount >= 1) {
        w.tabs().click(state.currentCategory);
    } else {
        w.List1->clear();
        w.items().setPreviewText(QString());
        w.Image2->setImage(QImage());
    }
    w.reorder().layoutColumn();
}

} // namespace dialogs
