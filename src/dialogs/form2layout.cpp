/*
 * Computes the item editor's control positions in twips from the window size, without touching a
 * widget: the text area takes the spare room and the rest follows its bottom edge.
 */
#include "dialogs/form2layout.h"

#include <algorithm>

namespace dialogs {

namespace {

// Design places and sizes of the controls that keep them.
constexpr int kTextLeft = 45, kTextTop = 30;
constexpr int kButtonWidth = 1395, kButtonHeight = 465;
constexpr int kFocusHolderWidth = 1035, kFocusHolderHeight = 285;
constexpr int kOptionLeft = 315, kOptionWidth = 1635;
constexpr int kOption1Height = 195, kOption2Height = 240;
constexpr int kHintWidth = 2850, kHintHeight = 420;

} // namespace

Form2Layout layoutForm2(int outerWidth, int clientHeight)
{
    Form2Layout l;
    // Clamped so a tiny window can't give a negative size. Width 9000 and height 6000 give 8780 by
    // 5040, so `below` is 5070.
    l.text = {kTextLeft, kTextTop, std::max(0, outerWidth - 220), std::max(0, clientHeight - 960)};
    const int below = l.text.top + l.text.height;

    l.cancel = {outerWidth - 500 - kButtonWidth, below + 220, kButtonWidth, kButtonHeight};
    l.ok = {l.cancel.left - 180 - kButtonWidth, l.cancel.top, kButtonWidth, kButtonHeight};
    // Fits inside OK: 44 + 1035 is under 1395, and 44 + 285 under 465.
    l.focusHolder = {l.ok.left + 44, l.ok.top + 44, kFocusHolderWidth, kFocusHolderHeight};

    l.option1 = {kOptionLeft, below + 200, kOptionWidth, kOption1Height};
    l.option2 = {kOptionLeft, l.option1.top + kOption1Height + 100, kOptionWidth, kOption2Height};

    l.hint = {(l.text.width - kHintWidth) / 2, (l.text.height - kHintHeight) / 2 + l.text.top, kHintWidth, kHintHeight};
    return l;
}

} // namespace dialogs
