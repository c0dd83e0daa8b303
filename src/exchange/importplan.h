// Import in two steps: planImport() is the dry run, which reads the file,
// compares it with the library and says what would happen without writing
// anything; applyImport() then writes exactly that plan.
//
// New categories and replies go after the existing ones; nothing existing
// changes. A category named like an existing one receives the new replies at
// its end; a reply equal to one already in its category (or earlier in the
// file) is a duplicate and is skipped. Pictures are copied into the data
// folder's "pictures" folder and stored with the absolute path of the copy;
// a file already there with the same bytes is that copy, so a picture
// imported before comes out as the same reply (a duplicate) again. Picture
// replies are equal when their files have the same bytes (when there is no
// file, when they name the same path).
// A picture row must name a file that shows as a picture, else it is a bad
// row and nothing is copied; one whose file is missing is imported as a
// picture that is missing, with a note.
// Bad rows are listed and left out; a refused file imports nothing.
#pragma once

#include "exchange/importsource.h"
#include "exchange/picturecopies.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace exchange {

// Folder of the data folder that receives imported pictures.
inline const QString kPictureFolderName = QStringLiteral("pictures");

// What an import will write into one category.
struct CategoryImport {
    int number = 0;        // the category's number (section of kj.ini, h-key of set.ini)
    QString name;          // its name
    bool isNew = false;    // a category that does not exist yet
    int firstKey = 1;      // the key of its first new reply
    QByteArrayList values; // the new replies, in stored form (encoded, line breaks as "[fh]")
};

struct ImportPlan {
    QString dataDir;
    QString fatal;                    // why nothing can be imported; empty otherwise
    ImportProblems problems;          // rows left out
    ImportProblems notes;             // what is imported otherwise than the file may expect
    QList<CategoryImport> categories; // new categories in number order after the existing ones
    int newCategories = 0;
    int newReplies = 0;
    int duplicates = 0;
    std::shared_ptr<PictureCopies> pictures; // the pictures to copy
    QByteArray libraryHash;                  // what identifies kj.ini and set.ini as the plan saw them
    QByteArray settingsHash;                 // (their size and a hash of their bytes)

    // True when there is something to write and nothing refused the file.
    bool applicable() const { return fatal.isEmpty() && (newCategories > 0 || newReplies > 0); }
    // "将新增 3 个分类、120 条回复；跳过 4 条重复"
    QString summary() const;
    // The whole dry-run report: the refusal, or the summary, one line per
    // bad row and one per note.
    QStringList report() const;
};

// The dry run: reads the file at sourcePath and plans its import into the
// library of dataDir. Writes nothing.
ImportPlan planImport(const QString &dataDir, const QString &sourcePath);

// The outcome of applying a plan.
struct ImportOutcome {
    bool ok = false;
    QString error;
};

// Writes the plan: the pictures, then kj.ini in one atomic write, then
// set.ini (new names and the count) in one; when set.ini fails, kj.ini gets
// its old bytes back. Refuses when either file changed since the plan.
ImportOutcome applyImport(const ImportPlan &plan);

} // namespace exchange
