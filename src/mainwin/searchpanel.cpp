#include "mainwin/searchpanel.h"

#include "mainwin/entrytooltips.h"
#include "mainwin/itemview.h"
#include "mainwin/layout.h"
#include "mainwin/listbox.h"
#include "mainwin/placement.h"
#include "mainwin/snippetsender.h"
#include "mainwin/teamtabs.h"
#include "platform/platform.h"
#include "store/library.h"
#include "store/snippets.h"
#include "team/teammanifest.h"
#include "ui/fonts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <tuple>

namespace mainwin {

namespace {

// The mark before a result's category: the team's, or none.
QString markOf(const SearchResult &result)
{
    return result.source == ResultSource::Team ? SearchPanel::teamMark() : QString();
}

// A result's line: its category's name, then the snippet's one-line form.
QString resultLine(const SearchResult &result)
{
    return QStringLiteral("【%1%2】%3").arg(markOf(result), result.hit.categoryName, result.hit.display);
}

// How well a hit matched, for merging two libraries' results: the first
// fields of the index's own ranking.
std::tuple<bool, search::MatchKind> matchOf(const search::Hit &hit)
{
    return {hit.rareReading, hit.kind};
}

} // namespace

SearchPanel::SearchPanel(QWidget &window, const MainWindowState &state, const store::Library &files, ItemView &items,
                         const TeamTabs &team, SnippetSender &sender, platform::Platform &platform,
                         std::function<void(int)> showCategory, std::function<void(int)> showTeamCategory)
    : QObject(&window), m_window(window), m_state(state), m_items(items), m_team(team), m_sender(sender),
      m_platform(platform), m_showCategory(std::move(showCategory)), m_showTeamCategory(std::move(showTeamCategory)),
      m_search(files.snippetFile(), files.settingsFile())
{
    createWidgets();
    connect(&m_search, &search::LibrarySearch::built, this, [this] { onIndexBuilt(); });
}

SearchPanel::~SearchPanel() = default;

QString SearchPanel::teamMark()
{
    return QStringLiteral("团队·");
}

void SearchPanel::setTeamFolder(const QString &folder)
{
    if (folder == m_teamFolder)
        return;
    m_teamFolder = folder;
    m_teamSearch.reset();
    if (!folder.isEmpty()) {
        const QDir copy(folder);
        m_teamSearch = std::make_unique<search::LibrarySearch>(copy.filePath(team::kSnippetsName),
                                                               copy.filePath(team::kSettingsName));
        connect(m_teamSearch.get(), &search::LibrarySearch::built, this, [this] { onIndexBuilt(); });
    }
    if (query().trimmed().isEmpty())
        return;
    // Results of the copy that went are not sent; those of the new one
    // replace them at once, the list not emptied meanwhile.
    if (m_teamSearch)
        m_teamSearch->refresh();
    runQuery();
}

QString SearchPanel::placeholder()
{
    return QStringLiteral("搜索回复（拼音首字母亦可）");
}

void SearchPanel::createWidgets()
{
    m_field = new QLineEdit(&m_window);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setPlaceholderText(placeholder());
    m_field->setAccessibleName(QStringLiteral("搜索回复"));
    m_field->setClearButtonEnabled(true);
    // Qt's clear button takes its name from its action, which has none.
    if (auto *clear = m_field->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setText(QStringLiteral("清除搜索"));
    m_field->setFocusPolicy(Qt::ClickFocus);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textChanged, this, [this] { runQuery(); });

    m_results = new QListWidget(&m_window);
    m_results->setObjectName(QStringLiteral("searchResults"));
    // Read as the item list it lies over.
    m_results->setFont(ui::chineseFont(12));
    m_results->setAccessibleName(QStringLiteral("搜索结果"));
    // The field keeps the focus; Up and Down reach the list through it.
    m_results->setFocusPolicy(Qt::NoFocus);
    m_results->setUniformItemSizes(true);
    // A result too long for the list ends in "…", as the item list's
    // entries do, and shows its whole snippet in its tool tip.
    elideEntries(m_results);
    m_resultTips = std::make_unique<EntryToolTips>(m_results, [this](int row) { return resultFullText(row); });
    m_results->viewport()->installEventFilter(this);
    // The highlighted result is the selected reply: the preview shows it,
    // and Enter or a double-click send what the preview shows.
    connect(m_results, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            showHit(row);
    });
    m_results->hide();

    m_pasteAfterReturn = new QTimer(this);
    m_pasteAfterReturn->setSingleShot(true);
    m_pasteAfterReturn->setInterval(kFocusReturnMs);
    connect(m_pasteAfterReturn, &QTimer::timeout, this, [this] { m_sender.paste(); });
}

QString SearchPanel::resultFullText(int row) const
{
    if (row < 0 || row >= m_hits.size())
        return QString();
    const search::Hit &hit = m_hits[row].hit;
    const QString content = store::isPictureSnippet(hit.content) ? hit.display : store::toMemoryForm(hit.content);
    return QStringLiteral("【%1%2】%3").arg(markOf(m_hits[row]), hit.categoryName, content);
}

