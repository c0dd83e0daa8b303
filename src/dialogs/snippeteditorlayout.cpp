/*
 * Sizes the text box from the dialog's size, then hangs the two button groups below its bottom
 * edge and places the hint over it.
 */
#include "dialogs/snippeteditorlayout.h"

#include <algorithm>

namespace dialogs {

namespace {

// Design places and sizes of the controls that keep them.
constexpr int kTextLeft = 45, kTextTop = 30;
constexpr int kButtonWidth = 1395, kButtonHeight = 465;
constexpr int kFocusHolderWidth = 1035, kFocusHolderHeight = 285;
constexpr int kModeButtonLeft = 315, kModeButtonWidth = 1635;
constexpr int kTextModeHeight = 195, kPictureModeHeight = 240;
constexpr int kHintWidth = 2850, kHintHeight = 420;

} // namespace

SnippetEditorLayout layOutSnippetEditor(int outerWidth, int clientHeight)
{
    SnippetEditorLayout l;
    // The 960 leaves room for the buttons: Cancel ends at clientHeight - 245, the picture mode
    // button at clientHeight - 195.
    l.text = {kTextLeft, kTextTop, std::max(0, outerWidth - 220), std::max(0, clientHeight - 960)};
    const int below = l.text.top + l.text.height;

    // Placed from the right edge: at width 6000 OK starts at 2530, clear of the mode buttons,
    // which end at 1950.
    l.cancel = {outerWidth - 500 - kButtonWidth, below + 220, kButtonWidth, kButtonHeight};
    l.ok = {l.cancel.left - 180 - kButtonWidth, l.cancel.top, kButtonWidth, kButtonHeight};
    // Stays inside OK: 44 + 1035 < 1395 and 44 + 285 < 465.
    l.focusHolder = {l.ok.left + 44, l.ok.top + 44, kFocusHolderWidth, kFocusHolderHeight};

    l.textMode = {kModeButtonLeft, below + 200, kModeButtonWidth, kTextModeHeight};
    l.pictureMode = {kModeButtonLeft, l.textMode.top + kTextModeHeight + 100, kModeButtonWidth, kPictureModeHeight};

    l.hint = {(l.text.width - kHintWidth) / 2, (l.text.height - kHintHeight) / 2 + l.text.top, kHintWidth, kHintHeight};
    return l;
}

} // namespace dialogs
