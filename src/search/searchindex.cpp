#include "search/searchindex.h"

#include "search/normalise.h"
#include "search/querypattern.h"
#include "search/readingtable.h"
#include "store/snippets.h"

#include <QStringView>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <optional>

namespace search {
namespace {

// Snippets one part of a search looks at, at least: a smaller index is
// searched on the calling thread alone.
constexpr int kSnippetsPerPart = 50000;

// Letters and digits a character can match: itself, or every letter of
// every reading.
std::uint64_t lettersOf(char32_t c)
{
    if (c >= U'a' && c <= U'z')
        return letterBit(char(c));
    if (c >= U'0' && c <= U'9')
        return digitBit(char(c));
    const ReadingTable &table = ReadingTable::instance();
    const int list = c >= 128 ? table.listOf(c) : 0;
    return list ? table.list(list).letters : 0;
}

// Most characters the alphabet of one index holds; the rest share the
// number of U+FFFD (their snippets keep their stored value).
constexpr std::size_t kMaxAlphabet = 60000;

} // namespace

SearchIndex::Builder::Builder() : m_index(std::make_unique<SearchIndex>()), m_lettersOfNumber{0}
{
    m_index->m_alphabet = {0};
    m_index->m_numberOfBmp.assign(0x10000, 0);
}

void SearchIndex::Builder::beginCategory(int number, const QString &name)
{
    SearchIndex &index = *m_index;
    index.m_categoryFirst.push_back(int(index.m_letters.size()));
    index.m_categoryNumbers.push_back(number);
    index.m_categoryNames.append(name);
}

bool SearchIndex::Builder::addSnippet(const QString &content)
{
    SearchIndex &index = *m_index;
    if (index.m_letters.size() >= std::size_t(kMaxSnippets) || index.m_categoryFirst.empty())
        return false;
    const QString text = normalisedSnippet(content);
    bool keepStored = text.constData() != content.constData() && text != content;
    index.m_offsets.push_back(std::uint32_t(index.m_chars.size()));
    std::uint64_t letters = 0;
    const auto *data = reinterpret_cast<const char16_t *>(text.utf16());
    for (qsizetype i = 0, end = text.size(); i < end; ++i) {
        char32_t c = data[i];
        if (QChar::isHighSurrogate(c) && i + 1 < end && QChar::isLowSurrogate(data[i + 1]))
            c = QChar::surrogateToUcs4(char16_t(c), data[++i]);
        std::uint16_t number = index.numberOf(c);
        if (!number) {
            number = index.addToAlphabet(c);
            if (index.m_alphabet[number] != c)
                keepStored = true; // beyond the alphabet's room
            if (number == m_lettersOfNumber.size())
                m_lettersOfNumber.push_back(lettersOf(index.m_alphabet[number]));
        }
        index.m_chars.push_back(number);
        letters |= m_lettersOfNumber[number];
    }
    index.m_chars.push_back(0);
    index.m_letters.push_back(letters);
    if (keepStored) {
        index.m_storedSnippets.push_back(int(index.m_letters.size()) - 1);
        index.m_storedOffsets.push_back(std::uint32_t(index.m_storedChars.size()));
        const auto *stored = reinterpret_cast<const char16_t *>(content.utf16());
        index.m_storedChars.append(stored, stored + content.size());
    }
    return true;
}

SearchIndex SearchIndex::Builder::finish()
{
    SearchIndex &index = *m_index;
    index.m_offsets.push_back(std::uint32_t(index.m_chars.size()));
    index.m_storedOffsets.push_back(std::uint32_t(index.m_storedChars.size()));
    index.m_chars.shrink_to_fit();
    index.m_offsets.shrink_to_fit();
    index.m_letters.shrink_to_fit();
    index.m_storedSnippets.shrink_to_fit();
    index.m_storedOffsets.shrink_to_fit();
    index.m_storedChars.shrink_to_fit();
    SearchIndex done = std::move(index);
    *this = Builder();
    return done;
}

SearchIndex::SearchIndex(const std::vector<Category> &categories)
{
    std::vector<const Category *> ordered;
    for (const Category &category : categories)
        ordered.push_back(&category);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Category *a, const Category *b) { return a->number < b->number; });
    Builder builder;
    for (const Category *category : ordered) {
        builder.beginCategory(category->number, category->name);
        for (const QString &content : category->items)
            if (!builder.addSnippet(content))
                break;
    }
    *this = builder.finish();
}

std::uint16_t SearchIndex::numberOf(char32_t codePoint) const
{
    if (codePoint < 0x10000)
        return m_numberOfBmp[codePoint];
    const auto it = std::lower_bound(m_numberOfSupplementary.begin(), m_numberOfSupplementary.end(),
                                     std::make_pair(codePoint, std::uint16_t(0)));
    return it != m_numberOfSupplementary.end() && it->first == codePoint ? it->second : 0;
}

