// The text that search compares: one form for snippets and queries alike.
#pragma once

#include <QString>

namespace search {

// A snippet's searchable text: a picture snippet by its file name only, any
// other by its text with every line break ("[fh]", CR, LF) as a blank;
// letters in lower case.
QString normalisedSnippet(const QString &storedContent);

// A typed query in the same form: letters in lower case, line breaks as
// blanks. Leading and trailing blanks are kept (they can be meant).
QString normalisedQuery(const QString &query);

} // namespace search
