// Reading a file to import: an exported CSV or JSON file, or another
// library's kj.ini/set.ini pair (its folder, or the path of its kj.ini).
// Bad rows are collected with their line numbers; a file that can't be
// taken at all (invalid UTF-8, a wrong header, broken JSON) is refused whole.
#pragma once

#include "exchange/snippetlibrary.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace exchange {

// The largest JSON file imported: it is parsed whole in memory. CSV files
// are read as a stream and have no such limit.
constexpr qint64 kMaxJsonBytes = 64 << 20;
// Problems kept for the report; more are only counted.
constexpr int kMaxListedProblems = 1000;

// One bad row (or snippet, or category), for the report.
struct ImportProblem {
    int line = 0;  // the line of the file it starts on, 0 when not known
    QString where; // where it is when there is no line (JSON: "第 2 个分类第 3 条")
    QString message;
    // "第 12 行：内容为空", or where and message.
    QString text() const;
};

// The problems of an import, the first kMaxListedProblems of them listed.
struct ImportProblems {
    QList<ImportProblem> listed;
    int count = 0;
    void add(ImportProblem problem);
    // One line per listed problem, and one for those not listed.
    QStringList lines() const;
};

// A snippet read from the import file.
struct SourceSnippet {
    SnippetKind kind = SnippetKind::Text;
    QString content;          // a picture's absolute path; empty for a text
    qsizetype storedAt = 0;   // a text: its stored form (store::toStoredForm,
    qsizetype storedSize = 0; // encoded) at storedAt in its category's `stored`
    int line = 0;             // as in ImportProblem
    int fileCategory = 0;     // JSON: the number of its category in the file,
    int position = 0;         // and its own there (both from 1); else 0
    // Where it is when it has no line: "第 2 个分类「name」第 3 条" for a
    // JSON snippet of the category `name`, else empty.
    QString where(const QString &name) const;
};

} // namespace exchange

// Moved in memory as bytes when a list of them grows.
Q_DECLARE_TYPEINFO(exchange::SourceSnippet, Q_RELOCATABLE_TYPE);

namespace exchange {

// A category read from the import file; rows of one name are gathered in
// it in the order of the file (CSV: ordered by their number).
struct SourceCategory {
    QString name;
    QList<SourceSnippet> snippets;
    QByteArray stored; // the stored forms of its texts, one after another
    int line = 0;
    QString where;
};

struct ImportSource {
    QString fatal; // why the whole file is refused; empty when it is read
    QList<SourceCategory> categories;
    ImportProblems problems;
};

// Reads the file at path: ".csv", ".json", or a kj.ini/set.ini pair.
ImportSource readImportSource(const QString &path);

} // namespace exchange
