// The item list and the preview under it: selecting an entry previews the
// snippet as text or picture; `layoutListAndPreview` lays both out for the
// window's size. Owns the list, the preview text box, the picture box and
// the notice shown over a picture that can't be shown or sent.
#pragma once

#include "mainwin/layout.h"
#include "mainwin/reorder.h"
#include "mainwin/snippetpicture.h"
#include "mainwin/windowstate.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace store {
class Library;
class ProfileDocument;
} // namespace store

class QFrame;
class QLabel;
class QPlainTextEdit;
class EmptyHintList;
class PictureBox;

namespace mainwin {

class EntryModel;
class EntryToolTips;
class TeamTabs;

class ItemView : public QObject
{
    Q_OBJECT
public:
    // The list and preview of `window`, showing a category of `files` (or
    // of the team copy, while `team` shows one); `reorderMode` tells the
    // reorder mode (ReorderMode::mode), during which selecting an entry
    // previews nothing.
    ItemView(QWidget &window, const MainWindowState &state, const store::Library &files, const TeamTabs &team,
             std::function<ReorderMode::Mode()> reorderMode);
    ~ItemView() override;

    // Size of the picture notice.
    static constexpr int kNoticeWidth = 2490;
    static constexpr int kNoticeHeight = 420;
    // Gap between the notice and the list's foot while the preview is hidden.
    static constexpr int kHiddenNoticeMargin = 60;

    // Where the list, the preview text box, the picture box and the notice
    // go, in twips (the list's top row gives way to the status line).
    const TwipsRect &listArea() const { return m_listArea; }
    const TwipsRect &previewArea() const { return m_previewArea; }
    const TwipsRect &pictureArea() const { return m_pictureArea; }
    const TwipsRect &noticeArea() const { return m_noticeArea; }
    // The areas changed: the window places the widgets (areasChanged).
    void apply();
    // Moves the widgets to the areas above, the list's top `statusBarPx`
    // pixels under the status line.
    void place(int statusBarPx);
    // Where the list shows its entries, in window pixels.
    QRect listViewportArea() const;

    // Entry height and sideways scroll range of the list, set once at start.
    void setUpList();

    // The selected snippet in memory form (line breaks as CR LF).
    QString previewText() const { return m_previewText; }
    // Sets the preview text and shows it in the preview text box.
    void setPreviewText(const QString &text);
    // The picture the picture box shows (null when none).
    QImage previewImage() const;

    // The snippet of row `row` of category `category` as kj.ini holds it
    // now, in memory form ("" when there is none).
    QString storedSnippet(int category, int row) const;
    // Fills the list with the items of a category; returns how many.
    int fillList(int category);
    // The same from another library's kj.ini (a team library's copy).
    int fillListFrom(const QString &kjPath, int category);
    // Empties the list (the preview follows, as for any new selection).
    void clearList();
    // Empties the list, the preview and the picture box: no category is left.
    void showNoCategory();
    // The hint drawn in the empty list while no reorder mode is on.
    static QString emptyListHint();
    // Whether the list shows that hint now: it has no entry (no category,
    // or an empty one) and no reorder mode is on.
    bool showsEmptyHint() const;
    // The link under that hint while the data folder holds neither kj.ini
    // nor set.ini (a first start): it offers the import of a kj.ini with its
    // set.ini, as from the Windows version.
    static QString legacyImportOffer();
    // Whether the list shows that link now.
    bool offersLegacyImport() const;

    // The list's entries, its current row (-1 for none) and the text of the
    // current entry ("" for none).
    QStringList entries() const;
    int entryCount() const;
    int currentRow() const;
    QString currentEntryText() const;
    // The text of entry `row` ("" for none), without listing them all.
    QString entryText(int row) const;
    // Makes `row` the current entry (the preview follows).
    void selectRow(int row);
    // What a left press at `viewportPos` (in the list's viewport) does to
    // the selection: the entry there becomes current, and is previewed again
    // when it already was.
    void selectRowAt(const QPoint &viewportPos);
    // A point of the list's viewport in the list's own coordinates.
    QPoint listPoint(const QPoint &viewportPos) const;
    // Replaces the entries and selects `row` without previewing anything.
    void setEntriesQuietly(const QStringList &entries, int row);
    // The same for entries read from kj.ini as loaded now: the entry lines
    // `lines` of `doc` (the category's section), which read as `entries`. When those are the entries
    // listed already, nothing is listed anew (no repaint, no scrolling); the
    // rows only read from `doc` from now on.
    void setEntryLinesQuietly(std::shared_ptr<const store::ProfileDocument> doc, std::vector<int> lines,
                              const QStringList &entries, int row);
    // Sets the text of entry `row`.
    void setEntryText(int row, const QString &text);
    // Moves the current entry: inserts its text at `insertAt`, removes the
    // entry at `removeAt` (counted after the insertion), then selects
    // `selectRow`, previewing only that selection.
    void moveCurrentEntry(int insertAt, int removeAt, int selectRow);
    // Removes entry `row`; the entry before it, else the first, becomes
    // current.
    void removeEntry(int row);

