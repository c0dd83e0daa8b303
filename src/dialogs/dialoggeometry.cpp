#include "dialogs/dialoggeometry.h"

#include "ui/twips.h"

namespace dialogs {

QSize clientSizeFor(int outerWidth, int outerHeight)
{
    return QSize(ui::toPixels(outerWidth - kFrameWidthTwips), ui::toPixels(outerHeight - kFrameHeightTwips));
}

} // namespace dialogs
