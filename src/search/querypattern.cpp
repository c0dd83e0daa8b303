#include "querypattern.h"

namespace search {
namespace {

// Whether a typed letter fits a syllable's letter: "v" stands for ü, which
// is typed as "v" or "u".
bool fits(char32_t typed, char letter)
{
    return typed == char32_t(letter) || (letter == 'v' && typed == U'u');
}

} // namespace

QueryPattern::QueryPattern(const QString &normalisedQuery)
{
    std::vector<char32_t> units;
    for (const char32_t c : normalisedQuery.toUcs4()) {
        if (c == U' ' || c == U'\'' || c == U'\t' || c == 0x3000 /* ideographic blank */)
            continue;
        units.push_back(c);
    }
    if (units.empty() || units.size() > std::size_t(kMaxUnits))
        return;
    m_usable = true;
    m_size = int(units.size());
    for (int p = 0; p < m_size; ++p) {
        const char32_t c = units[p];
        const std::uint64_t bit = std::uint64_t(1) << p;
        if (c >= U'a' && c <= U'z') {
            m_hasLetters = true;
            m_letters |= letterBit(char(c));
            m_needed |= letterBit(char(c));
        } else if (c >= U'0' && c <= U'9') {
            m_needed |= digitBit(char(c));
        }
        if (c < 128) {
            m_ascii[c] |= bit;
        } else {
            bool found = false;
            for (auto &[other, mask] : m_other)
                if (other == c) {
                    mask |= bit;
                    found = true;
                }
            if (!found)
                m_other.emplace_back(c, bit);
        }
    }

    const ReadingTable &table = ReadingTable::instance();
    const int count = table.syllableCount();
    m_prefix.assign(count, {});
    m_whole.assign(count, 0);
    m_tail.assign(count, 0);
    m_length.assign(count, 0);
    if (!m_hasLetters)
        return;
    for (int s = 0; s < count; ++s) {
        const QLatin1StringView syllable = table.syllable(s);
        const int length = int(syllable.size());
        m_length[s] = std::uint8_t(length);
        for (int p = 0; p < m_size; ++p) {
            // Letters of the syllable that fit from position p on.
            int k = 0;
            while (k < length && p + k < m_size && fits(units[p + k], syllable[k].toLatin1()))
                ++k;
            for (int j = 1; j <= k; ++j)
                m_prefix[s][j - 1] |= std::uint64_t(1) << p;
            if (k == length)
                m_whole[s] |= std::uint64_t(1) << p;
            else if (p + k == m_size)
                m_tail[s] |= std::uint64_t(1) << p;
        }
    }
}

std::uint64_t QueryPattern::otherAt(char32_t c) const
{
    for (const auto &[other, mask] : m_other)
        if (other == c)
            return mask;
    return 0;
}

} // namespace search