    // Click handler of the list: loads the selected snippet into the preview.
    void onItemSelected();
    // Shows the preview as text or picture according to the preview text.
    // A picture snippet's picture is read even while the preview is hidden.
    void showPreview();
    // The selected picture snippet's picture at its own size, for the
    // clipboard; null for a text snippet, or with the notice shown when the
    // file can't be read as a picture.
    QImage pictureForSending();
    // The file the picture box shows ("" while the notice is shown).
    QString pictureFile() const;

    // Lays out list and preview for the window's size (a reorder mode was
    // ended), then calls showPreview.
    void layoutListAndPreview();
    // The tab rows end at `tabsBottom`: the list starts 20 twips below, and
    // the room below is shared between the list and the preview.
    void setTabsBottom(int tabsBottom);
    // The height, in twips, the list needs to show kMinListEntries entries
    // (under the red line, should it show).
    int minimumListRoom() const;
    // Lines the preview text box always has room for.
    static constexpr int kMinPreviewLines = 2;
    // The height, in twips, the preview needs to show kMinPreviewLines lines.
    int minimumPreviewRoom() const;
    // The room, in twips, the tab rows must leave under them: the list's,
    // and the preview's while it is shown.
    int roomUnderTabs() const;
    // Height of one entry of the list, in pixels.
    int entryHeight() const;
    // Whether the preview area under the list is shown; mirrors `showTxt`.
    bool previewShown() const { return m_previewShown; }
    // At start, before the first layout: the preview as the settings say.
    void startWithPreview(bool shown);
    // Shows or hides the preview area under the list, laying it out.
    void setPreviewShown(bool shown);
    // Hides both preview boxes.
    void hidePreview();
    // A reorder mode begins: list and preview narrowed to `width`, the
    // preview hidden.
    void makeRoomForReorder(int width);
    // The list's width in twips.
    void setListWidth(int width);
    // The list reaches down to the window's foot.
    void extendListToFoot();
    // A reorder mode ended: the preview back as wide as the window allows
    // and as the preview setting says.
    void restoreAfterReorder();

    // Click handler of the preview text box (previewClicked).
    void onPreviewClicked();
    // Hides the picture notice.
    void hidePictureNotice();
    // Whether the picture notice is shown.
    bool pictureNoticeShown() const { return m_noticeShown; }
    // The full text of list entry `row`: the snippet in memory form, or the
    // entry's own text for a picture or when the entry no longer matches.
    QString entryFullText(int row) const;

    // Which of the item view's mouse areas `watched` is.
    enum class Area {
        Other,   // none of the item view's
        List,    // the list's viewport
        Preview, // the preview text box's viewport
    };
    Area areaOf(const QObject *watched) const;
    // Lets `filter` see the events of the list's and the preview text box's
    // viewports first.
    void watchMouse(QObject *filter);

signals:
    // The areas changed (apply): the widgets go to their new places.
    void areasChanged();
    // The room the preview needs changed (it was shown or hidden): the tab
    // rows are laid out again.
    void previewRoomChanged();
    // The preview text box was clicked.
    void previewClicked();
    // The picture box was pressed, released, double-clicked.
    void picturePressed();
    void pictureReleased(Qt::MouseButton button);
    void pictureDoubleClicked();
    // The link under the empty list's hint was clicked: import a kj.ini.
    void legacyImportRequested();

private:
    void createWidgets();
    // Shows why the picture can't be shown or sent ("此图片的文件已丢失!",
    // "不是图片文件", "图片太大") over the picture box, or over the foot of
    // the list while the preview is hidden; empties the picture box.
    void showPictureProblem(send::PictureStatus status, const QString &path);
    // Shows the picture box or the preview text box.
    void showPicture(bool show);
    // Reads the preview text's picture into the picture box, or shows the
    // notice.
    void loadPicture();
    // The pixels to decode the preview at: the picture box's size, or none
    // while the preview is hidden.
    QSize previewBox() const;
    // The list's height, and the preview's top and height when it is shown,
    // from the room under the tabs.
    void splitHeights();

    QWidget &m_window;
    const MainWindowState &m_state;
    const store::Library &m_files;
    const TeamTabs &m_team;
    std::function<ReorderMode::Mode()> m_reorderMode;
    int m_tabsBottom = kTabsTop; // foot of the tab rows, twips
    EmptyHintList *m_list = nullptr;
    EntryModel *m_entries = nullptr; // the rows of m_list
    QPlainTextEdit *m_previewEdit = nullptr;
    PictureBox *m_pictureBox = nullptr;
    QFrame *m_notice = nullptr;
    QLabel *m_noticeText = nullptr;
    TwipsRect m_listArea{0, 405, 4605, 4380};
    TwipsRect m_previewArea{0, 4815, 4170, 1995};
    TwipsRect m_pictureArea{720, 7020, 1800, 1500};
    TwipsRect m_noticeArea{0, 0, kNoticeWidth, kNoticeHeight};
    QString m_previewText;
    bool m_previewShown = false;
    bool m_noticeShown = false;
    SnippetPicture m_picture; // the preview text's picture, read once per file version
    std::unique_ptr<EntryToolTips> m_entryTips;
};

} // namespace mainwin
