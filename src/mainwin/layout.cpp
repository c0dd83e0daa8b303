/*
 * Turns tab widths, window sizes and stored settings into positions in twips, with integers
 * throughout except where a share or a centre is worked out. flowTabs gives the rows, tabRows
 * counts them, and shownTabRows caps the count by the room from roomUnderTabs. The foot of the
 * rows shown then feeds splitListAndPreview. Nothing here keeps state, so results depend on the
 * arguments alone.
 */
#include "mainwin/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mainwin {

// With widths 1000, 1000, 1000 and a window of 3000, the third tab would need 2010 + 1000 + 10 =
// 3020 and wraps to (0, 330). Help follows at (1005, 330), and listTop is 680.
TabFlow flowTabs(const std::vector<int> &tabWidths, int windowWidth)
{
    TabFlow flow;
    int x = 0, y = 0;
    for (int width : tabWidths) {
        if (x + width + 10 > windowWidth) {
            y += kHelpTabHeight;
            x = 0;
        }
        flow.tabs.push_back({x, y});
        x += width + 5;
    }
    if (x + kHelpTabWidth > windowWidth) {
        y += kHelpTabHeight;
        x = 0;
    }
    flow.help = {x, y};
    flow.listTop = y + kHelpTabHeight + 20;
    return flow;
}

int tabRows(const TabFlow &flow)
{
    // Relies on tops being whole multiples of kHelpTabHeight: a Help tab at 330 gives 2 rows.
    return flow.help.top / kHelpTabHeight + 1;
}

TabRows shownTabRows(int flowRows, int clientHeight, int listRoom)
{
    // The list starts 20 twips under the last row shown.
    const int fitting = std::max(1, (clientHeight - listRoom - 20) / kHelpTabHeight);
    if (flowRows <= fitting)
        return {flowRows, false};
    return {fitting, true};
}

int roomUnderTabs(bool previewShown, int minListHeight, int minPreviewHeight)
{
    return previewShown ? minListHeight + minPreviewHeight + 20 : minListHeight;
}

double listShare(int outerHeight, int screenHeight)
{
    // Dividing by 2.0 and 3.0 keeps the fraction; a window of exactly half the screen gets 0.7.
    if (outerHeight > screenHeight / 2.0)
        return 0.8;
    if (outerHeight > screenHeight / 3.0)
        return 0.7;
    return 0.6;
}

ListSplit splitListAndPreview(const SplitInput &in)
{
    ListSplit split;
    if (!in.previewShown) {
        split.listHeight = in.clientHeight - in.listTop;
        return split;
    }
    const int underTabs = in.outerHeight - in.tabsBottom;
    const int share = roundEven(underTabs * listShare(in.outerHeight, in.screenHeight));
    // The tab rows shown leave room for both least heights where the window
    // has it; the list keeps its own even where it hasn't.
    const int mostForList = in.clientHeight - in.tabsBottom - 40 - in.minPreviewHeight;
    split.listHeight = std::max(std::min(share, mostForList), in.minListHeight);
    const int room = in.clientHeight - split.listHeight - in.tabsBottom;
    split.textHeight = room - 40 > 0 ? room - 40 : 0;
    split.textTop = in.listTop + split.listHeight;
    return split;
}

ListWidths listWidths(int clientWidth)
{
    return {clientWidth - kListRightMargin};
}

TwipsRect searchFieldArea(int clientWidth)
{
    return {0, 0, listWidths(clientWidth).listWidth, kSearchFieldHeight};
}

int placeOnAxis(std::optional<double> stored, int screenSize, int windowSize)
{
    double s = stored.value_or(-1);
    if (!stored || s < 0)
        s = (screenSize - windowSize) / 2.0;
    // Only a place past the screen's far edge is dropped here; one that leaves the window partly
    // outside is corrected by placeWindow.
    if (s > screenSize)
        s = std::abs((screenSize - windowSize) / 2.0);
    return roundEven(s);
}

TwipsRect placeWindow(const StoredGeometry &stored, int screenWidth, int screenHeight, const TwipsRect &available)
{
    const auto size = [](std::optional<double> value, int fallback, int smallest, int room) {
        double v = value && *value > 0 ? *value : fallback;
        v = std::min(v, double(room));
        // Never exceeds room, even when room is below the smallest size. The clamps below need
        // this, as std::clamp requires its lower bound not to exceed its upper.
        return std::max(roundEven(v), std::min(smallest, room));
    };
    TwipsRect place;
    place.width = size(stored.width, kDefaultWindowWidth, kMinWindowWidth, available.width);
    place.height = size(stored.height, kDefaultWindowHeight, kMinWindowHeight, available.height);
    place.left = placeOnAxis(stored.left, screenWidth, place.width);
    place.top = placeOnAxis(stored.top, screenHeight, place.height);
    // Wholly inside the available area, title bar included.
    place.left = std::clamp(place.left, available.left, available.left + available.width - place.width);
    place.top = std::clamp(place.top, available.top, available.top + available.height - place.height);
    return place;
}

ReorderColumn reorderColumn(int clientWidth, int listLeft, int listTop, const int buttonHeights[4])
{
    ReorderColumn col;
    col.listWidth = clientWidth - kReorderListRightMargin;
    col.left = listLeft + col.listWidth + 90;
    // With listTop 1000 and buttons 400 high, the tops are 1200, 1800, 2600 and 3400.
    static const int gapAbove[4] = {200, 200, 400, 400};
    int y = listTop;
    for (int i = 0; i < 4; ++i) {
        y += gapAbove[i];
        col.tops[i] = y;
        y += buttonHeights[i];
    }
    return col;
}

} // namespace mainwin
