// The item list and the preview under it: selecting an entry previews the
// snippet as text or picture; `buju3` lays both out for the window's size.
#pragma once

#include <QString>

namespace mainwin {

class Form1;

// A control's place and size in twips.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class ItemView
{
public:
    explicit ItemView(Form1 &window);

    // Geometry of the list, the preview and the reorder list, in twips.
    TwipsRect list1{0, 405, 4605, 4380};
    TwipsRect text1{0, 4815, 4170, 1995};
    TwipsRect image2{720, 7020, 1800, 1500};
    TwipsRect list2{90, 990, 3525, 3660};
    // Size of the missing-picture notice.
    static constexpr int kFrame1Width = 2490;
    static constexpr int kFrame1Height = 420;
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
    void showtu();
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
    // Whether the missing-picture notice is shown.
    bool missingNoticeShown() const { return m_noticeShown; }

private:
    void showMissingNotice(const QString &path);
    void showPicture(bool show);

    Form1 &w;
    QString m_previewText;
    bool m_noticeShown = false;
};

} // namespace mainwin
