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
    QString content; // text with line breaks, or the picture's absolute path
    int line = 0;    // as in ImportProblem
    QString where;
};

// A category read from the import file; rows of one name are gathered in
// it in the order of the file (CSV: ordered by their number).
struct SourceCategory {
    QString name;
    QList<SourceSnippet> snippets;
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
