/*
 * Folds snippets and queries to lower case and turns line breaks in their text into blanks, so
 * that both sides can be compared directly.
 */
#include "search/normalise.h"

#include "store/snippets.h"

namespace search {
namespace {

QString blankLineBreaks(QString text)
{
    text.replace(store::kLineBreakToken, QLatin1String(" "));
    // CR LF goes before the single characters, otherwise one such line end would become two
    // blanks.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

QString normalisedSnippet(const QString &storedContent)
{
    if (store::isPictureSnippet(storedContent))
        return store::pictureFileName(store::picturePath(storedContent)).toLower();
    return blankLineBreaks(storedContent).toLower();
}

QString normalisedQuery(const QString &query)
{
    QString text = blankLineBreaks(query).toLower();
    text.remove(QChar(0)); // the index separates snippets with it
    return text;
}

} // namespace search
