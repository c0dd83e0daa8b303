// The search over every category: the field above the tabs and, while a
// query is typed, the matching snippets in a list laid over the item list.
// The window never takes the keyboard focus, so typing borrows it: a click
// on the field (or the global hotkey) hands the focus to the window, and Esc,
// Enter or a click on a result give it back to the window that had it. Owns
// the field, the results list and the search state. The team library's
// copy in use is searched too: its replies are listed among the personal
// ones, marked as the team's, and sent as from their team tab.
#pragma once

#include "mainwin/layout.h"
#include "mainwin/windowstate.h"
#include "search/librarysearch.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QListWidget;
class QTimer;

namespace platform {
struct Platform;
}
namespace store {
class Library;
}

namespace mainwin {

class ItemView;
class SnippetSender;
class TeamTabs;
class EntryToolTips;

// Where a result was found.
enum class ResultSource {
    Personal, // the library in the data folder
    Team,     // the team library's copy in use
};

// One result: the snippet found, and in which library.
struct SearchResult {
    search::Hit hit;
    ResultSource source = ResultSource::Personal;
};

class SearchPanel : public QObject
{
    Q_OBJECT
public:
    // The search of `window` over `files` and the team copy `team` shows: a
    // hit is shown in `items` (its category through `showCategory`, a team
    // category through `showTeamCategory`, as a click on its tab shows it)
    // and sent through `sender`; the focus is lent and given back, and keys
    // held, through `platform`.
    SearchPanel(QWidget &window, const MainWindowState &state, const store::Library &files, ItemView &items,
                const TeamTabs &team, SnippetSender &sender, platform::Platform &platform,
                std::function<void(int)> showCategory, std::function<void(int)> showTeamCategory);
    ~SearchPanel() override;

    // The field's hint while it is empty.
    static QString placeholder();
    // Most results listed for one query.
    static constexpr int kResultLimit = 200;
    // Time the window manager gets to hand the focus back before Enter's
    // paste keystroke, in milliseconds.
    static constexpr int kFocusReturnMs = 150;

    // Whether the window holds the keyboard focus for typing a query.
    bool typing() const { return m_typing; }
    // The query as typed; results are listed while it isn't empty.
    QString query() const;
    // The snippets the query found, best first: the personal and the team
    // library's merged by how they matched (a rare reading last, then the
    // kind of match), the personal first where they match alike.
    const QList<SearchResult> &results() const { return m_hits; }
    // The result line of a team reply begins with this mark.
    static QString teamMark();
    // The result row highlighted, -1 for none.
    int highlightedRow() const;

    // Hands the keyboard focus to the field (a click on it, the hotkey).
    // A reorder mode ends first: search and reordering exclude each other.
    void beginTyping();
    // Gives the focus back to the window that had it before typing.
    void endTyping();
    // Empties the field (the results go) and gives the focus back.
    void close();
    // Lists `replies` over the list as results are listed (the "常用" tab),
    // sent as results are; an empty field, no typing.
    void listReplies(const QList<search::Hit> &replies);
    // Whether the results are shown over the list.
    bool resultsShown() const;

    // Starts building the index on another thread if the library changed
    // since it was built, so that the keystrokes find it ready. Done as
    // typing begins: a window that is never searched holds no index. What
    // is typed meanwhile is searched once it is ready.
    void prepare();
    // Whether the index is built from the files as they are now.
    bool indexReady() const { return m_search.current(); }
    // Whether the results wait for the index (a query typed, no index yet).
    bool waitingForIndex() const { return m_waiting; }

    // The team library's copy in use is now in `folder` (empty: none).
    void setTeamFolder(const QString &folder);

    // Places the field across the top of the window.
    void placeField();
    // Places the results over the item list at `list`, their top
    // `statusBarPx` pixels under the status line.
    void placeResults(const TwipsRect &list, int statusBarPx);

signals:
    // Typing is about to begin: a reorder mode ends, the menu closes (search
    // and reordering exclude each other).
    void typingBegins();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What sending a result does.
    enum class Send {
        Copy,  // the clipboard only
        Paste, // the clipboard, the focus back, then the paste keystroke
    };

    void createWidgets();
    void runQuery();
    // The results for `text` of the indexes as built.
    QList<SearchResult> resultsOf(const QString &text);
    // The index was built: what waited for it is searched.
    void onIndexBuilt();
    // Types into the field the keys pressed between the hotkey and the
    // focus reaching the field (held for us by the platform).
    void replayHeldKeys();
    // Result `row` in full: its category's name, then the whole snippet
    // (a picture's entry as listed).
    QString resultFullText(int row) const;
    bool fieldKey(int key, Qt::KeyboardModifiers modifiers);
    bool resultsMouse(QEvent *event);
    void moveHighlight(int by);
    // Whether showHit reads the snippet from the file again when it is
    // selected already (before it is sent).
    enum class Reread { No, Yes };
    // Makes result `row`'s category current and selects its snippet there,
    // so the preview, the commands and sending work on it as on the list;
    // false when the file no longer holds the snippet the result found.
    bool showHit(int row, Reread reread = Reread::No);
    void sendHighlighted(Send how);
    // Ends typing; the focus goes back, or stays where the user put it.
    void stopTyping(bool giveBack);

    // Places the results where placeResults put them last.
    void placeResults();

    QWidget &m_window;
    const MainWindowState &m_state;
    ItemView &m_items;
    const TeamTabs &m_team;
    SnippetSender &m_sender;
    platform::Platform &m_platform;
    std::function<void(int)> m_showCategory;
    std::function<void(int)> m_showTeamCategory;
    TwipsRect m_resultsArea;
    int m_statusBarPx = 0;
    QLineEdit *m_field = nullptr;
    QListWidget *m_results = nullptr;
    std::unique_ptr<EntryToolTips> m_resultTips;
    QTimer *m_pasteAfterReturn = nullptr;
    search::LibrarySearch m_search;
    std::unique_ptr<search::LibrarySearch> m_teamSearch; // of the team copy in use, if any
    QString m_teamFolder;
    QList<SearchResult> m_hits;
    bool m_typing = false;
    bool m_waiting = false;            // a query waits for the index
    bool m_resultsBehind = false;      // the results came from an index behind the files
    std::optional<Send> m_pendingSend; // Enter pressed while the query waited
};

} // namespace mainwin
