// The settings file set.ini: section "kj" with the category count `sun`,
// the category names h1, h2, ..., the window geometry and `showTxt`.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace store {

// Section of set.ini that holds every setting.
inline const QString kSettingsSection = QStringLiteral("kj");
// Key of the category count in that section.
inline const QString kCategoryCountKey = QStringLiteral("sun");
// Key of category n's name in that section: "h1", "h2", ...
QString categoryNameKey(int n);

// Highest number of categories.
constexpr int kCategoryLimit = 255;

// The window's settings as read at start, defaults applied.
struct WindowSettings {
    double width = 4000;        // outer width, twips
    double height = 8000;       // outer height, twips
    std::optional<double> left; // left edge in twips; empty: centre
    std::optional<double> top;  // top edge in twips; empty: centre
    bool showPreview = false;   // showTxt is exactly "True"
};

// The number at the start of text (blanks skipped), or nothing if none.
std::optional<double> leadingNumber(const QString &text);
// The number that the whole text (blanks trimmed) spells, or nothing.
std::optional<double> wholeNumber(const QString &text);
// The shortest decimal text of a single-precision value ("4000", "-15").
QString formatSingle(float value);

// `sun`: the leading number, rounded; 0 when absent or outside 0 to 255.
int readCategoryCount(const QString &setPath);
// The category count as the main window takes it, with what was wrong.
struct CategoryCount {
    int count = 0;      // categories to show
    bool valid = true;  // false when `sun` is there but no number from 0 to 255
    QString storedText; // the stored `sun` when it is not valid
};
// `sun` as readCategoryCount reads it; when it is stored but is no number
// from 0 to 255, the count is that of the names h1, h2, ... present without
// a gap (at most 255), so the categories that exist are shown.
CategoryCount readCategoryCountChecked(const QString &setPath);
// Names h1 to h{count}; a missing name reads as "0".
QStringList readCategoryNames(const QString &setPath, int count);
// Width, height, left, top and showTxt; a value that is not a number reads
// as its key's default.
WindowSettings readWindowSettings(const QString &setPath);
// Writes width, height, left, top and showTxt in that order, in one write.
bool writeWindowSettings(const QString &setPath, double width, double height, double left, double top,
                         bool showPreview);

} // namespace store
