// Layout rules of the main window, in twips (ui/twips.h). Plain functions,
// so they can be tested without a screen.
#pragma once

#include "ui/twips.h"

#include <optional>
#include <vector>

namespace mainwin {

// The main window is laid out in twips throughout.
using ui::kTwipsPerPixel;
using ui::pointToTwips;
using ui::roundEven;
using ui::toPixels;
using ui::toTwips;
using ui::TwipsPoint;
using ui::TwipsRect;

// Design size of the Help tab, which every tab shares in height.
constexpr int kHelpTabWidth = 555;
constexpr int kHelpTabHeight = 330;
// The search field's height; it spans the top of the window, above the tabs.
constexpr int kSearchFieldHeight = 330;
// Top of the first row of tabs, under the search field.
constexpr int kTabsTop = kSearchFieldHeight + 15;
// Room a tab gets beyond its caption.
constexpr int kTabPadding = 160;
// Smallest outer size of the window in its normal state.
constexpr int kMinWindowWidth = 3000;
constexpr int kMinWindowHeight = 6000;
// Outer size of the window when none is stored.
constexpr int kDefaultWindowWidth = 4000;
constexpr int kDefaultWindowHeight = 8000;

// Where `layoutTabs` puts the tabs and where the list begins.
struct TabFlow {
    std::vector<TwipsPoint> tabs; // tab 1 to the count
    TwipsPoint help;              // the Help tab, always last
    int listTop = 0;              // where the list begins, from the top of the tab area
};

// Flows tabs of the given widths left to right in rows of kHelpTabHeight,
// wrapping a category tab that would end within 10 twips of the window's
// right edge, and the Help tab only when it would pass the edge.
TabFlow flowTabs(const std::vector<int> &tabWidths, int windowWidth);

// Rows of tabs a flow takes.
int tabRows(const TabFlow &flow);

// Room right of the tabs for the scroll arrows, while the tabs scroll.
constexpr int kTabArrowColumn = 240;
// Entries of the item list that always stay in view, however many tabs.
constexpr int kMinListEntries = 5;

// How many rows of tabs are shown: all of them while that leaves the list
// (and the preview under it) `listRoom` twips in a client area of
// `clientHeight`; else as many as do (at least one), and the tab area
// scrolls.
struct TabRows {
    int shown = 0;
    bool scrolls = false;
};
TabRows shownTabRows(int flowRows, int clientHeight, int listRoom);

// The room the tab rows must leave for `shownTabRows`: the list's least
// height, and with the preview shown also the preview's and the 20 twips
// the preview keeps above the window's foot.
int roomUnderTabs(bool previewShown, int minListHeight, int minPreviewHeight);

// The list's share of the height under the tabs: 0.8 for a window taller
// than half the screen, 0.7 for one taller than a third, else 0.6.
double listShare(int outerHeight, int screenHeight);

// Vertical split between the item list and the preview text box.
struct ListSplit {
    int listHeight = 0;
    int textTop = 0;    // only set with the preview shown
    int textHeight = 0; // only set with the preview shown
};

// Inputs of the split, all in twips.
struct SplitInput {
    bool previewShown = false;
    int outerHeight = 0;  // the window with its frame
    int clientHeight = 0; // the inside of the window
    int screenHeight = 0; // the primary screen
    int tabsBottom = 0;   // foot of the last row of tabs shown
    int listTop = 0;
    int minListHeight = 0;    // the list's least height (kMinListEntries entries)
    int minPreviewHeight = 0; // the preview's least height (two lines)
};

// List height, and the preview's top and height when it is shown: the list
// takes its share (listShare) of the height under the tabs, but never less
// than its least height nor so much that the preview gets less than its
// own. A room of 40 twips or less gives the preview height 0.
ListSplit splitListAndPreview(const SplitInput &in);

// Room right of the item list and the preview in the normal layout.
constexpr int kListRightMargin = 50;
// Room right of the narrowed item list in the reorder modes, where the
// reorder buttons stand.
constexpr int kReorderListRightMargin = 1000;

// `layoutListAndPreview`'s horizontal layout: list and preview widths, all from the left.
struct ListWidths {
    int listWidth = 0; // itemList, previewEdit and previewPictureBox
};
ListWidths listWidths(int clientWidth);

// The search field's place: at the window's top, as wide as the list.
TwipsRect searchFieldArea(int clientWidth);

// The position rule for one axis: a missing or negative stored value, or one
// beyond the screen, centres the window on that axis.
int placeOnAxis(std::optional<double> stored, int screenSize, int windowSize);

// The window's geometry as stored in set.ini, in twips; empty where the
// value is absent or not a number.
struct StoredGeometry {
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> left;
    std::optional<double> top;
};

// Where the window opens, outer size and place in twips. A size that is not
// a positive number takes its default; a size is no larger than the
// available area (the screen without panels) and no smaller than the
// smallest size, unless the area is smaller still. The place follows the
// position rule on the screen's size (placeOnAxis) and is then moved so that
// the window lies inside the available area, title bar included.
TwipsRect placeWindow(const StoredGeometry &stored, int screenWidth, int screenHeight, const TwipsRect &available);

// The reorder buttons' column right of the narrowed list.
struct ReorderColumn {
    int listWidth = 0; // itemList narrowed by kReorderListRightMargin
    int left = 0;      // left of the four buttons
    int tops[4] = {};  // tops of upButton to leaveButton
};
// Lays out the column for a list at (listLeft, listTop).
ReorderColumn reorderColumn(int clientWidth, int listLeft, int listTop, const int buttonHeights[4]);

} // namespace mainwin
