// Every Mandarin reading of each CJK character, from the table generated at
// build time, with lookups fast enough to run over a whole library.
#pragma once

#include <QLatin1StringView>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

namespace search {

// Bit of a letter a..z in a letter mask; bits 26..35 are the digits 0..9.
constexpr std::uint64_t letterBit(char letter)
{
    return std::uint64_t(1) << (letter - 'a');
}

// How common a reading of a character is.
enum class ReadingRank : std::uint8_t {
    Customary, // the reading the character is usually read by (Unihan's kMandarin)
    Common,    // another reading of the modern dictionaries
    Rare,      // a reading only the historical dictionary gives
};

class ReadingTable
{
public:
    // A character's readings: syllable numbers in order of rank, with their
    // ranks.
    struct List {
        const std::uint16_t *syllables = nullptr;
        const std::uint16_t *ranks = nullptr; // ReadingRank of each syllable
        int count = 0;
        ReadingRank rank(int k) const { return ReadingRank(ranks[k]); }
        std::uint64_t initials = 0; // letterBit of each reading's first letter
        std::uint64_t letters = 0;  // letterBit of every letter of every reading; "v" (ü) also sets "u"
    };

    // The table, set up on first use (about 0.3 MB).
    static const ReadingTable &instance();

    // Number of the reading list of a character (1 and up), 0 when it has no
    // Mandarin reading.
    int listOf(char32_t codePoint) const
    {
        return codePoint < m_bmp.size() ? m_bmp[codePoint] : listOfSupplementary(codePoint);
    }
    // A reading list by its number (1 and up).
    const List &list(int number) const { return m_lists[number]; }
    // Number of reading lists plus one (numbers go from 1 to listCount() - 1).
    int listCount() const { return int(m_lists.size()); }
    // Number of different syllables.
    int syllableCount() const { return int(m_syllables.size()); }
    // A syllable by its number: plain lower-case letters, ü as "v".
    QLatin1StringView syllable(int number) const { return m_syllables[number]; }
    // All readings of a character, the customary first, the rare last.
    QStringList readings(char32_t codePoint) const;
    // The readings of a character of rank `rank` (in the table's order).
    QStringList readings(char32_t codePoint, ReadingRank rank) const;
    // Longest syllable, in letters.
    static constexpr int kMaxSyllableLength = 6;

private:
    ReadingTable();
    int listOfSupplementary(char32_t codePoint) const;

    std::vector<QLatin1StringView> m_syllables;
    std::vector<List> m_lists;                             // index 0 unused
    std::vector<std::uint16_t> m_bmp;                      // list number per BMP code point
    std::vector<std::pair<char32_t, int>> m_supplementary; // sorted by code point
};

} // namespace search
