/*
 * Turns the rows of an import file into snippets and gathers them by category. makeSnippet checks
 * a row's kind and content, then fills in either the text in its stored form or a resolved picture
 * path. Gatherer::category gives the index that add needs, and take puts each category in order
 * and hands the lot over. Faults come back as messages, an empty one meaning success.
 */
#include "exchange/sourcerows.h"

#include "store/gbk.h"
#include "store/snippets.h"

#include <algorithm>
#include <numeric>

namespace exchange {
namespace {

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// The stored form of a text given as UTF-8: straight through the table of
// GBK codes where it has every character, else through the text.
QByteArray storedForm(QByteArrayView utf8)
{
    QByteArray out;
    out.reserve(utf8.size());
    // Both ways append to the same buffer, so the fallback relies on a failed table pass leaving
    // nothing behind in out.
    if (!store::appendUtf8AsGbkByTable(out, utf8, store::kLineBreakTokenBytes))
        store::appendGbk(out, store::toStoredForm(QString::fromUtf8(utf8)));
    return out;
}

} // namespace

int Gatherer::category(const QString &name, int line, const QString &where)
{
    // Rows of one category mostly come one after another.
    if (m_last >= 0 && m_categories[m_last].name == name)
        return m_last;
    auto it = m_index.constFind(name);
    // A new name gets the current size as its index, so m_categories and m_orders must grow
    // together here. Line and where are kept from the first appearance only.
    if (it == m_index.constEnd()) {
        it = m_index.insert(name, int(m_categories.size()));
        m_categories.append(SourceCategory{name, {}, line, where});
        m_orders.append(QList<qint64>());
    }
    m_last = *it;
    return m_last;
}

void Gatherer::add(int category, SourceSnippet snippet, qint64 order)
{
    m_categories[category].snippets.append(std::move(snippet));
    m_orders[category].append(order);
}

QList<SourceCategory> Gatherer::take()
{
    for (qsizetype c = 0; c < m_categories.size(); ++c) {
        const QList<qint64> &order = m_orders[c];
        if (std::is_sorted(order.begin(), order.end()))
            continue;
        // Sorts positions, not snippets, so order stays intact as the key and each snippet moves
        // once: places 30, 10, 20 give positions 1, 2, 0. The stable sort keeps equal places in
        // file order.
        QList<qsizetype> positions(order.size());
        std::iota(positions.begin(), positions.end(), 0);
        std::stable_sort(positions.begin(), positions.end(),
                         [&order](qsizetype a, qsizetype b) { return order[a] < order[b]; });
        QList<SourceSnippet> sorted;
        sorted.reserve(positions.size());
        for (qsizetype p : positions)
            sorted.append(std::move(m_categories[c].snippets[p]));
        m_categories[c].snippets = std::move(sorted);
    }
    // An index or m_last left over would point into the list that is moved away.
    m_index.clear();
    m_orders.clear();
    m_last = -1;
    return std::move(m_categories);
}

QString nameFault(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("分类名为空");
    if (hasLineBreak(name))
        return QStringLiteral("分类名中有换行");
    return QString();
}

QString sourcePicturePath(const QDir &baseDir, const QString &written)
{
    const auto isAsciiLetter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    const bool windowsPath = (written.size() >= 3 && isAsciiLetter(written[0]) && written[1] == u':' &&
                              (written[2] == u'\\' || written[2] == u'/')) ||
                             written.startsWith(QLatin1String("\\\\"));
    // Where drive letters mean nothing, Qt takes C:\a.png for a relative name and would join it to
    // baseDir. On Windows it is absolute and goes on to be cleaned.
    if (windowsPath && !QDir::isAbsolutePath(written))
        return written;
    return QDir::cleanPath(baseDir.absoluteFilePath(written));
}

QString makeSnippet(QByteArrayView kind, QByteArrayView content, const QDir &baseDir, SourceSnippet &snippet)
{
    const std::optional<SnippetKind> known = kindFromName(kind);
    if (!known)
        return QStringLiteral("未知类型「%1」（应为 text 或 picture）").arg(QString::fromUtf8(kind));
    if (content.isEmpty())
        return QStringLiteral("内容为空");
    if (*known == SnippetKind::Text) {
        // Line breaks don't touch the start: the stored form starts alike.
        static const QByteArray picturePrefix = store::kPicturePrefix.toUtf8();
        if (content.startsWith(picturePrefix))
            return QStringLiteral("文字内容以「%1」开头，会被当作图片").arg(store::kPicturePrefix);
        // Nothing is written to snippet before the last check of its kind has passed.
        snippet.kind = SnippetKind::Text;
        snippet.stored = storedForm(content);
        return QString();
    }
    const QString path = QString::fromUtf8(content);
    if (hasLineBreak(path))
        return QStringLiteral("图片路径中有换行");
    snippet.kind = SnippetKind::Picture;
    snippet.path = sourcePicturePath(baseDir, path);
    return QString();
}

} // namespace exchange