QString SearchPanel::query() const
{
    return m_field->text();
}

int SearchPanel::highlightedRow() const
{
    return m_results->currentRow();
}

void SearchPanel::placeField()
{
    placeInTwips(m_field, searchFieldArea(clientWidthOf(m_window)));
}

void SearchPanel::placeResults(const TwipsRect &list, int statusBarPx)
{
    m_resultsArea = list;
    m_statusBarPx = statusBarPx;
    placeResults();
}

void SearchPanel::placeResults()
{
    placeInTwips(m_results, m_resultsArea, m_statusBarPx);
    if (m_results->isVisible())
        m_results->raise();
}

void SearchPanel::prepare()
{
    m_search.refreshInBackground();
    if (m_teamSearch)
        m_teamSearch->refreshInBackground();
}

void SearchPanel::beginTyping()
{
    if (m_typing)
        return;
    emit typingBegins();
    m_typing = true;
    m_pasteAfterReturn->stop();
    // The focus first; the index is built meanwhile, elsewhere.
    m_field->setFocus(Qt::OtherFocusReason);
    m_field->selectAll();
    m_platform.window->beginTyping(&m_window);
    prepare();
    if (m_field->hasFocus())
        replayHeldKeys();
}

void SearchPanel::replayHeldKeys()
{
    for (const platform::HeldKey &held : m_platform.hotkey->releaseKeyboard()) {
        // What follows an Enter or an Esc was typed for the chat window.
        if (!m_typing)
            break;
        QKeyEvent press(QEvent::KeyPress, held.key, held.modifiers, held.text);
        QCoreApplication::sendEvent(m_field, &press);
        QKeyEvent release(QEvent::KeyRelease, held.key, held.modifiers, held.text);
        QCoreApplication::sendEvent(m_field, &release);
    }
}

void SearchPanel::onIndexBuilt()
{
    if (m_waiting || m_resultsBehind)
        runQuery();
}

void SearchPanel::endTyping()
{
    stopTyping(true);
}

void SearchPanel::stopTyping(bool giveBack)
{
    if (!m_typing)
        return;
    m_typing = false;
    // Keys held for a search that ended unseen are let go.
    m_platform.hotkey->releaseKeyboard();
    m_platform.window->endTyping(&m_window,
                                 giveBack ? platform::FocusAfterTyping::GiveBack : platform::FocusAfterTyping::StayPut);
}

void SearchPanel::close()
{
    m_field->clear();
    endTyping();
    // A listing without a query (the "常用" tab) goes too.
    if (query().isEmpty() && !m_results->isHidden())
        runQuery();
}

void SearchPanel::listReplies(const QList<search::Hit> &replies)
{
    m_field->clear();
    endTyping();
    m_pendingSend.reset();
    m_hits.clear();
    for (const search::Hit &hit : replies)
        m_hits.append({hit, ResultSource::Personal});
    m_results->clear();
    for (const SearchResult &result : m_hits)
        m_results->addItem(resultLine(result));
    if (!m_hits.isEmpty())
        m_results->setCurrentRow(0);
    placeResults();
    m_results->show();
    m_results->raise();
}

bool SearchPanel::resultsShown() const
{
    return !m_results->isHidden();
}

void SearchPanel::runQuery()
{
    const QString text = query();
    const bool blank = text.trimmed().isEmpty();
    // An index behind the files is searched while the next one is built;
    // with none built yet, the query waits for it.
    const bool personalCurrent = blank || m_search.refreshInBackground();
    const bool teamCurrent = blank || !m_teamSearch || m_teamSearch->refreshInBackground();
    const bool noneBuilt =
        (!personalCurrent && m_search.buildCount() == 0) || (!teamCurrent && m_teamSearch->buildCount() == 0);
    m_waiting = !blank && noneBuilt;
    m_resultsBehind = !blank && !m_waiting && !(personalCurrent && teamCurrent);
    if (blank || m_waiting)
        m_pendingSend.reset();
    m_hits = blank || m_waiting ? QList<SearchResult>() : resultsOf(text);
    m_results->setUpdatesEnabled(false);
    m_results->clear();
    QStringList lines;
    lines.reserve(m_hits.size());
    for (const SearchResult &result : m_hits)
        lines << resultLine(result);
    m_results->addItems(lines);
    if (!m_hits.isEmpty())
        m_results->setCurrentRow(0);
    m_results->setUpdatesEnabled(true);
    const bool shown = !blank;
    if (shown) {
        placeResults();
        m_results->show();
        m_results->raise();
    } else {
        m_results->hide();
    }
    // Enter pressed before there were results acts on them now.
    if (!m_waiting && m_pendingSend) {
        const Send how = *m_pendingSend;
        m_pendingSend.reset();
        sendHighlighted(how);
    }
}

