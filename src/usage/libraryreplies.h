// The replies of a library, each with its place, as the usage counts and
// their report take them.
#pragma once

#include <QString>

#include <vector>

namespace usage {

// One reply and where it stands.
struct ReplyPlace {
    QString category;       // its category's name
    int categoryNumber = 0; // the category's number (its section in kj.ini)
    int item = 0;           // its number in the category, 1 and up
    QString content;        // its value as stored in kj.ini

    bool operator==(const ReplyPlace &other) const
    {
        return category == other.category && categoryNumber == other.categoryNumber && item == other.item &&
               content == other.content;
    }
};

// Every reply of categories 1 .. sun of the library in dataDir, in library
// order.
std::vector<ReplyPlace> readLibraryReplies(const QString &dataDir);

} // namespace usage
