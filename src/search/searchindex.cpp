#include "searchindex.h"

#include "normalise.h"
#include "querypattern.h"
#include "readingtable.h"
#include "snippets.h"

#include <QStringView>

#include <algorithm>
#include <numeric>

namespace search {
namespace {

// Rank keys: kind, position, length and snippet number packed so that a
// smaller key is a better hit (snippet numbers follow category and item).
constexpr int kSnippetBits = 22;
constexpr int kFieldBits = 20;
constexpr std::uint64_t kFieldMax = (std::uint64_t(1) << kFieldBits) - 1;
constexpr int kMaxSnippets = 1 << kSnippetBits;

std::uint64_t rankKey(MatchKind kind, int position, int length, int snippet)
{
    return std::uint64_t(kind) << (kSnippetBits + 2 * kFieldBits) |
           std::min<std::uint64_t>(std::uint64_t(position), kFieldMax) << (kSnippetBits + kFieldBits) |
           std::min<std::uint64_t>(std::uint64_t(length), kFieldMax) << kSnippetBits | std::uint64_t(snippet);
}

bool isAsciiLetterOrDigit(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z');
}

// The code point at text[i], advancing i past a surrogate pair.
char32_t codePointAt(const char16_t *text, std::size_t &i, std::size_t end)
{
    const char16_t c = text[i];
    if (QChar::isHighSurrogate(c) && i + 1 < end && QChar::isLowSurrogate(text[i + 1])) {
        ++i;
        return QChar::surrogateToUcs4(c, text[i]);
    }
    return c;
}

// Letters and digits a searchable text can match: its own and those of
// every reading of its characters.
std::uint64_t lettersOf(QStringView text)
{
    const ReadingTable &table = ReadingTable::instance();
    const char16_t *data = text.utf16();
    std::uint64_t letters = 0;
    for (std::size_t i = 0, end = std::size_t(text.size()); i < end; ++i) {
        const char16_t c = data[i];
        if (c < 128) {
            if (c >= u'a' && c <= u'z')
                letters |= letterBit(char(c));
            else if (c >= u'0' && c <= u'9')
                letters |= digitBit(char(c));
        } else if (const int list = table.listOf(codePointAt(data, i, end))) {
            letters |= table.list(list).letters;
        }
    }
    return letters;
}

} // namespace

SearchIndex::SearchIndex(const std::vector<Category> &categories)
{
    std::vector<const Category *> ordered;
    qsizetype chars = 0;
    std::size_t snippets = 0;
    for (const Category &category : categories) {
        ordered.push_back(&category);
        snippets += std::size_t(category.items.size());
        for (const QString &item : category.items)
            chars += item.size() + 1;
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Category *a, const Category *b) { return a->number < b->number; });
    snippets = std::min(snippets, std::size_t(kMaxSnippets));
    m_text.reserve(chars);
    m_offsets.reserve(snippets + 1);
    m_letters.reserve(snippets);

    for (const Category *category : ordered) {
        m_categoryFirst.push_back(int(m_letters.size()));
        m_categoryNumbers.push_back(category->number);
        m_categoryNames.append(category->name);
        for (const QString &content : category->items) {
            if (m_letters.size() == std::size_t(kMaxSnippets))
                break;
            const QString text = normalisedSnippet(content);
            if (text.constData() != content.constData() && text != content)
                m_stored.emplace_back(int(m_letters.size()), content);
            m_offsets.push_back(std::uint32_t(m_text.size()));
            m_text += text;
            m_text += QChar(0);
            m_letters.push_back(lettersOf(text));
        }
    }
    m_offsets.push_back(std::uint32_t(m_text.size()));
    m_text.squeeze();
    m_stored.shrink_to_fit();
}

