// The two kinds of snippet as exported and imported files name them.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace exchange {

// What a snippet is.
enum class SnippetKind { Text, Picture };

// The word for a kind in exported files ("text", "picture").
QString kindName(SnippetKind kind);
// The kind a word names, or nothing for another word.
std::optional<SnippetKind> kindFromName(QByteArrayView name);

} // namespace exchange
