// "复制到我的分类": the selected reply of the team category shown, copied
// into a personal category the user picks, appended after its replies in
// one change of kj.ini under the folder's write lock (every other line
// keeps its bytes). A picture is copied into the data folder's pictures/
// first, as the team copy's files are replaced by the next version.
#pragma once

namespace mainwin {

class MainWindow;

void copyToPersonal(MainWindow &w);

} // namespace mainwin
