/*
 * Compiles a query into bit masks, so that matching can test each query position at once. The
 * constructor splits the query into units, collects their letters, then has roleOf give each
 * character of the alphabet a role. Characters that fit the query get an Entry, filled by
 * addSyllable from their readings and by addSame where the character itself was typed. What comes
 * after the roles is derived from these entries: readingsSpell and the row steps read them, so the
 * roles must be worked out first.
 */
#include "search/querypattern.h"

#include <algorithm>

namespace search {
namespace {

// Whether a typed letter fits a syllable's letter: "v" stands for ü, which
// is typed as "v" or "u".
bool fits(char32_t typed, char letter)
{
    return typed == char32_t(letter) || (letter == 'v' && typed == U'u');
}

bool isLatinLetterOrDigit(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

// Adds where the syllable fits the query units to the entry; returns
// whether it fits anywhere.
bool addSyllable(QueryPattern::Entry &entry, QLatin1StringView syllable, const std::vector<char32_t> &units)
{
    bool fitsSomewhere = false;
    const int length = int(syllable.size());
    const int size = int(units.size());
    entry.longest = std::max<std::uint8_t>(entry.longest, std::uint8_t(length));
    // For the query "xian", the syllable "xi" fits whole at position 0 and sets bit 0 of whole[1].
    // "xiang" runs out of query after four letters, so it sets bit 0 of prefix[0] to prefix[3] and
    // of begun, but nothing in whole.
    for (int p = 0; p < size; ++p) {
        int k = 0; // letters of the syllable that fit from position p on
        while (k < length && p + k < size && fits(units[p + k], syllable[k].toLatin1()))
            ++k;
        const std::uint64_t bit = std::uint64_t(1) << p;
        for (int j = 1; j <= k; ++j)
            entry.prefix[j - 1] |= bit;
        if (k == length)
            entry.whole[length - 1] |= bit;
        else if (p + k == size)
            entry.begun |= bit;
        fitsSomewhere |= k > 0;
    }
    entry.initial = entry.prefix[0];
    return fitsSomewhere;
}

// The character itself typed at the positions in `same`.
void addSame(QueryPattern::Entry &entry, std::uint64_t same)
{
    entry.longest = std::max<std::uint8_t>(entry.longest, 1);
    entry.initial |= same;
    entry.whole[0] |= same;
    entry.prefix[0] |= same;
}

} // namespace

QueryPattern::QueryPattern(const QString &normalisedQuery, const std::vector<char32_t> &alphabet, ReadingRank widest)
    : m_widest(widest)
{
    // Going by code points makes a character outside the BMP one unit, not two surrogates.
    for (const char32_t c : normalisedQuery.toUcs4()) {
        if (c == U' ' || c == U'\'' || c == U'\t' || c == 0x3000 /* ideographic blank */)
            continue;
        m_units.push_back(c);
    }
    // At most 63 units leave bit 63 free for acceptBit(). An unusable query returns with no roles
    // or row steps, so usable() must be checked before these are looked up.
    if (m_units.empty() || m_units.size() > std::size_t(kMaxUnits))
        return;
    m_usable = true;
    m_size = int(m_units.size());
    for (int p = 0; p < m_size; ++p) {
        const char32_t c = m_units[p];
        if (c >= U'a' && c <= U'z') {
            m_hasLetters = true;
            m_letters |= letterBit(char(c));
            m_needed |= letterBit(char(c));
        } else if (c >= U'0' && c <= U'9') {
            m_needed |= digitBit(char(c));
        }
        if (c >= 128) {
            const auto known =
                std::find_if(m_other.begin(), m_other.end(), [c](const auto &o) { return o.first == c; });
            if (known == m_other.end())
                m_other.emplace_back(c, std::uint64_t(1) << p);
            else
                known->second |= std::uint64_t(1) << p;
        }
    }
    // Zero can mean "not worked out yet" although it is also PassOver, because a list is only ever
    // given ChineseGap or an entry.
    m_listRoles.assign(std::size_t(ReadingTable::instance().listCount()), 0);
    m_roles.resize(alphabet.size());
    for (std::size_t character = 0; character < alphabet.size(); ++character)
        m_roles[character] = roleOf(alphabet[character]);
    m_readingsCanSpell = readingsSpell();
    m_rowSteps.resize(alphabet.size());
    for (std::size_t character = 0; character < alphabet.size(); ++character) {
        const Role role = Role(m_roles[character]);
        // Roles below FirstEntry have no entry to look up. PassOver keeps the whole row, while
        // both gaps leave the two masks at zero and so end it.
        if (role < FirstEntry) {
            m_rowSteps[character].keep = role == PassOver ? ~std::uint64_t(0) : 0;
            continue;
        }
        const Entry &e = entry(role);
        m_rowSteps[character] = {e.initial, e.kind == Entry::Punctuation ? ~std::uint64_t(0) : 0};
        if (e.kind == Entry::Chinese)
            m_readingInitials |= e.initial;
    }
}

bool QueryPattern::readingsSpell() const
{
    std::array<std::uint64_t, ReadingTable::kMaxSyllableLength> whole{};
    std::uint64_t begun = 0;
    for (const Entry &entry : m_entries) {
        if (entry.kind != Entry::Chinese)
            continue;
        for (std::size_t n = 0; n < whole.size(); ++n)
            whole[n] |= entry.whole[n];
        begun |= entry.begun;
    }
    // The query positions some row of readings can reach, as in the
    // matching (a row may begin anywhere).
    std::uint64_t reached = 1;
    // Repeats until no new position is reached; bits are only added, so it ends. For "xian" with
    // the readings "xi" and "an", whole[1] has bits 0 and 2: position 0 leads to 2, and 2 to 4,
    // which is the accept bit.
    for (std::uint64_t before = 0; reached != before;) {
        before = reached;
        for (std::size_t n = 0; n < whole.size(); ++n)
            reached |= (before & whole[n]) << (n + 1);
    }
    return (reached & acceptBit()) || (reached & begun);
}

std::uint64_t QueryPattern::otherAt(char32_t c) const
{
    for (const auto &[other, mask] : m_other)
        if (other == c)
            return mask;
    return 0;
}

QueryPattern::Role QueryPattern::addEntry(int list, std::uint64_t same)
{
    const ReadingTable &table = ReadingTable::instance();
    Entry entry;
    entry.kind = list ? Entry::Chinese : Entry::Punctuation;
    // Readings whose first letters are all absent from the query can't fit, so the syllables are
    // not tried. A character that was typed itself still gets its entry through `same`.
    if (list && (table.list(list).initials & m_letters)) {
        const ReadingTable::List &readings = table.list(list);
        // The ranks rise along a list, so the first one beyond m_widest ends the loop. The fit is
        // tested before the rank, so a rare reading counts only when it fits somewhere.
        for (int k = 0; k < readings.count && readings.rank(k) <= m_widest; ++k)
            if (addSyllable(entry, table.syllable(readings.syllables[k]), m_units) &&
                readings.rank(k) == ReadingRank::Rare)
                entry.rare = m_rareReadingsFit = true;
    }
    if (same)
        addSame(entry, same);
    m_entries.push_back(entry);
    return Role(FirstEntry + m_entries.size() - 1);
}

QueryPattern::Role QueryPattern::roleOf(char32_t c)
{
    // ASCII characters have no readings here and fit only where they were typed. An untyped letter
    // or digit is a gap, while an untyped mark is passed over.
    if (c < 128) {
        std::uint64_t fit = 0;
        for (int p = 0; p < m_size; ++p)
            if (m_units[p] == c)
                fit |= std::uint64_t(1) << p;
        const bool latin = isLatinLetterOrDigit(c);
        if (!fit)
            return latin ? LatinGap : PassOver;
        Entry entry;
        entry.kind = latin ? Entry::Latin : Entry::Punctuation;
        addSame(entry, fit);
        m_entries.push_back(entry);
        return Role(FirstEntry + m_entries.size() - 1);
    }
    const ReadingTable &table = ReadingTable::instance();
    const int list = table.listOf(c);
    // A typed character needs an entry of its own, since its positions must not leak to others
    // that share its reading list. otherAt gives 0 only for a character not in the query, as each
    // stored mask has a bit set.
    if (const std::uint64_t same = otherAt(c))
        return addEntry(list, same);
    if (!list)
        return PassOver;
    // Characters not typed in the query act by their reading list alone.
    if (!m_listRoles[list])
        m_listRoles[list] = (table.list(list).initials & m_letters) ? addEntry(list, 0) : ChineseGap;
    return Role(m_listRoles[list]);
}

} // namespace search
