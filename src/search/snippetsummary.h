// What the search index knows of each snippet without reading its text:
// the letters and digits it can match, whether it has Latin letters or
// digits of its own, its length, and the pairs of initials of characters
// in a row. A search passes over a snippet on these alone when they show
// it cannot match, or cannot match well enough.
#pragma once

#include "search/querypattern.h"
#include "search/readingtable.h"

#include <cstdint>

namespace search::summary {

// A summary word: bits 0-35 are the letters and digits the snippet can
// match (letterBit, digitBit), the bits from 36 on its length in characters.
constexpr std::uint64_t kLettersMask = (std::uint64_t(1) << 36) - 1;
constexpr int kLengthShift = 36;
// A length this large or larger is stored as this (and counted from the text).
constexpr std::uint64_t kLongLength = (std::uint64_t(1) << (64 - kLengthShift)) - 1;

constexpr std::uint64_t make(std::uint64_t letters, std::uint64_t length)
{
    return letters | (length < kLongLength ? length : kLongLength) << kLengthShift;
}
constexpr std::uint64_t lettersOf(std::uint64_t summary)
{
    return summary & kLettersMask;
}
constexpr std::uint64_t lengthOf(std::uint64_t summary)
{
    return summary >> kLengthShift;
}

// The Latin letters and digits a snippet has of its own, in a word of 32
// bits: bits 0-25 the letters, 26-31 the digits (two share a bit: 0 and 6,
// 1 and 7, ...; a set bit means "maybe").
constexpr std::uint32_t latinBit(char32_t c)
{
    return c >= U'a' && c <= U'z'   ? std::uint32_t(1) << (c - U'a')
           : c >= U'0' && c <= U'9' ? std::uint32_t(1) << (26 + (c - U'0') % 6)
                                    : 0;
}

// The bit of a pair of symbols (the bit numbers of letterBit and digitBit:
// 0-25 the letters, 26-35 the digits), the first before the second, in an
// initial-pair word. Many pairs share a bit: a set bit means "maybe".
inline std::uint64_t pairBit(int first, int second)
{
    const auto pair = std::uint64_t(first * 36 + second + 1);
    return std::uint64_t(1) << ((pair * 0x9E3779B97F4A7C15ULL) >> 58);
}

// The pair bits of every initial in `before` followed by every initial in `after`.
inline std::uint64_t pairBits(std::uint64_t before, std::uint64_t after)
{
    std::uint64_t bits = 0;
    for (std::uint64_t a = before; a; a &= a - 1)
        for (std::uint64_t b = after; b; b &= b - 1)
            bits |= pairBit(__builtin_ctzll(a), __builtin_ctzll(b));
    return bits;
}

// The symbol of a query unit, or -1 when it is no Latin letter or digit.
constexpr int symbolOf(char32_t unit)
{
    return unit >= U'a' && unit <= U'z' ? int(unit - U'a') : unit >= U'0' && unit <= U'9' ? 26 + int(unit - U'0') : -1;
}

// The pair bits a snippet needs to match the query's units as initials of
// characters in a row (each unit followed by the next); `usable` is false
// when some unit is no Latin letter or digit, so that the pairs say nothing.
inline std::uint64_t pairsNeeded(const QueryPattern &pattern, bool &usable)
{
    const std::vector<char32_t> &units = pattern.units();
    std::uint64_t bits = 0;
    usable = !units.empty();
    for (std::size_t k = 0; k < units.size() && usable; ++k) {
        usable = symbolOf(units[k]) >= 0;
        if (usable && k > 0)
            bits |= pairBit(symbolOf(units[k - 1]), symbolOf(units[k]));
    }
    return bits;
}

} // namespace search::summary
