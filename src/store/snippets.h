// The snippet library file kj.ini: one section per category, one key per
// snippet (1, 2, 3, ... without gaps), text with line breaks as "[fh]",
// pictures as the marker "`图`：" followed by the picture's path.
#pragma once

#include "store/profilefile.h"
#include "store/profiletransaction.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace store {

// Line-break token of the stored form.
inline const QString kLineBreakToken = QStringLiteral("[fh]");
// The same token as the bytes of a stored value.
inline constexpr QByteArrayView kLineBreakTokenBytes("[fh]");
// Marks a picture snippet; the picture's path follows it.
inline const QString kPictureMarker = QStringLiteral("`图`：");
// The first three characters that make a value a picture snippet.
inline const QString kPicturePrefix = QStringLiteral("`图`");
// Default passed to readValue to tell an absent key from any stored value.
inline const QString kNoData = QStringLiteral("没有数据");

// Stored form of a text: every line break (CR LF, or a lone CR or LF)
// becomes "[fh]", so the value stays on one line.
QString toStoredForm(const QString &memoryText);
// Memory form of a stored value: every "[fh]" becomes CR LF.
QString toMemoryForm(const QString &storedText);
// True when a value is a picture snippet (begins with "`图`").
bool isPictureSnippet(const QString &content);
// The picture snippet of the file at `path`: the marker, then the path.
QString pictureSnippet(const QString &path);
// The picture's path: the content without its first four characters.
QString picturePath(const QString &content);
// The picture's file name: the part of the content after its last "\" or
// "/" (the whole content when it has none).
QString pictureFileName(const QString &content);
// The one-line form in which the item list shows a snippet.
QString listDisplayString(const QString &content);

// The stored values of category `category` by the contiguity rule: keys 1,
// 2, ... up to the first absent or empty one. Reads the file once (of a
// large file, only that section).
QStringList readCategoryItems(const QString &kjPath, int category);

// The entry lines of those values in doc, the file kj.ini as loaded (or
// that section of it, as loadProfileSection gives it).
std::vector<int> categoryItemLines(const ProfileDocument &doc, int category);

// A category's section of kj.ini, loaded alone, and the entry lines of its
// values in it.
struct CategoryEntries {
    std::shared_ptr<const ProfileDocument> doc;
    std::vector<int> lines;
};
// Loads only the category's section (see loadProfileSection).
CategoryEntries loadCategoryEntries(const QString &kjPath, int category);

// The values of keys first, first + 1, ... (count of them) of a category,
// each absent key as an empty optional. Reads the file once (of a large
// file, only that section).
std::vector<std::optional<QString>> readItemRange(const QString &kjPath, int category, int first, int count);

// The edit of exchangeCategorySections, for use in a ProfileTransaction.
EditBuilder exchangingSections(int a, int b);
// The edit of deleteCategorySection, for use in a ProfileTransaction.
EditBuilder deletingSection(int k);

// Exchanges the section headers of categories a and b in kj.ini: every
// header a read takes for one of them (duplicates too) becomes the other's;
// every other line keeps its bytes. A missing file counts as empty.
bool exchangeCategorySections(const QString &kjPath, int a, int b);

// Removes section [k] (every section of that name: reads find the first,
// and no later one may take its place) and renumbers every section [n]
// with n > k to [n - 1], in one atomic write. Headers whose name is no
// category number as reads find them ("[03]", "[x]") stay as they are.
bool deleteCategorySection(const QString &kjPath, int k);

} // namespace store
