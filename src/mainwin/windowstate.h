// The state the parts of the main window share: which categories there
// are, which one the item list shows and which tab the menu was last opened
// on. The window owns it; the parts that read or change it get it through
// their constructor.
#pragma once

#include <QString>

namespace mainwin {

// The window's title, and the caption of its message box.
inline const QString kWindowTitle = QStringLiteral("Velmora");

struct MainWindowState {
    int categoryCount = 0;   // tabs 1 to categoryCount; mirrors `sun`
    int categoryLimit = 255; // highest allowed category count
    int currentCategory = 1; // category whose items the item list shows
    int menuTab = 0;         // category whose tab was last right-clicked
};

} // namespace mainwin