std::uint16_t SearchIndex::addToAlphabet(char32_t codePoint)
{
    if (m_alphabet.size() >= kMaxAlphabet) {
        const std::uint16_t replacement = numberOf(0xFFFD);
        return replacement ? replacement : addToAlphabet(0xFFFD);
    }
    const auto number = std::uint16_t(m_alphabet.size());
    m_alphabet.push_back(codePoint);
    if (codePoint < 0x10000) {
        m_numberOfBmp[codePoint] = number;
    } else {
        const auto at = std::lower_bound(m_numberOfSupplementary.begin(), m_numberOfSupplementary.end(),
                                         std::make_pair(codePoint, std::uint16_t(0)));
        m_numberOfSupplementary.insert(at, {codePoint, number});
    }
    return number;
}

qsizetype SearchIndex::memoryBytes() const
{
    std::size_t bytes = m_chars.capacity() * sizeof(char16_t) + m_alphabet.capacity() * sizeof(char32_t) +
                        m_numberOfBmp.capacity() * sizeof(std::uint16_t) +
                        m_numberOfSupplementary.capacity() * sizeof(m_numberOfSupplementary[0]) +
                        m_offsets.capacity() * sizeof(std::uint32_t) + m_letters.capacity() * sizeof(std::uint64_t) +
                        m_storedSnippets.capacity() * sizeof(int) + m_storedOffsets.capacity() * sizeof(std::uint32_t) +
                        m_storedChars.capacity() * sizeof(char16_t) +
                        (m_categoryFirst.capacity() + m_categoryNumbers.capacity()) * sizeof(int);
    for (const QString &name : m_categoryNames)
        bytes += sizeof(QString) + std::size_t(name.capacity()) * sizeof(QChar);
    return qsizetype(bytes);
}

// Runs the query's automata over one snippet's text: bit p of a state set
// means "the first p query units are matched". `inRow` follows initials of
// characters in a row; `spelled` follows whole readings (the last one maybe
// only begun), where Chinese characters may sit between two of them but a
// Latin letter or digit may not; `gapped` keeps every state reached so far
// by any beginning of a reading. Blanks and punctuation are passed over.
bool SearchIndex::matchByLetters(const QueryPattern &pattern, int snippet, Match &match) const
{
    using Role = QueryPattern::Role;
    using Entry = QueryPattern::Entry;
    const std::uint64_t accept = pattern.acceptBit();
    const bool inRowKinds = pattern.hasLetters();
    const char16_t *text = m_chars.data() + m_offsets[snippet];
    const std::size_t end = m_offsets[snippet + 1] - m_offsets[snippet] - 1;

    std::uint64_t inRow = 0, spelled = 0, gapped = 1;
    int spelledAt = -1, gappedAt = -1;
    bool sawRare = false;
    for (std::size_t i = 0; i < end; ++i) {
        const Role role = pattern.role(text[i]);
        if (role < Role::FirstEntry) {
            // A gap ends a row of initials; a Latin one also ends a row of
            // readings; what is passed over keeps both.
            inRow &= role == Role::PassOver ? ~std::uint64_t(0) : 0;
            spelled &= role == Role::LatinGap ? 0 : ~std::uint64_t(0);
            continue;
        }
        const Entry &entry = pattern.entry(role);
        sawRare |= entry.rare;
        const std::uint64_t nextInRow = ((inRow | 1) & entry.initial) << 1;
        std::uint64_t nextSpelled = 0, nextGapped = 0;
        for (int n = 1; n <= entry.longest; ++n) {
            nextSpelled |= ((spelled | 1) & entry.whole[n - 1]) << n;
            nextGapped |= (gapped & entry.prefix[n - 1]) << n;
        }
        const bool begun = (spelled | 1) & entry.begun;
        switch (entry.kind) {
        case Entry::Chinese: // may sit between two readings
            inRow = nextInRow;
            spelled |= nextSpelled;
            break;
        case Entry::Latin:
            inRow = nextInRow;
            spelled = nextSpelled;
            break;
        case Entry::Punctuation: // typed in the query, so it may match; or be passed over
            inRow |= nextInRow;
            spelled |= nextSpelled;
            break;
        }
        gapped |= nextGapped;
        if (inRowKinds && (inRow & accept)) {
            match = {MatchKind::Initials, int(i), sawRare};
            return true;
        }
        if (inRowKinds && spelledAt < 0 && ((spelled & accept) || begun))
            spelledAt = int(i);
        if (gappedAt < 0 && (gapped & accept))
            gappedAt = int(i);
    }
    if (spelledAt >= 0) {
        match = {MatchKind::FullPinyin, spelledAt, sawRare};
        return true;
    }
    if (gappedAt >= 0) {
        match = {MatchKind::Fuzzy, gappedAt, sawRare};
        return true;
    }
    return false;
}

