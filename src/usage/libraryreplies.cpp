// The replies of a library, each with its place.
#include "usage/libraryreplies.h"

#include "store/datadir.h"
#include "store/settings.h"
#include "store/snippets.h"

namespace usage {

std::vector<ReplyPlace> readLibraryReplies(const QString &dataDir)
{
    const QString setPath = store::settingsPath(dataDir);
    const QString kjPath = store::libraryPath(dataDir);
    const int count = store::readCategoryCount(setPath);
    const QStringList names = store::readCategoryNames(setPath, count);
    std::vector<ReplyPlace> replies;
    for (int number = 1; number <= count; ++number) {
        const QStringList items = store::readCategoryItems(kjPath, number);
        // Numbers in a ReplyPlace start at 1, list positions at 0: the second entry of category 2
        // gets names.value(1), category number 2 and item 2. value() yields an empty name, not an
        // out-of-range read, if the names run short.
        for (int i = 0; i < items.size(); ++i)
            replies.push_back({names.value(number - 1), number, i + 1, items.at(i)});
    }
    return replies;
}

} // namespace usage
