// A typed query compiled for matching by letters. Every character of an
// index's alphabet gets a role: passed over, a gap, or an entry that says,
// for each query position at once (one bit per position, as in a
// bit-parallel automaton), where the character's readings fit.
#pragma once

#include "search/readingtable.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace search {

class QueryPattern
{
public:
    // Longest query matched by letters; longer ones match as substrings only.
    static constexpr int kMaxUnits = 63;

    // What a character of a snippet does to the matching.
    enum Role : std::uint16_t {
        PassOver,   // blanks, punctuation, symbols: nothing changes
        ChineseGap, // a Chinese character that fits nowhere: ends a row of initials
        LatinGap,   // a Latin letter or digit that fits nowhere: ends rows of initials and readings
        FirstEntry, // roles from here on are entries (role - FirstEntry)
    };

    // How a character that fits somewhere moves the states on. Bit p of a
    // mask is query position p.
    struct Entry {
        enum Kind : std::uint8_t { Chinese, Latin, Punctuation };
        Kind kind = Chinese;
        bool rare = false;         // a rare reading of the character fits somewhere
        std::uint8_t longest = 0;  // longest reading, in letters
        std::uint64_t initial = 0; // positions where the character's first letter (or itself) fits
        std::uint64_t begun = 0;   // positions from which the query's rest begins a reading
        std::array<std::uint64_t, ReadingTable::kMaxSyllableLength>
            whole{}; // [n - 1]: a whole reading of n letters fits
        std::array<std::uint64_t, ReadingTable::kMaxSyllableLength>
            prefix{}; // [n - 1]: a reading's first n letters fit
    };

    // Compiles a normalised query for the characters of an alphabet (code
    // points by number): blanks and apostrophes (as in "xi'an") are
    // dropped, every other character is one unit. Characters fit by their
    // readings of rank `widest` and the more common ones.
    QueryPattern(const QString &normalisedQuery, const std::vector<char32_t> &alphabet,
                 ReadingRank widest = ReadingRank::Rare);

    // False when the query is empty or too long to match by letters.
    bool usable() const { return m_usable; }
    // True when the query has Latin letters (pinyin can match).
    bool hasLetters() const { return m_hasLetters; }
    // Number of units.
    int size() const { return m_size; }
    // Bit `size()` set in a state means the whole query.
    std::uint64_t acceptBit() const { return std::uint64_t(1) << m_size; }
    // letterBit of every letter and digitBit of every digit in the query:
    // a snippet must have all of them to match by letters.
    std::uint64_t needed() const { return m_needed; }
    // Whether a rare reading of a character of the alphabet fits the query
    // somewhere (always false when rare readings are left out): if not, a
    // match never needs one.
    bool rareReadingsFit() const { return m_rareReadingsFit; }
    // The units matched, in order.
    const std::vector<char32_t> &units() const { return m_units; }
    // Whether the readings of the alphabet's Chinese characters could spell
    // the query whole (the last reading maybe begun) in some order: if not,
    // a match in full pinyin needs Latin letters or digits in the snippet.
    bool readingsCanSpell() const { return m_readingsCanSpell; }

    // The role of a character of the alphabet by its number.
    Role role(std::uint16_t character) const { return Role(m_roles[character]); }
    const Entry &entry(Role role) const { return m_entries[role - FirstEntry]; }
    const std::uint16_t *roles() const { return m_roles.data(); }
    const Entry *entries() const { return m_entries.data(); } // by role - FirstEntry

    // What a character does to a row of initials alone: the row goes on
    // where `initial` fits it, and is kept as it was where `keep` is set
    // (passed over, or a typed punctuation mark).
    struct RowStep {
        std::uint64_t initial = 0;
        std::uint64_t keep = 0;
    };
    const RowStep *rowSteps() const { return m_rowSteps.data(); } // by number of the alphabet
    // The units (bit p: unit p) that a reading of some Chinese character
    // of the alphabet begins with: a match in a row of initials needs each
    // other unit as a Latin letter or digit in the snippet.
    std::uint64_t readingInitials() const { return m_readingInitials; }

private:
    Role roleOf(char32_t codePoint);
    Role addEntry(int list, std::uint64_t same);
    std::uint64_t otherAt(char32_t c) const;
    bool readingsSpell() const;

    ReadingRank m_widest = ReadingRank::Rare;
    bool m_rareReadingsFit = false;
    bool m_readingsCanSpell = false;
    std::uint64_t m_readingInitials = 0;
    bool m_usable = false;
    bool m_hasLetters = false;
    int m_size = 0;
    std::uint64_t m_needed = 0;
    std::uint64_t m_letters = 0;
    std::vector<std::pair<char32_t, std::uint64_t>> m_other; // units outside ASCII and where they are
    std::vector<std::uint16_t> m_roles;                      // per character of the alphabet
    std::vector<RowStep> m_rowSteps;                         // per character of the alphabet
    std::vector<Entry> m_entries;
    std::vector<std::uint16_t> m_listRoles; // per reading list; 0: not worked out yet
    std::vector<char32_t> m_units;
};

// Bit of a digit in a letter mask (after the 26 letters).
constexpr std::uint64_t digitBit(char digit)
{
    return std::uint64_t(1) << (26 + digit - '0');
}

} // namespace search
