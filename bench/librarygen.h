// Generator of a large, realistic snippet library for benchmarks: always the
// same bytes, written directly in the file format without the store.
#pragma once

#include <QList>
#include <QString>

namespace benchgen {

// What writeLargeLibrary wrote and where.
struct LargeLibrary {
    QString kjPath;           // the snippet library, kj.ini
    QString setPath;          // the settings, set.ini
    int categoryCount = 0;    // categories [1] .. [categoryCount], sun in set.ini
    int bigCategory = 0;      // the category that holds bigCategorySize snippets
    int bigCategorySize = 0;  // number of snippets in bigCategory
    int snippetCount = 0;     // snippets in all categories together
    qint64 kjBytes = 0;       // size of kj.ini in bytes
    QList<int> categorySizes; // snippets per category; index 0 is category 1
};

// Writes kj.ini (255 categories, 100,000 snippets of Chinese customer-service
// text, about 10 MB, category 7 with exactly 5,000) and set.ini (sun and the
// names h1..h255) into dir, creating it if needed; `scale` times as many
// snippets in every category (5: about 51 MB, category 7 with 25,000). The
// result has empty paths when a file could not be written.
LargeLibrary writeLargeLibrary(const QString &dir, int scale = 1);

} // namespace benchgen
