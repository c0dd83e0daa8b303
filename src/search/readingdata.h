// The generated pinyin reading table (readingtable.cpp in the build folder,
// written by readingtablegen from Unihan's reading fields at build time).
#pragma once

#include <cstdint>

namespace search::readingdata {

// One character and the start of its reading list in kListPool.
struct CharEntry {
    std::uint32_t codePoint;
    std::uint16_t list;
};

// Toneless syllables in plain lower-case letters, ü written as "v".
extern const char *const kSyllables[];
extern const int kSyllableCount;
// Reading lists, one after another: a count n, then n syllable numbers in
// order of rank, then their n ranks (search::ReadingRank: 0 customary, 1
// common, 2 rare).
extern const std::uint16_t kListPool[];
extern const int kListPoolSize;
// Every character that has a Mandarin reading, by code point.
extern const CharEntry kChars[];
extern const int kCharCount;

} // namespace search::readingdata
