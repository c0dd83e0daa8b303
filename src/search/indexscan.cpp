// One search over the index: substrings first, then matching by letters,
// each part of the index keeping its best `limit` hits as it goes. A
// snippet that cannot reach a part's best is passed over as soon as that
// is plain: from its summary (letters, pairs of initials, length), from
// what the keystroke before learnt of it, or part way through its text.
#include "search/charcode.h"
#include "search/normalise.h"
#include "search/querypattern.h"
#include "search/searchindex.h"
#include "search/snippetsummary.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <string_view>

namespace search {
namespace {

// Snippets one part of a search looks at, at least: a smaller index is
// searched on the calling thread alone.
constexpr int kSnippetsPerPart = 50000;

// Whether a normalised query is Latin letters and digits only: the queries
// whose longer forms may be narrowed from their matches.
bool plainLetters(const QString &needle)
{
    for (const QChar c : needle)
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    return !needle.isEmpty();
}

// Candidate::least: the rareReading, kind and position fields of a rank in
// one number that compares as they do (a position too large for it is
// stored smaller, which keeps it a least).
constexpr int kPositionBits = 29;
constexpr std::uint32_t kMaxPosition = (std::uint32_t(1) << kPositionBits) - 1;

std::uint32_t leastOf(bool rare, MatchKind kind, int position)
{
    return std::uint32_t(rare) << 31 | std::uint32_t(kind) << kPositionBits |
           std::min(std::uint32_t(position), kMaxPosition);
}
bool rareOf(std::uint32_t least)
{
    return least >> 31;
}
MatchKind kindOf(std::uint32_t least)
{
    return MatchKind((least >> kPositionBits) & 3);
}
int positionOf(std::uint32_t least)
{
    return int(least & kMaxPosition);
}

// What matching by letters looks for in one snippet: which kinds of match
// are possible at all, and the last position where a match of each kind
// could still rank among the best (-1: none).
struct LetterLook {
    bool initials = true;
    bool spelled = true;
    int initialsUntil = INT_MAX;
    int spelledUntil = INT_MAX;
    int gappedUntil = INT_MAX;
};

// How a snippet matched by letters: exactly (the best match it has), at
// least as a kind at a position (it was not looked at further), or not at all.
struct LetterMatch {
    enum Outcome { None, Exact, AtLeast };
    Outcome outcome = None;
    MatchKind kind = MatchKind::Fuzzy;
    int position = 0;
    bool sawRare = false; // a character passed on the way has a rare reading that fits
};

} // namespace

class SearchIndex::Scan
{
public:
    // One part of the index (snippets first .. last - 1, or those
    // candidates), its best hits and what it found for the next keystroke.
    struct Part {
        int first = 0;
        int last = 0;
        std::vector<Rank> best;       // at most `limit`, as a heap: the worst first
        std::vector<Candidate> found; // when narrowing is kept: every snippet not ruled out
    };

    // `sends`: how often each snippet was sent (index order; empty: never).
    Scan(const SearchIndex &index, const QString &needle, int limit, bool keepFound, const std::vector<int> &sends);

    // Every snippet of the part.
    void searchSnippets(Part &part) const;
    // The part's candidates of the keystroke before.
    void searchCandidates(Part &part, const Candidate *candidates) const;

private:
    Rank rankOf(bool rare, MatchKind kind, int position, int snippet) const;
    Rank rankOf(bool rare, MatchKind kind, int position, int length, int snippet) const;
    void lookByLetters(Part &part, int snippet, std::uint32_t least) const;
    int until(const Rank &worst, bool rare, MatchKind kind, int length, int snippet) const;
    LetterMatch matchByLetters(const QueryPattern &pattern, int snippet, const LetterLook &look) const;
    Rank keep(Part &part, Rank rank, bool unsure) const;
    void note(Part &part, int snippet, std::uint32_t least) const;
    int substringIn(int snippet) const;
    int characterAt(int snippet, std::size_t byte) const;

