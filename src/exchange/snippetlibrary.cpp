/*
 * Turns a snippet kind into its word and back; matching is exact, so "Text" or an empty word names
 * no kind.
 */
#include "exchange/snippetlibrary.h"

namespace exchange {

QString kindName(SnippetKind kind)
{
    return kind == SnippetKind::Picture ? QStringLiteral("picture") : QStringLiteral("text");
}

std::optional<SnippetKind> kindFromName(QByteArrayView name)
{
    if (name == "text")
        return SnippetKind::Text;
    if (name == "picture")
        return SnippetKind::Picture;
    return std::nullopt;
}

} // namespace exchange