namespace {

// Whether a normalised query is Latin letters and digits only: the queries
// whose longer forms may be narrowed from their matches.
bool plainLetters(const QString &needle)
{
    for (const QChar c : needle)
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    return !needle.isEmpty();
}

} // namespace

QList<Hit> SearchIndex::search(const QString &query, int limit, Found *narrowing) const
{
    const QString needle = normalisedQuery(query);
    const bool narrow = narrowing && narrowing->valid && plainLetters(needle) && plainLetters(narrowing->needle) &&
                        needle.startsWith(narrowing->needle);
    std::vector<int> candidates;
    if (narrow)
        candidates.swap(narrowing->matched);
    if (narrowing)
        *narrowing = Found{};
    if (limit <= 0 || needle.trimmed().isEmpty() || snippetCount() == 0)
        return {};
    std::vector<std::uint8_t> found(std::size_t(snippetCount()), 0);
    const auto lengthOf = [this](int s) { return int(m_offsets[s + 1] - m_offsets[s] - 1); };

    // Substrings: one pass over all texts, in numbers of the alphabet; the
    // separators never match. A character the library lacks finds none.
    std::u16string numbers;
    for (const char32_t c : needle.toUcs4()) {
        const std::uint16_t number = numberOf(c);
        if (!number || (m_alphabet[number] != c)) {
            numbers.clear();
            break;
        }
        numbers.push_back(number);
    }
    const QStringView all(m_chars.data(), qsizetype(m_chars.size()));
    const QStringView rest = QStringView(numbers).mid(1);

    // Then by letters and characters, on the snippets that hold every
    // letter and digit the query needs: by every reading, and a match
    // again by the common readings alone, which rank before the rare ones.
    const QueryPattern pattern(needle, m_alphabet);
    std::optional<QueryPattern> common;
    if (pattern.rareReadingsFit())
        common.emplace(needle, m_alphabet, ReadingRank::Common);
    // A single character other than a Latin letter or digit matches as a
    // substring or not at all.
    const bool byLetters = pattern.usable() && (pattern.hasLetters() || pattern.needed() || pattern.size() > 1);
    const std::uint64_t needed = pattern.needed();

    // The snippets are looked at in parts, side by side on a large index;
    // each part keeps its own best and marks its own snippets found.
    struct Part {
        int first = 0; // snippets first .. last - 1, or those candidates
        int last = 0;
        std::vector<Rank> best;   // at most `limit`, as a heap: the worst first
        std::vector<int> matched; // every snippet it found, in index order
    };
    // Keeps a match among the part's best `limit` by its true rank. A match
    // that may need a rare reading ranks as if by common readings (which is
    // never worse than its true rank); only when that would be among the
    // best is it matched by the common readings alone and takes its true
    // rank. So few snippets are matched twice, however many matched.
    const auto keep = [&](Part &part, Rank rank, bool unsure) {
        std::vector<Rank> &best = part.best;
        const bool full = best.size() == std::size_t(limit);
        if (full && !(rank < best.front()))
            return;
        if (unsure) {
            Match match;
            if (matchByLetters(*common, rank.snippet, match))
                rank = {false, match.kind, match.position, rank.length, rank.snippet};
            else
                rank.rareReading = true;
            if (full && !(rank < best.front()))
                return;
        }
        if (full) {
            std::pop_heap(best.begin(), best.end());
            best.back() = rank;
        } else {
            best.push_back(rank);
        }
        std::push_heap(best.begin(), best.end());
    };
    const auto searchPart = [&](Part &part) {
        const auto matchLetters = [&](int s) {
            Match match;
            if (!found[std::size_t(s)] && (m_letters[std::size_t(s)] & needed) == needed &&
                matchByLetters(pattern, s, match)) {
                // A match that passed no character with a fitting rare
                // reading is the same by the common readings alone.
                keep(part, {false, match.kind, match.position, lengthOf(s), s}, common && match.sawRare);
                found[std::size_t(s)] = 1;
            }
        };
        const auto from = candidates.begin() + (narrow ? part.first : 0);
        const auto to = candidates.begin() + (narrow ? part.last : 0);
        if (narrow) {
            if (!numbers.empty()) {
                for (auto it = from; it != to; ++it) {
                    const int s = *it;
                    const qsizetype at = all.mid(m_offsets[s], lengthOf(s)).indexOf(QStringView(numbers));
                    if (at >= 0) {
                        keep(part, {false, MatchKind::Substring, int(at), lengthOf(s), s}, false);
                        found[std::size_t(s)] = 1;
                    }
                }
            }
            if (byLetters)
                std::for_each(from, to, matchLetters);
        } else {
            if (!numbers.empty()) {
                const qsizetype end = m_offsets[std::size_t(part.last)];
                const QStringView texts = all.first(end);
                for (qsizetype at = texts.indexOf(QChar(numbers[0]), m_offsets[std::size_t(part.first)]); at >= 0;
                     at = texts.indexOf(QChar(numbers[0]), at)) {
                    if (all.mid(at + 1, rest.size()) != rest) {
                        ++at;
                        continue;
                    }
                    const int s = int(std::upper_bound(m_offsets.begin(), m_offsets.end(), std::uint32_t(at)) -
                                      m_offsets.begin()) -
                                  1;
                    keep(part, {false, MatchKind::Substring, int(at - m_offsets[s]), lengthOf(s), s}, false);
                    found[std::size_t(s)] = 1;
                    at = m_offsets[s + 1];
                    if (at >= end)
                        break;
                }
            }
            if (byLetters)
                for (int s = part.first; s < part.last; ++s)
                    matchLetters(s);
        }
        if (narrowing && plainLetters(needle)) {
            if (narrow) {
                std::copy_if(from, to, std::back_inserter(part.matched),
                             [&](int s) { return found[std::size_t(s)] != 0; });
            } else {
                for (int s = part.first; s < part.last; ++s)
                    if (found[std::size_t(s)])
                        part.matched.push_back(s);
            }
        }
    };

    const int work = narrow ? int(candidates.size()) : snippetCount();
    const int partCount = std::clamp(work / kSnippetsPerPart, 1, std::max(1, QThread::idealThreadCount()));
    std::vector<Part> parts;
    parts.resize(std::size_t(partCount));
    for (int p = 0; p < partCount; ++p) {
        parts[std::size_t(p)].first = int(qint64(work) * p / partCount);
        parts[std::size_t(p)].last = int(qint64(work) * (p + 1) / partCount);
    }
    if (partCount == 1)
        searchPart(parts.front());
    else
        QtConcurrent::blockingMap(parts, searchPart);

    if (narrowing && plainLetters(needle)) {
        narrowing->needle = needle;
        for (const Part &part : parts)
            narrowing->matched.insert(narrowing->matched.end(), part.matched.begin(), part.matched.end());
        narrowing->valid = true;
    }

    // The best `limit` of all: the best of the parts' best.
    std::vector<Rank> best;
    for (const Part &part : parts)
        best.insert(best.end(), part.best.begin(), part.best.end());
    std::sort(best.begin(), best.end());
    QList<Hit> hits;
    hits.reserve(qsizetype(std::min(best.size(), std::size_t(limit))));
    for (std::size_t i = 0; i < best.size() && hits.size() < limit; ++i)
        hits.append(hitFor(best[i]));
    return hits;
}

