// A typed query compiled for matching by letters: for each syllable of the
// reading table, at which query positions it fits, so that a snippet's
// characters can be matched against every query position at once (one bit
// per position, as in a bit-parallel automaton).
#pragma once

#include "readingtable.h"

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

    // Compiles a normalised query: blanks and apostrophes (as in "xi'an")
    // are dropped, every other character is one unit.
    explicit QueryPattern(const QString &normalisedQuery);

    // False when the query is empty or too long to match by letters.
    bool usable() const { return m_usable; }
    // True when the query has Latin letters (pinyin can match).
    bool hasLetters() const { return m_hasLetters; }
    // Number of units; bit `size()` set in a state means the whole query.
    int size() const { return m_size; }
    std::uint64_t acceptBit() const { return std::uint64_t(1) << m_size; }
    // letterBit of every letter and digitBit of every digit in the query:
    // a snippet must have all of them to match by letters.
    std::uint64_t needed() const { return m_needed; }
    // letterBit of every letter in the query: a reading whose first letter
    // is not among them can't start or continue a match.
    std::uint64_t letters() const { return m_letters; }

    // Positions p (bit p) where the query's unit is this ASCII character.
    std::uint64_t asciiAt(char16_t c) const { return c < 128 ? m_ascii[c] : 0; }
    // Positions where the query's unit is this other character (a Han
    // character typed as itself).
    std::uint64_t otherAt(char32_t c) const;
    bool hasOther() const { return !m_other.empty(); }
    // Positions p where the syllable's first `length` letters equal the
    // query's units p .. p + length - 1 (query "u" fits a syllable's "v").
    std::uint64_t prefixAt(int syllable, int length) const { return m_prefix[syllable][length - 1]; }
    // Positions p where the whole syllable fits at p.
    std::uint64_t wholeAt(int syllable) const { return m_whole[syllable]; }
    // Positions p where the query's rest from p is a proper beginning of the
    // syllable (the last syllable still being typed).
    std::uint64_t tailAt(int syllable) const { return m_tail[syllable]; }
    // Length of a syllable in letters.
    int syllableLength(int syllable) const { return m_length[syllable]; }

private:
    bool m_usable = false;
    bool m_hasLetters = false;
    int m_size = 0;
    std::uint64_t m_needed = 0;
    std::uint64_t m_letters = 0;
    std::array<std::uint64_t, 128> m_ascii{};
    std::vector<std::pair<char32_t, std::uint64_t>> m_other;
    std::vector<std::array<std::uint64_t, ReadingTable::kMaxSyllableLength>> m_prefix;
    std::vector<std::uint64_t> m_whole;
    std::vector<std::uint64_t> m_tail;
    std::vector<std::uint8_t> m_length;
};

// Bit of a digit in a letter mask (after the 26 letters).
constexpr std::uint64_t digitBit(char digit)
{
    return std::uint64_t(1) << (26 + digit - '0');
}

} // namespace search