    const SearchIndex &m_index;
    const int m_limit;
    const bool m_keepFound;
    const std::vector<int> &m_sends;
    std::string m_code; // the query in the index's byte code; empty when some character is not in it
    QueryPattern m_pattern;
    std::optional<QueryPattern> m_common; // by the common readings alone, when rare ones fit
    bool m_byLetters = false;
    std::uint64_t m_needed = 0;
    // Whether the units are Latin letters and digits, so that pairs of
    // initials and spelling by readings say what can match.
    bool m_unitsPlain = false;
    std::uint64_t m_pairsNeeded = 0;
    std::uint32_t m_unitsLatin = 0;    // the units as Latin letters and digits
    std::uint32_t m_initialsLatin = 0; // those no reading begins with
};

SearchIndex::Scan::Scan(const SearchIndex &index, const QString &needle, int limit, bool keepFound,
                        const std::vector<int> &sends)
    : m_index(index), m_limit(limit), m_keepFound(keepFound), m_sends(sends), m_pattern(needle, index.m_alphabet)
{
    // Substrings are looked for in numbers of the alphabet; the separators
    // never match. A character the library lacks finds none.
    for (const char32_t c : needle.toUcs4()) {
        const std::uint16_t number = index.numberOf(c);
        if (!number || index.m_alphabet[number] != c) {
            m_code.clear();
            break;
        }
        std::uint8_t bytes[3];
        m_code.append(reinterpret_cast<const char *>(bytes), charcode::encode(number, bytes));
    }
    // Then by letters and characters, on the snippets that hold every
    // letter and digit the query needs: by every reading, and a match
    // again by the common readings alone, which rank before the rare ones.
    if (m_pattern.rareReadingsFit())
        m_common.emplace(needle, index.m_alphabet, ReadingRank::Common);
    // A single character other than a Latin letter or digit matches as a
    // substring or not at all.
    m_byLetters = m_pattern.usable() && (m_pattern.hasLetters() || m_pattern.needed() || m_pattern.size() > 1);
    m_needed = m_pattern.needed();
    m_pairsNeeded = summary::pairsNeeded(m_pattern, m_unitsPlain);
    const std::vector<char32_t> &units = m_pattern.units();
    for (std::size_t p = 0; p < units.size(); ++p) {
        m_unitsLatin |= summary::latinBit(units[p]);
        if (!(m_pattern.readingInitials() >> p & 1))
            m_initialsLatin |= summary::latinBit(units[p]);
    }
}

// The rank of a match of a snippet: every rank the search compares is made here.
Rank SearchIndex::Scan::rankOf(bool rare, MatchKind kind, int position, int length, int snippet) const
{
    const int fewerSends = std::size_t(snippet) < m_sends.size() ? -m_sends[std::size_t(snippet)] : 0;
    return {rare, fewerSends, kind, position, length, snippet};
}

Rank SearchIndex::Scan::rankOf(bool rare, MatchKind kind, int position, int snippet) const
{
    return rankOf(rare, kind, position, m_index.lengthOf(snippet), snippet);
}

void SearchIndex::Scan::note(Part &part, int snippet, std::uint32_t least) const
{
    if (m_keepFound)
        part.found.push_back({snippet, least});
}

// Keeps a match among the part's best `limit` by its true rank. A match
// that may need a rare reading ranks as if by common readings (which is
// never worse than its true rank); only when that would be among the best
// is it matched by the common readings alone and takes its true rank. So
// few snippets are matched twice, however many matched. Returns the rank
// as far as it is known (a least when the match was not kept).
Rank SearchIndex::Scan::keep(Part &part, Rank rank, bool unsure) const
{
    std::vector<Rank> &best = part.best;
    const bool full = best.size() == std::size_t(m_limit);
    if (full && !(rank < best.front()))
        return rank;
    if (unsure) {
        const LetterMatch match = matchByLetters(*m_common, rank.snippet, LetterLook{});
        if (match.outcome == LetterMatch::Exact)
            rank = rankOf(false, match.kind, match.position, rank.snippet);
        else
            rank.rareReading = true;
        if (full && !(rank < best.front()))
            return rank;
    }
    if (full) {
        std::pop_heap(best.begin(), best.end());
        best.back() = rank;
    } else {
        best.push_back(rank);
    }
    std::push_heap(best.begin(), best.end());
    return rank;
}

// The last position at which a match of `kind` would rank before the
// worst of a part's best (INT_MAX: at any; -1: at none).
int SearchIndex::Scan::until(const Rank &worst, bool rare, MatchKind kind, int length, int snippet) const
{
    const auto beats = [&](int position) { return rankOf(rare, kind, position, length, snippet) < worst; };
    if (beats(INT_MAX))
        return INT_MAX;
    if (!beats(0))
        return -1;
    return beats(worst.position) ? worst.position : worst.position - 1;
}

// A snippet by letters, given the least its match can be (`least`: of the
// keystroke before, or no better than the first match by letters).
void SearchIndex::Scan::lookByLetters(Part &part, int snippet, std::uint32_t least) const
{
    const std::uint64_t summary = m_index.m_summaries[std::size_t(snippet)];
    if (!m_byLetters || (summary::lettersOf(summary) & m_needed) != m_needed)
        return;
    const bool rare = rareOf(least);
    const MatchKind from = std::max(kindOf(least), MatchKind::Initials);
    const bool inRowKinds = m_pattern.hasLetters();
    // Which kinds of match the snippet can have: a unit no reading begins
    // with must be a Latin letter or digit of the snippet, and each pair of
    // units in a row a pair of initials in a row; a spelling not by
    // readings alone needs a unit as a Latin letter or digit of the snippet.
    const std::uint32_t latin = m_index.m_latin[std::size_t(snippet)];
    LetterLook look;
    look.initials =
        inRowKinds && from <= MatchKind::Initials &&
        (!m_unitsPlain || ((latin & m_initialsLatin) == m_initialsLatin &&
                           (m_index.m_initialPairs[std::size_t(snippet)] & m_pairsNeeded) == m_pairsNeeded));
    look.spelled = inRowKinds && from <= MatchKind::FullPinyin &&
                   (!m_unitsPlain || m_pattern.readingsCanSpell() || (latin & m_unitsLatin));
    const MatchKind kind = look.initials  ? MatchKind::Initials
                           : look.spelled ? MatchKind::FullPinyin
                                          : std::max(from, MatchKind::Fuzzy);
    const int position = kind == kindOf(least) ? positionOf(least) : 0;
    const std::uint64_t shortLength = summary::lengthOf(summary);
    const int length = shortLength < summary::kLongLength ? int(shortLength) : m_index.lengthOf(snippet);
    if (part.best.size() == std::size_t(m_limit)) {
        const Rank &worst = part.best.front();
        if (!(rankOf(rare, kind, position, length, snippet) < worst)) {
            note(part, snippet, leastOf(rare, kind, position));
            return;
        }
        look.initialsUntil = until(worst, rare, MatchKind::Initials, length, snippet);
        look.spelledUntil = until(worst, rare, MatchKind::FullPinyin, length, snippet);
        look.gappedUntil = until(worst, rare, MatchKind::Fuzzy, length, snippet);
    }
    const LetterMatch match = matchByLetters(m_pattern, snippet, look);
    switch (match.outcome) {
    case LetterMatch::None:
        return;
    case LetterMatch::AtLeast:
        note(part, snippet, std::max(least, leastOf(rare, match.kind, match.position)));
        return;
    case LetterMatch::Exact: {
        // A match that passed no character with a fitting rare reading is
        // the same by the common readings alone; one whose beginning
        // needed a rare reading needs one too.
        const Rank rank =
            keep(part, rankOf(rare, match.kind, match.position, length, snippet), m_common && match.sawRare && !rare);
        // The kind and position by every reading: a match by the common
        // readings alone may be worse, and a longer query that needs a rare
        // reading ranks by every reading.
        note(part, snippet, leastOf(rank.rareReading, match.kind, match.position));
        return;
    }
    }
}

// Runs the query's automata over one snippet's text: bit p of a state set
// means "the first p query units are matched". `inRow` follows initials of
// characters in a row; `spelled` follows whole readings (the last one maybe
// only begun), where Chinese characters may sit between two of them but a
// Latin letter or digit may not; `gapped` keeps every state reached so far
// by any beginning of a reading. Blanks and punctuation are passed over.
// The text is read as far as a match could still count, as `look` says.
LetterMatch SearchIndex::Scan::matchByLetters(const QueryPattern &pattern, int snippet, const LetterLook &look) const
{
    using Role = QueryPattern::Role;
    using Entry = QueryPattern::Entry;
    const std::uint64_t accept = pattern.acceptBit();
    const bool inRowKinds = pattern.hasLetters();
    const bool initials = look.initials && inRowKinds;
    const bool spelledKind = look.spelled && inRowKinds;
    const std::uint8_t *const begin = m_index.m_text.data() + m_index.m_offsets[snippet];
    const std::uint8_t *const end = m_index.m_text.data() + m_index.m_offsets[snippet + 1] - 1;
    const int spelledUntil = spelledKind ? look.spelledUntil : -1;
    const int initialsUntil = initials ? look.initialsUntil : -1;
    const int last = std::max({initialsUntil, spelledUntil, look.gappedUntil});
    const std::uint16_t *const roles = pattern.roles();
    const Entry *const entries = pattern.entries();

    const std::uint8_t *at = begin;
    std::uint64_t inRow = 0, spelled = 0, gapped = 1;
    int spelledAt = -1, gappedAt = -1;
    bool sawRare = false;
    int i = 0;
    // Every automaton, while a full-pinyin or gapped match is looked for.
    for (; at < end && i <= last && ((spelledAt < 0 && i <= spelledUntil) || (gappedAt < 0 && i <= look.gappedUntil));
         ++i) {
        const Role role = Role(roles[charcode::decode(at)]);
        if (role < Role::FirstEntry) {
            // A gap ends a row of initials; a Latin one also ends a row of
            // readings; what is passed over keeps both.
            inRow &= role == Role::PassOver ? ~std::uint64_t(0) : 0;
            spelled &= role == Role::LatinGap ? 0 : ~std::uint64_t(0);
            continue;
        }
        const Entry &entry = entries[role - Role::FirstEntry];
        sawRare |= entry.rare;
        std::uint64_t nextSpelled = 0, nextGapped = 0;
        for (int n = 1; n <= entry.longest; ++n) {
            nextSpelled |= ((spelled | 1) & entry.whole[n - 1]) << n;
            nextGapped |= (gapped & entry.prefix[n - 1]) << n;
        }
        const bool begun = (spelled | 1) & entry.begun;
        // A Chinese character may sit between two readings; a typed
        // punctuation mark may match, or be passed over.
        spelled = entry.kind == Entry::Latin ? nextSpelled : spelled | nextSpelled;
        gapped |= nextGapped;
        if (spelledAt < 0 && i <= spelledUntil && ((spelled & accept) || begun))
            spelledAt = i;
        if (gappedAt < 0 && i <= look.gappedUntil && (gapped & accept))
            gappedAt = i;
        const std::uint64_t nextInRow = ((inRow | 1) & entry.initial) << 1;
        inRow = entry.kind == Entry::Punctuation ? inRow | nextInRow : nextInRow;
        if (inRowKinds && (inRow & accept))
            return {LetterMatch::Exact, MatchKind::Initials, i, sawRare};
    }
    // Then the row of initials alone, as far as it is looked for.
    if (initials) {
        const QueryPattern::RowStep *const steps = pattern.rowSteps();
        for (; at < end && i <= last; ++i) {
            const QueryPattern::RowStep &step = steps[charcode::decode(at)];
            inRow = (((inRow | 1) & step.initial) << 1) | (inRow & step.keep);
            if (inRow & accept) {
                // Whether a character up to here has a rare reading that fits.
                for (const std::uint8_t *passed = begin; !sawRare && passed < at;) {
                    const Role role = Role(roles[charcode::decode(passed)]);
                    sawRare = role >= Role::FirstEntry && entries[role - Role::FirstEntry].rare;
                }
                return {LetterMatch::Exact, MatchKind::Initials, i, sawRare};
            }
        }
    }

    // The best the snippet can have: what was found, or the least of what
    // was not looked for to the end.
    const bool wholeText = at >= end;
    LetterMatch best;
    const auto consider = [&](MatchKind kind, int position, LetterMatch::Outcome outcome) {
        if (best.outcome == LetterMatch::None || kind < best.kind)
            best = {outcome, kind, position, sawRare};
    };
    const auto unseen = [&](MatchKind kind, int lookedUntil) {
        // Positions up to here were looked at, and none completed a match.
        const int seen = std::min(lookedUntil, i - 1);
        if (!(wholeText && seen == i - 1))
            consider(kind, seen + 1, LetterMatch::AtLeast);
    };
    if (initials && !wholeText)
        consider(MatchKind::Initials, i, LetterMatch::AtLeast);
    if (spelledKind) {
        if (spelledAt >= 0)
            consider(MatchKind::FullPinyin, spelledAt, LetterMatch::Exact);
        else
            unseen(MatchKind::FullPinyin, spelledUntil);
    }
    if (gappedAt >= 0)
        consider(MatchKind::Fuzzy, gappedAt, LetterMatch::Exact);
    else
        unseen(MatchKind::Fuzzy, look.gappedUntil);
    return best;
}

// The character at a byte of a snippet's text, or -1 when the byte lies
// inside one.
int SearchIndex::Scan::characterAt(int snippet, std::size_t byte) const
{
    const std::uint8_t *at = m_index.m_text.data() + m_index.m_offsets[snippet];
    const std::uint8_t *to = m_index.m_text.data() + byte;
    int i = 0;
    for (; at < to; ++i)
        charcode::decode(at);
    return at == to ? i : -1;
}

// Where the query begins in a snippet's text (its first character), or -1.
int SearchIndex::Scan::substringIn(int snippet) const
{
    const std::size_t from = m_index.m_offsets[snippet];
    const std::string_view text(reinterpret_cast<const char *>(m_index.m_text.data()) + from,
                                m_index.m_offsets[snippet + 1] - from - 1);
    for (std::size_t at = text.find(m_code); at != std::string_view::npos; at = text.find(m_code, at + 1))
        if (const int character = characterAt(snippet, from + at); character >= 0)
            return character;
    return -1;
}

void SearchIndex::Scan::searchSnippets(Part &part) const
{
    // Substrings: one pass over the part's texts.
    std::vector<std::pair<int, int>> substrings; // snippet, position
    if (!m_code.empty()) {
        const auto &offsets = m_index.m_offsets;
        const std::string_view texts(reinterpret_cast<const char *>(m_index.m_text.data()), offsets[part.last]);
        int snippet = part.first;
        for (std::size_t at = texts.find(m_code, offsets[part.first]); at != std::string_view::npos;) {
            snippet =
                int(std::upper_bound(offsets.begin() + snippet, offsets.begin() + part.last + 1, std::uint32_t(at)) -
                    offsets.begin()) -
                1;
            const int position = characterAt(snippet, at);
            if (position < 0) {
                at = texts.find(m_code, at + 1);
                continue;
            }
            substrings.emplace_back(snippet, position);
            keep(part, rankOf(false, MatchKind::Substring, position, snippet), false);
            at = texts.find(m_code, offsets[snippet + 1]);
        }
    }
    // Then the others by letters.
    auto substring = substrings.begin();
    for (int snippet = part.first; snippet < part.last; ++snippet) {
        if (substring != substrings.end() && substring->first == snippet) {
            note(part, snippet, leastOf(false, MatchKind::Substring, substring->second));
            ++substring;
            continue;
        }
        lookByLetters(part, snippet, leastOf(false, MatchKind::Initials, 0));
    }
}

void SearchIndex::Scan::searchCandidates(Part &part, const Candidate *candidates) const
{
    for (const Candidate *candidate = candidates + part.first; candidate != candidates + part.last; ++candidate) {
        const int snippet = candidate->snippet;
        const std::uint32_t least = candidate->least;
        if (part.best.size() == std::size_t(m_limit) &&
            !(rankOf(rareOf(least), kindOf(least), positionOf(least), snippet) < part.best.front())) {
            note(part, snippet, least);
            continue;
        }
        if (kindOf(least) == MatchKind::Substring) {
            if (const int position = m_code.empty() ? -1 : substringIn(snippet); position >= 0) {
                keep(part, rankOf(false, MatchKind::Substring, position, snippet), false);
                note(part, snippet, leastOf(false, MatchKind::Substring, position));
                continue;
            }
        }
        lookByLetters(part, snippet, std::max(least, leastOf(rareOf(least), MatchKind::Initials, 0)));
    }
}

QList<Hit> SearchIndex::search(const QString &query, int limit, Found *narrowing, const std::vector<int> &sends) const
{
    const QString needle = normalisedQuery(query);
    const bool narrow = narrowing && narrowing->valid && plainLetters(needle) && plainLetters(narrowing->needle) &&
                        needle.startsWith(narrowing->needle);
    std::vector<Candidate> candidates;
    if (narrow)
        candidates.swap(narrowing->candidates);
    if (narrowing)
        *narrowing = Found{};
    if (limit <= 0 || needle.trimmed().isEmpty() || snippetCount() == 0)
        return {};
    // Digits alone match as substrings or with gaps only, where a longer
    // query with a letter may match better: only a query with a letter
    // leaves bounds for the next keystroke.
    const bool keepFound = narrowing && plainLetters(needle) && std::any_of(needle.begin(), needle.end(), [](QChar c) {
                               return c >= QLatin1Char('a') && c <= QLatin1Char('z');
                           });
    const Scan scan(*this, needle, limit, keepFound, sends);

    // The snippets are looked at in parts, side by side on a large index;
    // each part keeps its own best.
    const int work = narrow ? int(candidates.size()) : snippetCount();
    const int partCount = std::clamp(work / kSnippetsPerPart, 1, std::max(1, QThread::idealThreadCount()));
    std::vector<Scan::Part> parts;
    parts.resize(std::size_t(partCount));
    for (int p = 0; p < partCount; ++p) {
        parts[std::size_t(p)].first = int(qint64(work) * p / partCount);
        parts[std::size_t(p)].last = int(qint64(work) * (p + 1) / partCount);
    }
    const auto searchPart = [&](Scan::Part &part) {
        if (narrow)
            scan.searchCandidates(part, candidates.data());
        else
            scan.searchSnippets(part);
    };
    if (partCount == 1)
        searchPart(parts.front());
    else
        QtConcurrent::blockingMap(parts, searchPart);

    if (keepFound) {
        narrowing->needle = needle;
        if (partCount == 1) {
            narrowing->candidates = std::move(parts.front().found);
        } else {
            std::size_t count = 0;
            for (const Scan::Part &part : parts)
                count += part.found.size();
            narrowing->candidates.reserve(count);
            for (const Scan::Part &part : parts)
                narrowing->candidates.insert(narrowing->candidates.end(), part.found.begin(), part.found.end());
        }
        narrowing->valid = true;
    }

    // The best `limit` of all: the best of the parts' best.
    std::vector<Rank> best;
    for (const Scan::Part &part : parts)
        best.insert(best.end(), part.best.begin(), part.best.end());
    std::sort(best.begin(), best.end());
    QList<Hit> hits;
    hits.reserve(qsizetype(std::min(best.size(), std::size_t(limit))));
    for (std::size_t i = 0; i < best.size() && hits.size() < limit; ++i)
        hits.append(hitFor(best[i]));
    return hits;
}

} // namespace search
