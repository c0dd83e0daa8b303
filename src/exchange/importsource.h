// Reading a file to import: an exported CSV or JSON file, or another
// library's kj.ini/set.ini pair (its folder, or the path of its kj.ini).
// Bad rows are collected with their line numbers; a file that can't be
// taken at all (invalid UTF-8, a wrong header, broken JSON) is refused whole.
#pragma once

#include "exchange/snippetlibrary.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace exchange {

// Problems kept for the report; more are only counted.
constexpr int kMaxListedProblems = 1000;

// One bad row (or snippet, or category), or a note on one, for the report.
struct ImportProblem {
    int line = 0;  // the line of the file it starts on, 0 when not known
    QString where; // where it is when there is no line (JSON: "第 2 个分类第 3 条")
    QString message;
    // "第 12 行：内容为空", or where and message, or the message alone.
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
    QByteArray stored; // a text in its stored form (encoded, line breaks as "[fh]")
    QString path;      // a picture's absolute path (or a Windows one as written)
    int line = 0;      // as in ImportProblem
    // JSON: the number of its category in the file and its own there (both
    // from 1); else 0.
    int fileCategory = 0, position = 0;
    // Where it is when it has no line: "第 2 个分类「name」第 3 条" for a
    // JSON snippet of the category `name`, else empty.
    QString where(const QString &name) const;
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
    QStringList notes; // what the import does that the file may not expect
};

// Reads the file at path: ".csv", ".json", or a kj.ini/set.ini pair.
ImportSource readImportSource(const QString &path);

} // namespace exchange
