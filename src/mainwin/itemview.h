// The item list and the preview under it: selecting an entry previews the
// snippet as text or picture; `buju3` lays both out for the window's size.
#pragma once

#include "mainwin/layout.h"
#include "mainwin/snippetpicture.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace mainwin {

class Form1;
class EntryToolTips;

class ItemView
{
public:
    explicit ItemView(Form1 &window);
    ~ItemView();

    // Geometry of the list, the preview and the reorder list, in twips.
    TwipsRect list1{0, 405, 4605, 4380};
    TwipsRect text1{0, 4815, 4170, 1995};
    TwipsRect image2{720, 7020, 1800, 1500};
    TwipsRect list2{90, 990, 3525, 3660};
    // Size of the missing-picture notice.
    static constexpr int kFrame1Width = 2490;
    static constexpr int kFrame1Height = 420;
    // Gap between the notice and the list's foot while the preview is hidden.
    static constexpr int kHiddenNoticeMargin = 60;
    TwipsRect frame1{0, 0, kFrame1Width, kFrame1Height};

    // Moves the widgets to the geometry above.
    void apply();

    // The selected snippet in memory form (line breaks as CR LF).
    QString previewText() const { return m_previewText; }
    // Sets the preview text and shows it in Text1.
    void setPreviewText(const QString &text);

    // Fills List1 with the items of a category; returns how many.
    int fillList(int category);
    // Click handler of List1: loads the selected snippet into the preview.
    void List1_Click();
    // Shows the preview as text or picture according to the preview text.
    // A picture snippet's picture is read even while the preview is hidden.
    void showtu();
    // The selected picture snippet's picture at its own size, for the
    // clipboard; null for a text snippet, or with the notice shown when the
    // file can't be read as a picture.
    QImage pictureForSending();
    // Splits the room under the tabs between the list and the preview (the
    // preview shown): the list's height, the preview's top and height.
    void splitWithPreview();
    // Lays out list and preview for the window's size, ends a reorder mode,
    // then calls showtu.
    void buju3();
    // Click handler of Text1: hides the command menu.
    void Text1_Click();
    // Hides the missing-picture notice.
    void hideMissingNotice();
    // The full text of list entry `row`: the snippet in memory form, or the
    // entry's own text for a picture or when the entry no longer matches.
    QString entryFullText(int row) const;
    // Whether the missing-picture notice is shown.
    bool missingNoticeShown() const { return m_noticeShown; }

private:
    // Shows why the picture can't be shown or sent ("此图片的文件已丢失!",
    // "不是图片文件", "图片太大") over the picture box, or over the foot of
    // the list while the preview is hidden; empties the picture box.
    void showPictureProblem(send::PictureStatus status, const QString &path);
    void showPicture(bool show);
    // Reads the preview text's picture into Image2, or shows the notice.
    void loadPicture();
    // The pixels to decode the preview at: Image2's size, or none while the
    // preview is hidden.
    QSize previewBox() const;

    Form1 &w;
    QString m_previewText;
    bool m_noticeShown = false;
    SnippetPicture m_picture; // the preview text's picture, read once per file version
    std::unique_ptr<EntryToolTips> m_entryTips;
};

} // namespace mainwin
