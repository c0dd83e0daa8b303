// The search index of a snippet library: every snippet's searchable text in
// one buffer, built once per library state, and the ranked search over it.
#pragma once

#include "search/growingarray.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace usage {
struct KeyedPlace;
}

namespace search {

// One category as the index takes it.
struct Category {
    int number = 0;    // its section number in kj.ini, 1 and up
    QString name;      // its name (h{number} in set.ini)
    QStringList items; // its stored values, item 1 first
};

// How a snippet matched, best first.
enum class MatchKind {
    Substring,  // the query is part of the text (Latin letters in any case)
    Initials,   // each query letter is a reading's first letter, in a row ("nh": 您好)
    FullPinyin, // the query spells whole readings in order, the last maybe begun ("qinhao": 亲，您好)
    Fuzzy,      // the query's characters and reading letters in order, with gaps
};

// One snippet that matched.
struct Hit {
    MatchKind kind = MatchKind::Substring;
    bool rareReading = false; // it matches only through a rare reading of a character (ReadingRank::Rare)
    int category = 0;         // category number
    int item = 0;             // item number in the category, 1 and up
    int position = 0;     // character in the searchable text: where a substring begins, where another match is complete
    QString categoryName; // the category's name, for the list to show before the snippet
    QString display;      // the snippet as the item list shows it (store::listDisplayString)
    QString content;      // the stored value
};

// A snippet a search could not rule out for a longer query, and the least
// a longer query's match can be: whether it needs a rare reading, and the
// kind and position of its match by every reading (never worse than the
// rank's, which a match by the common readings alone gives). Each part is
// a bound of its own, from the match or from what the search knew of the
// snippet when it could not rank among the best.
struct Candidate {
    int snippet = 0;
    std::uint32_t least = 0;
};

// What a search found, for the next keystroke: a search for a longer query
// of Latin letters and digits that begins with this one looks at these
// snippets only, since whatever matches the longer query in any way matches
// its beginning too, and never better: it does not rank before the beginning
// in any field of the rank (the rareReading, kind and position of a match of
// the beginning are the least a longer query can have).
struct Found {
    QString needle;                    // the query as matched (normalised)
    std::vector<Candidate> candidates; // in index order
    bool valid = false;                // false: nothing to narrow from
};

// How a hit ranks: by each field in turn, a smaller value first.
struct Rank {
    // Matches through the readings common today (a character's customary
    // one and the others of the modern dictionaries) come before those that
    // need a rare reading, whatever else.
    bool rareReading = false;
    // Then the snippets sent most often: minus the times it was sent.
    int fewerSends = 0;
    MatchKind kind = MatchKind::Substring;
    int position = 0; // where the match is, as Hit::position
    int length = 0;   // the searchable text's length: shorter first
    int snippet = 0;  // library order: category number, then item number

    bool operator<(const Rank &other) const
    {
        return std::tie(rareReading, fewerSends, kind, position, length, snippet) <
               std::tie(other.rareReading, other.fewerSends, other.kind, other.position, other.length, other.snippet);
    }
};

class SearchIndex
{
public:
    // Indexes a library one snippet at a time, so that the library need
    // never be held in memory whole; categories come in the order of their
    // numbers. Works on any thread.
    class Builder
    {
    public:
        Builder();
        // Starts the next category: the snippets added from now on are its.
        void beginCategory(int number, const QString &name);
        // Adds a snippet (its stored value) to the category begun last;
        // false once the index is full (kMaxSnippets, or the texts' room),
        // adding nothing.
        bool addSnippet(const QString &storedContent);
        // The index of everything added; the builder is empty afterwards.
        SearchIndex finish();

    private:
        std::uint16_t numberOf(char32_t codePoint);
        void appendText(const std::vector<std::uint16_t> &numbers);
        void numberByCount();

        std::unique_ptr<SearchIndex> m_index;
        // Of each number of the alphabet: the letters and digits it can
        // match, and the initials of its readings (a Latin letter or digit
        // is its own; 0 for characters passed over).
        std::vector<std::uint64_t> m_lettersOfNumber;
        std::vector<std::uint64_t> m_initialsOfNumber;
        std::vector<std::uint16_t> m_numbers; // the snippet being added
        // Until the alphabet is numbered by how often its characters occur,
        // the texts as numbers in the order the characters came, and how
        // often each occurred.
        GrowingArray<std::uint16_t> m_sample;
        std::vector<std::uint32_t> m_counts;
        bool m_numbered = false;
    };

    // Most snippets one index holds.
    static constexpr int kMaxSnippets = 1 << 22;

    SearchIndex() = default;
    // Indexes the snippets of the categories (in the order of their numbers).
    explicit SearchIndex(const std::vector<Category> &categories);

    // The snippets that match the query, best first, at most limit of them,
    // as Rank orders them. An empty or blank query finds none.
    QList<Hit> search(const QString &query, int limit) const { return search(query, limit, nullptr); }
    // The same, narrowed by what `found` holds when it may be, and leaving
    // in `found` what this search found.
    QList<Hit> search(const QString &query, int limit, Found *found) const { return search(query, limit, found, {}); }
    // The same, ranking by `sends` (how often each snippet was sent, in
    // index order; empty: never) right after the readings.
    QList<Hit> search(const QString &query, int limit, Found *found, const std::vector<int> &sends) const;

    // Each snippet's key and place for the usage counts (usage::resolve),
    // in index order.
    std::vector<usage::KeyedPlace> keyedPlaces() const;

    // Number of snippets indexed.
    int snippetCount() const { return int(m_offsets.empty() ? 0 : m_offsets.size() - 1); }
    // Bytes the index holds on the heap (buffers and strings).
    qsizetype memoryBytes() const;

private:
    class Scan; // one search
    std::uint16_t numberOf(char32_t codePoint) const;
    std::uint16_t addToAlphabet(char32_t codePoint);
    int lengthOf(int snippet) const;
    QString searchableText(int snippet) const;
    QString contentOf(int snippet) const;
    Hit hitFor(const Rank &rank) const;

    // The searchable texts in the byte code of their characters' numbers
    // (search/charcode.h), each followed by 0; scanning numbers lets a
    // query's table of roles stay small.
    GrowingArray<std::uint8_t> m_text;
    std::vector<char32_t> m_alphabet;         // code point of each number (0: the separator), commonest first
    std::vector<std::uint16_t> m_numberOfBmp; // number of each BMP code point, 0 when absent
    std::vector<std::pair<char32_t, std::uint16_t>> m_numberOfSupplementary; // sorted
    GrowingArray<std::uint32_t> m_offsets; // start of each snippet's text, then the end
    // Per snippet: the letters and digits it can match and its length, and
    // the Latin letters and digits it has of its own (search/snippetsummary.h).
    GrowingArray<std::uint64_t> m_summaries;
    GrowingArray<std::uint32_t> m_latin;
    // Per snippet: the pairs of initials of characters in a row.
    GrowingArray<std::uint64_t> m_initialPairs;
    // The stored values that differ from their searchable text, as the
    // edits that make them from it (search/storededits.h).
    GrowingArray<int> m_editedSnippets;        // their snippets, ascending
    GrowingArray<std::uint32_t> m_editOffsets; // start of each one's edits, then the end
    GrowingArray<std::uint8_t> m_edits;
    std::vector<int> m_categoryFirst; // first snippet of each category
    std::vector<int> m_categoryNumbers;
    QStringList m_categoryNames;
    // Each snippet's usage key: the leading usage::kMatchKeyBytes bytes of
    // the SHA-1 of its stored value.
    GrowingArray<std::uint8_t> m_keys;
};

} // namespace search
