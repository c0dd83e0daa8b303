#include "dialogs/dialoggeometry.h"

#include "layout.h"

namespace dialogs {

QRect pixelRect(int left, int top, int width, int height)
{
    return QRect(mainwin::toPixels(left), mainwin::toPixels(top), mainwin::toPixels(width), mainwin::toPixels(height));
}

QSize clientSizeFor(int outerWidth, int outerHeight)
{
    return QSize(mainwin::toPixels(outerWidth - kFrameWidthTwips), mainwin::toPixels(outerHeight - kFrameHeightTwips));
}

} // namespace dialogs