QList<SearchResult> SearchPanel::resultsOf(const QString &text)
{
    const QList<search::Hit> personal = m_search.searchBuilt(text, kResultLimit);
    const QList<search::Hit> team = m_teamSearch ? m_teamSearch->searchBuilt(text, kResultLimit) : QList<search::Hit>();
    QList<SearchResult> merged;
    merged.reserve(std::min<qsizetype>(kResultLimit, personal.size() + team.size()));
    qsizetype p = 0;
    qsizetype t = 0;
    while (merged.size() < kResultLimit && (p < personal.size() || t < team.size())) {
        if (t < team.size() && (p == personal.size() || matchOf(team[t]) < matchOf(personal[p])))
            merged.append({team[t++], ResultSource::Team});
        else
            merged.append({personal[p++], ResultSource::Personal});
    }
    return merged;
}

bool SearchPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The window never takes the focus by a click; the field asks for it.
            beginTyping();
            return false;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            return fieldKey(key->key(), key->modifiers());
        }
        case QEvent::FocusIn:
            // The focus has come: the keys typed before it are the field's.
            if (m_typing)
                replayHeldKeys();
            return false;
        case QEvent::FocusOut:
            // The user activated another window: the focus is already there.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason)
                stopTyping(false);
            return false;
        default:
            return false;
        }
    }
    if (watched == m_results->viewport())
        return resultsMouse(event);
    return false;
}

bool SearchPanel::fieldKey(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Up:
        moveHighlight(-1);
        return true;
    case Qt::Key_Down:
        moveHighlight(1);
        return true;
    case Qt::Key_PageUp:
        moveHighlight(-10);
        return true;
    case Qt::Key_PageDown:
        moveHighlight(10);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const Send how = modifiers & Qt::ControlModifier ? Send::Copy : Send::Paste;
        // Typed before the index was ready: sent once the results are there.
        if (m_waiting)
            m_pendingSend = how;
        else
            sendHighlighted(how);
        return true;
    }
    case Qt::Key_Escape:
        m_pendingSend.reset();
        close();
        return true;
    default:
        return false;
    }
}

void SearchPanel::moveHighlight(int by)
{
    const int count = m_results->count();
    if (count == 0)
        return;
    m_results->setCurrentRow(std::clamp(m_results->currentRow() + by, 0, count - 1));
}

bool SearchPanel::showHit(int row, Reread reread)
{
    if (row < 0 || row >= m_hits.size())
        return false;
    const search::Hit &hit = m_hits[row].hit;
    const bool teamReply = m_hits[row].source == ResultSource::Team;
    if (hit.category < 1 || hit.category > (teamReply ? m_team.count() : m_state.categoryCount))
        return false;
    // A personal reply is shown in its category, a team reply in its team
    // category, whichever is shown now.
    const bool otherCategory = teamReply ? m_team.shownCategory() != hit.category
                                         : m_state.currentCategory != hit.category || m_team.shownCategory() > 0;
    if (otherCategory || m_items.currentRow() != hit.item - 1) {
        if (otherCategory)
            (teamReply ? m_showTeamCategory : m_showCategory)(hit.category);
        m_items.selectRow(hit.item - 1);
    } else if (reread == Reread::Yes) {
        m_items.onItemSelected();
    }
    // The list shows the file as it is now: when another program changed
    // the snippet since the search, another one is not sent in its place.
    const QString found = teamReply ? m_team.shownForm(hit.content) : store::toMemoryForm(hit.content);
    return m_items.currentRow() == hit.item - 1 && m_items.previewText() == found;
}

void SearchPanel::sendHighlighted(Send how)
{
    if (!showHit(highlightedRow(), Reread::Yes)) {
        // The preview shows what the file holds now; so do the results.
        runQuery();
        return;
    }
    m_sender.copyPreview();
    if (how == Send::Copy)
        return;
    // The focus goes back first, so that the keystroke reaches that window.
    endTyping();
    m_pasteAfterReturn->start();
}

bool SearchPanel::resultsMouse(QEvent *event)
{
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return false;
    const int row = m_results->indexAt(mouse->position().toPoint()).row();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Clicking the results is working with the mouse, as on the list:
        // the chat window gets the focus back for the double-click's paste.
        endTyping();
        if (row >= 0)
            m_results->setCurrentRow(row);
        return false;
    case QEvent::MouseButtonRelease:
        if (row >= 0 && row == highlightedRow() && showHit(row, Reread::Yes))
            m_sender.copyPreview();
        return false;
    case QEvent::MouseButtonDblClick:
        if (mouse->button() == Qt::LeftButton && row >= 0 && showHit(row, Reread::Yes)) {
            // What the press and release before it copied, should they have
            // gone elsewhere.
            m_sender.copyPreview();
            m_sender.paste();
        }
        return false;
    default:
        return false;
    }
}

} // namespace mainwin