qsizetype SearchIndex::memoryBytes() const
{
    qsizetype bytes = m_text.capacity() * qsizetype(sizeof(QChar));
    bytes += qsizetype(m_offsets.capacity() * sizeof(std::uint32_t) + m_letters.capacity() * sizeof(std::uint64_t));
    bytes += qsizetype(m_stored.capacity() * sizeof(m_stored[0]));
    for (const auto &[snippet, content] : m_stored)
        bytes += content.capacity() * qsizetype(sizeof(QChar));
    bytes += qsizetype((m_categoryFirst.capacity() + m_categoryNumbers.capacity()) * sizeof(int));
    for (const QString &name : m_categoryNames)
        bytes += qsizetype(sizeof(QString)) + name.capacity() * qsizetype(sizeof(QChar));
    return bytes;
}

// Runs the query's automata over one snippet's text: bit p of a state set
// means "the first p query units are matched". `inRow` follows initials of
// characters in a row; `spelled` follows whole readings (the last one maybe
// only begun), where Chinese characters may sit between two of them but a
// Latin letter or digit may not; `gapped` keeps every state reached so far
// by any beginning of a reading. Blanks and punctuation are passed over.
bool SearchIndex::matchByLetters(const QueryPattern &pattern, int snippet, Match &match) const
{
    const ReadingTable &table = ReadingTable::instance();
    const std::uint64_t accept = pattern.acceptBit();
    const std::uint64_t letters = pattern.letters();
    const bool inRowKinds = pattern.hasLetters();
    const bool others = pattern.hasOther();
    const char16_t *text = reinterpret_cast<const char16_t *>(m_text.constData()) + m_offsets[snippet];
    const std::size_t end = m_offsets[snippet + 1] - m_offsets[snippet] - 1;

    std::uint64_t inRow = 0, spelled = 0, gapped = 1;
    int spelledAt = -1, gappedAt = -1;
    for (std::size_t i = 0; i < end; ++i) {
        const std::size_t at = i;
        const char16_t c = text[i];
        std::uint64_t nextInRow = 0, nextSpelled = 0, nextGapped = 0;
        bool begun = false; // the query's rest begins one of this character's readings
        bool passOver = false;
        if (c < 128) {
            const std::uint64_t fit = pattern.asciiAt(c);
            if (!isAsciiLetterOrDigit(c)) {
                if (!fit)
                    continue;
                passOver = true; // punctuation typed in the query may match or be passed over
            }
            nextInRow = ((inRow | 1) & fit) << 1;
            nextSpelled = ((spelled | 1) & fit) << 1;
            nextGapped = (gapped & fit) << 1;
        } else {
            const char32_t cp = codePointAt(text, i, end);
            const int number = table.listOf(cp);
            const std::uint64_t same = others ? pattern.otherAt(cp) : 0;
            if (!number && !same)
                continue;
            if (same) {
                nextInRow = ((inRow | 1) & same) << 1;
                nextSpelled = ((spelled | 1) & same) << 1;
                nextGapped = (gapped & same) << 1;
            }
            const ReadingTable::List &list = table.list(number);
            if (number && (list.initials & letters)) {
                for (int k = 0; k < list.count; ++k) {
                    const int s = list.syllables[k];
                    const std::uint64_t first = pattern.prefixAt(s, 1);
                    if (!first)
                        continue;
                    nextInRow |= ((inRow | 1) & first) << 1;
                    nextSpelled |= ((spelled | 1) & pattern.wholeAt(s)) << pattern.syllableLength(s);
                    begun = begun || ((spelled | 1) & pattern.tailAt(s));
                    std::uint64_t fit = first;
                    for (int length = 1; fit; fit = pattern.prefixAt(s, ++length)) {
                        nextGapped |= (gapped & fit) << length;
                        if (length == pattern.syllableLength(s))
                            break;
                    }
                }
            }
        }
        inRow = passOver ? inRow | nextInRow : nextInRow;
        spelled = passOver || c >= 128 ? spelled | nextSpelled : nextSpelled;
        gapped |= nextGapped;
        if (inRowKinds && (inRow & accept)) {
            match = {MatchKind::Initials, int(at)};
            return true;
        }
        if (inRowKinds && spelledAt < 0 && ((spelled & accept) || begun))
            spelledAt = int(at);
        if (gappedAt < 0 && (gapped & accept))
            gappedAt = int(at);
    }
    if (spelledAt >= 0) {
        match = {MatchKind::FullPinyin, spelledAt};
        return true;
    }
    if (gappedAt >= 0) {
        match = {MatchKind::Fuzzy, gappedAt};
        return true;
    }
    return false;
}

