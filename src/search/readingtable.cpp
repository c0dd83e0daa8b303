/*
 * Unpacks the generated reading data into tables for quick lookup by character. The constructor
 * numbers the reading lists and then points each character at its list: BMP characters through a
 * directly indexed array, the others through a sorted vector searched by halves. List number 0
 * means "no reading" throughout. The lists keep pointers into the generated pool and don't copy
 * it.
 */
#include "search/readingtable.h"

#include "search/readingdata.h"

#include <algorithm>
#include <map>

namespace search {

const ReadingTable &ReadingTable::instance()
{
    // Initialising a local static is thread-safe, so builds and searches on different threads may
    // both come here first.
    static const ReadingTable table;
    return table;
}

ReadingTable::ReadingTable() : m_bmp(0x10000, 0)
{
    using namespace readingdata;
    for (int i = 0; i < kSyllableCount; ++i)
        m_syllables.emplace_back(kSyllables[i]);
    // Lists are numbered in pool order; the pool offset maps to the number.
    std::map<int, int> numberOfOffset;
    // A placeholder takes number 0, so real lists start at 1.
    m_lists.emplace_back();
    // A list of n readings fills 1 + 2n places: one with two readings at offset 0 is followed by
    // the next at offset 5.
    for (int offset = 0; offset < kListPoolSize; offset += 1 + 2 * kListPool[offset]) {
        List list;
        list.count = kListPool[offset];
        list.syllables = kListPool + offset + 1;
        list.ranks = list.syllables + list.count;
        for (int k = 0; k < list.count; ++k) {
            const QLatin1StringView s = m_syllables[list.syllables[k]];
            list.initials |= letterBit(s.front().toLatin1());
            for (const char letter : s) {
                list.letters |= letterBit(letter);
                if (letter == 'v')
                    list.letters |= letterBit('u');
            }
        }
        numberOfOffset.emplace(offset, int(m_lists.size()));
        m_lists.push_back(list);
    }
    for (int i = 0; i < kCharCount; ++i) {
        // at() throws when an offset is not the start of a list.
        const int number = numberOfOffset.at(kChars[i].list);
        if (kChars[i].codePoint < m_bmp.size())
            m_bmp[kChars[i].codePoint] = static_cast<std::uint16_t>(number);
        else
            m_supplementary.emplace_back(kChars[i].codePoint, number);
    }
    // listOfSupplementary relies on this order.
    std::sort(m_supplementary.begin(), m_supplementary.end());
}

int ReadingTable::listOfSupplementary(char32_t codePoint) const
{
    // List numbers start at 1, so the pair with 0 sorts just before the character's own entry.
    const auto it = std::lower_bound(m_supplementary.begin(), m_supplementary.end(), std::make_pair(codePoint, 0));
    return it != m_supplementary.end() && it->first == codePoint ? it->second : 0;
}

QStringList ReadingTable::readings(char32_t codePoint) const
{
    QStringList out;
    if (const int number = listOf(codePoint)) {
        const List &l = m_lists[number];
        for (int k = 0; k < l.count; ++k)
            out.append(QString(m_syllables[l.syllables[k]]));
    }
    return out;
}

QStringList ReadingTable::readings(char32_t codePoint, ReadingRank rank) const
{
    QStringList out;
    if (const int number = listOf(codePoint)) {
        const List &l = m_lists[number];
        for (int k = 0; k < l.count; ++k)
            if (l.rank(k) == rank)
                out.append(QString(m_syllables[l.syllables[k]]));
    }
    return out;
}

} // namespace search