QString SearchIndex::contentOf(int snippet) const
{
    const auto stored = std::lower_bound(m_storedSnippets.begin(), m_storedSnippets.end(), snippet);
    if (stored != m_storedSnippets.end() && *stored == snippet) {
        const auto at = std::size_t(stored - m_storedSnippets.begin());
        const char16_t *from = m_storedChars.data() + m_storedOffsets[at];
        return QString(reinterpret_cast<const QChar *>(from), qsizetype(m_storedOffsets[at + 1] - m_storedOffsets[at]));
    }
    QString content;
    for (std::uint32_t i = m_offsets[snippet], end = m_offsets[snippet + 1] - 1; i < end; ++i) {
        const char32_t c = m_alphabet[m_chars[i]];
        if (QChar::requiresSurrogates(c))
            content.append(QChar(QChar::highSurrogate(c))).append(QChar(QChar::lowSurrogate(c)));
        else
            content.append(QChar(char16_t(c)));
    }
    return content;
}

Hit SearchIndex::hitFor(const Rank &rank) const
{
    const int snippet = rank.snippet;
    const auto c = std::size_t(std::upper_bound(m_categoryFirst.begin(), m_categoryFirst.end(), snippet) -
                               m_categoryFirst.begin() - 1);
    Hit hit;
    hit.kind = rank.kind;
    hit.rareReading = rank.rareReading;
    hit.category = m_categoryNumbers[c];
    hit.item = snippet - m_categoryFirst[c] + 1;
    hit.position = rank.position;
    hit.categoryName = m_categoryNames[qsizetype(c)];
    hit.content = contentOf(snippet);
    hit.display = store::listDisplayString(hit.content);
    return hit;
}

} // namespace search
