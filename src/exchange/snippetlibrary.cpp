#include "exchange/snippetlibrary.h"

#include "store/settings.h"
#include "store/snippets.h"

namespace exchange {

QString kindName(SnippetKind kind)
{
    return kind == SnippetKind::Picture ? QStringLiteral("picture") : QStringLiteral("text");
}

const QString &sharedKindName(SnippetKind kind)
{
    // Made from Latin-1, not literals: only texts with data of their own
    // tell by isSharedWith that they are the same.
    thread_local const QString text = QString(QLatin1String("text"));
    thread_local const QString picture = QString(QLatin1String("picture"));
    Q_ASSERT(text == kindName(SnippetKind::Text) && picture == kindName(SnippetKind::Picture));
    return kind == SnippetKind::Picture ? picture : text;
}

std::optional<SnippetKind> kindFromName(const QString &name)
{
    if (name == QLatin1String("text"))
        return SnippetKind::Text;
    if (name == QLatin1String("picture"))
        return SnippetKind::Picture;
    return std::nullopt;
}

QList<Category> readLibrary(const QString &kjPath, const QString &setPath)
{
    const int count = store::readCategoryCount(setPath);
    const QStringList names = store::readCategoryNames(setPath, count);
    QList<Category> library;
    library.reserve(count);
    for (int c = 1; c <= count; ++c) {
        Category category{names[c - 1], {}};
        const QStringList values = store::readCategoryItems(kjPath, c);
        category.snippets.reserve(values.size());
        for (const QString &value : values)
            category.snippets.append(snippetFromStored(value));
        library.append(std::move(category));
    }
    return library;
}

Snippet snippetFromStored(const QString &stored)
{
    if (store::isPictureSnippet(stored))
        return {SnippetKind::Picture, store::picturePath(stored)};
    QString text = stored;
    return {SnippetKind::Text, text.replace(store::kLineBreakToken, QLatin1String("\n"))};
}

} // namespace exchange
