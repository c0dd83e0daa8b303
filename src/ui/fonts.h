// Fonts that always render Chinese.
#pragma once

#include <QFont>

namespace ui {

// "宋体" at the given size where it is installed, otherwise an installed
// Simplified Chinese font, otherwise the default font.
QFont chineseFont(int pointSize);

} // namespace ui
