// The library as plain data for export and import: categories in tab order,
// each with its name and its snippets, text or picture.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace exchange {

// What a snippet is.
enum class SnippetKind { Text, Picture };

// The word for a kind in exported files ("text", "picture").
QString kindName(SnippetKind kind);
// The same as one text for all callers on one thread, so a reader can tell
// it by QString::isSharedWith.
const QString &sharedKindName(SnippetKind kind);
// The kind a word names, or nothing for another word.
std::optional<SnippetKind> kindFromName(const QString &name);

struct Snippet {
    SnippetKind kind = SnippetKind::Text;
    QString content; // text with "\n" line breaks, or the picture's path
    bool operator==(const Snippet &o) const { return kind == o.kind && content == o.content; }
};

struct Category {
    QString name;
    QList<Snippet> snippets;
};

// Categories 1..sun of a data folder's set.ini with their snippets from its
// kj.ini, read by the store's readers. Picture paths are as stored.
QList<Category> readLibrary(const QString &kjPath, const QString &setPath);

// A stored value as a snippet: "[fh]" becomes "\n"; a picture value gives
// its path.
Snippet snippetFromStored(const QString &stored);

} // namespace exchange
