// How the search index stores a character: by its number in the index's
// alphabet, numbered commonest first, in one to three bytes. The 239
// commonest characters take one byte, the next 3,825 two, the rest three;
// no byte of a character is ever 0, which separates the texts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace search::charcode {

// Numbers below this take one byte: the number itself (0 is the separator).
constexpr unsigned kOneByte = 0xF0;
// First byte of the two-byte numbers (up to 0xFE); 0xFF begins three bytes.
constexpr unsigned kThreeByteLead = 0xFF;
// A following byte holds one of 255 values, 1 to 255.
constexpr unsigned kFollowing = 255;
// Numbers below this take two bytes, the others three.
constexpr unsigned kTwoByteEnd = kOneByte + (kThreeByteLead - kOneByte) * kFollowing;
// Numbers below this can be stored at all.
constexpr unsigned kEnd = kTwoByteEnd + kFollowing * kFollowing;

// Bytes the number takes.
constexpr std::size_t lengthOf(unsigned number)
{
    return number < kOneByte ? 1 : number < kTwoByteEnd ? 2 : 3;
}

// Writes the number's bytes at `out`; returns how many.
inline std::size_t encode(unsigned number, std::uint8_t *out)
{
    if (number < kOneByte) {
        out[0] = std::uint8_t(number);
        return 1;
    }
    if (number < kTwoByteEnd) {
        const unsigned m = number - kOneByte;
        out[0] = std::uint8_t(kOneByte + m / kFollowing);
        out[1] = std::uint8_t(1 + m % kFollowing);
        return 2;
    }
    const unsigned m = number - kTwoByteEnd;
    out[0] = std::uint8_t(kThreeByteLead);
    out[1] = std::uint8_t(1 + m / kFollowing);
    out[2] = std::uint8_t(1 + m % kFollowing);
    return 3;
}

// The number whose bytes begin at `at`; `at` moves past them.
inline unsigned decode(const std::uint8_t *&at)
{
    const unsigned first = *at++;
    if (first < kOneByte)
        return first;
    if (first < kThreeByteLead)
        return kOneByte + (first - kOneByte) * kFollowing + (*at++ - 1u);
    const unsigned high = *at++ - 1u;
    return kTwoByteEnd + high * kFollowing + (*at++ - 1u);
}

} // namespace search::charcode
