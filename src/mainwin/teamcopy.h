// "复制到我的分类": the selected reply of the team category shown, copied
// into a personal category the user picks, appended after its replies in
// one change of kj.ini under the folder's write lock (every other line
// keeps its bytes). A picture is copied into the data folder's pictures/
// first, as the team copy's files are replaced by the next version.
#pragma once

#include "mainwin/windowstate.h"

#include <QStringList>

#include <functional>

namespace dialogs {
class DialogHost;
}
namespace store {
class Library;
}

namespace mainwin {

class ItemView;
class TeamTabs;

// Copies the reply selected in `items` of the team category `team` shows
// into the category of `files` the user picks among `names` (through
// `dialogs`); `notice` tells what became of it.
void copyToPersonal(const ItemView &items, const TeamTabs &team, const MainWindowState &state, const QStringList &names,
                    const store::Library &files, dialogs::DialogHost &dialogs,
                    const std::function<void(const QString &)> &notice);

} // namespace mainwin