QList<Hit> SearchIndex::search(const QString &query, int limit) const
{
    const QString needle = normalisedQuery(query);
    if (limit <= 0 || needle.trimmed().isEmpty() || snippetCount() == 0)
        return {};
    std::vector<std::uint64_t> keys;
    std::vector<bool> found(std::size_t(snippetCount()), false);
    const auto lengthOf = [this](int s) { return int(m_offsets[s + 1] - m_offsets[s] - 1); };

    // Substrings: one pass over all texts; NUL separators never match.
    const QStringView all(m_text);
    for (qsizetype from = all.indexOf(needle); from >= 0; from = all.indexOf(needle, from)) {
        const int s =
            int(std::upper_bound(m_offsets.begin(), m_offsets.end(), std::uint32_t(from)) - m_offsets.begin()) - 1;
        keys.push_back(rankKey(MatchKind::Substring, int(from - m_offsets[s]), lengthOf(s), s));
        found[std::size_t(s)] = true;
        from = m_offsets[s + 1];
    }

    // Then by letters and characters, on the snippets that hold every
    // letter and digit the query needs.
    const QueryPattern pattern(needle);
    if (pattern.usable()) {
        const std::uint64_t needed = pattern.needed();
        for (int s = 0, n = snippetCount(); s < n; ++s) {
            Match match;
            if (!found[std::size_t(s)] && (m_letters[std::size_t(s)] & needed) == needed &&
                matchByLetters(pattern, s, match))
                keys.push_back(rankKey(match.kind, match.position, lengthOf(s), s));
        }
    }

    const std::size_t count = std::min(keys.size(), std::size_t(limit));
    std::partial_sort(keys.begin(), keys.begin() + qsizetype(count), keys.end());
    QList<Hit> hits;
    hits.reserve(qsizetype(count));
    const std::uint64_t snippetMask = (std::uint64_t(1) << kSnippetBits) - 1;
    for (std::size_t k = 0; k < count; ++k) {
        const int s = int(keys[k] & snippetMask);
        const auto kind = MatchKind(keys[k] >> (kSnippetBits + 2 * kFieldBits));
        const int position = int((keys[k] >> (kSnippetBits + kFieldBits)) & kFieldMax);
        hits.append(hitFor(kind, position, s));
    }
    return hits;
}

QString SearchIndex::contentOf(int snippet) const
{
    const auto stored = std::lower_bound(m_stored.begin(), m_stored.end(), snippet,
                                         [](const auto &entry, int s) { return entry.first < s; });
    if (stored != m_stored.end() && stored->first == snippet)
        return stored->second;
    return m_text.mid(m_offsets[snippet], m_offsets[snippet + 1] - m_offsets[snippet] - 1);
}

Hit SearchIndex::hitFor(MatchKind kind, int position, int snippet) const
{
    const auto c = std::size_t(std::upper_bound(m_categoryFirst.begin(), m_categoryFirst.end(), snippet) -
                               m_categoryFirst.begin() - 1);
    Hit hit;
    hit.kind = kind;
    hit.category = m_categoryNumbers[c];
    hit.item = snippet - m_categoryFirst[c] + 1;
    hit.position = position;
    hit.categoryName = m_categoryNames[qsizetype(c)];
    hit.content = contentOf(snippet);
    hit.display = store::listDisplayString(hit.content);
    return hit;
}

} // namespace search
