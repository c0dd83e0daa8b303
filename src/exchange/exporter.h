// Export of the whole library as a UTF-8 CSV file or a JSON file. Pictures
// are copied into a folder beside the exported file, named after it
// ("replies.csv" -> "replies_pictures/"), and the file refers to them by
// paths relative to its own folder.
//
// CSV: a header row "category,number,kind,content", then one row per
// snippet: the category's name, the snippet's number in it (from 1), "text"
// or "picture", and the text (line breaks as real line breaks) or the
// picture's path. A category without snippets is one row with empty number,
// kind and content. The file starts with a UTF-8 byte order mark, so
// spreadsheet programs read it as UTF-8.
//
// JSON: {"format": "velmora-library", "version": 1, "categories": [{"name":
// ..., "snippets": [{"kind": "text", "content": ...}, ...]}, ...]}.
#pragma once

#include <QString>
#include <QStringList>

namespace exchange {

// The formats a library is exported in and imported from.
enum class FileFormat { Csv, Json };

// The header row of an exported CSV file.
inline const QStringList kCsvHeader = {QStringLiteral("category"), QStringLiteral("number"), QStringLiteral("kind"),
                                       QStringLiteral("content")};
// The value of "format" in an exported JSON file.
inline const QString kJsonFormatName = QStringLiteral("velmora-library");

// The outcome of an export.
struct ExportOutcome {
    bool ok = false;
    QString error;      // why the export failed
    QStringList notes;  // pictures that could not be copied (their paths are kept)
    int categories = 0; // categories written
    int snippets = 0;   // snippets written
    int pictures = 0;   // picture files copied
};

// The folder beside an exported file that receives its pictures.
QString pictureFolderFor(const QString &exportPath);

// Writes the library of dataDir (its kj.ini and set.ini) to `path` in the
// given format, atomically, with the pictures copied beside it.
ExportOutcome exportLibrary(const QString &dataDir, const QString &path, FileFormat format);

} // namespace exchange
