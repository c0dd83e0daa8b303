/*
 * Converts dialog sizes designed in twips to pixels and sets out a list dialog's foot buttons.
 */
#include "dialogs/dialoggeometry.h"

#include "ui/twips.h"

#include <QWidget>

namespace dialogs {

QSize clientSizeFor(int outerWidth, int outerHeight)
{
    // The frame comes off before the conversion: 5145 by 4560 twips leaves 5025 by 4170.
    return QSize(ui::toPixels(outerWidth - kFrameWidthTwips), ui::toPixels(outerHeight - kFrameHeightTwips));
}

int placeFootButtons(const QSize &client, QWidget *accept, QWidget *cancel)
{
    constexpr int kButtonWidth = 1200;
    constexpr int kButtonHeight = 420;
    constexpr int kButtonGap = 120;
    const int width = ui::toPixels(kButtonWidth), height = ui::toPixels(kButtonHeight);
    const int top = client.height() - ui::toPixels(kButtonHeight + kListDialogMargin);
    const int right = client.width() - ui::toPixels(kListDialogMargin);
    cancel->setGeometry(right - width, top, width, height);
    // Two widths and a gap in from the margin, so the buttons can't overlap.
    accept->setGeometry(right - 2 * width - ui::toPixels(kButtonGap), top, width, height);
    return top;
}

} // namespace dialogs
