/*
 * Builds a compact in-memory index from snippet texts and reads texts, places and usage keys back
 * out of it. Each added snippet is normalised and its characters are turned into alphabet numbers,
 * which feed per-snippet summaries and the text buffer. Early texts wait as plain numbers in a
 * sample; once that is large enough, or the build finishes, the alphabet is renumbered by
 * frequency and the sample is re-encoded as bytes. The reading side depends on arrays that run
 * parallel by snippet number and on the closing offsets that finishing the build adds. A stored
 * value that differs from its searchable text is kept as edits and restored on demand.
 */
#include "search/searchindex.h"

#include "search/charcode.h"
#include "search/normalise.h"
#include "search/readingtable.h"
#include "search/snippetsummary.h"
#include "search/storededits.h"
#include "store/snippets.h"
#include "usage/usagefile.h"

#include <QCryptographicHash>

#include <algorithm>
#include <limits>
#include <numeric>

namespace search {
namespace {

// Letters and digits a character can match: itself, or every letter of
// every reading.
std::uint64_t lettersOf(char32_t c)
{
    if (c >= U'a' && c <= U'z')
        return letterBit(char(c));
    if (c >= U'0' && c <= U'9')
        return digitBit(char(c));
    // Below 128 the table is not asked, so upper-case ASCII and ASCII punctuation end up with no
    // bits. List 0 means that the character has no readings.
    const ReadingTable &table = ReadingTable::instance();
    const int list = c >= 128 ? table.listOf(c) : 0;
    return list ? table.list(list).letters : 0;
}

// What a character is as the first of a query unit in a row of initials: a
// Latin letter or digit itself, a Chinese character the first letter of
// any of its readings ("v", ü, also typed as "u"); 0 for what matching
// passes over (blanks, punctuation, symbols), for a query of letters and
// digits.
std::uint64_t initialsOf(char32_t c)
{
    if ((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9'))
        return lettersOf(c);
    const ReadingTable &table = ReadingTable::instance();
    const int list = c >= 128 ? table.listOf(c) : 0;
    if (!list)
        return 0;
    std::uint64_t initials = table.list(list).initials;
    // The bit for "v" stays set beside the one for "u", so either way of typing ü finds the
    // character.
    if (initials & letterBit('v'))
        initials |= letterBit('u');
    return initials;
}

// Most characters the alphabet of one index holds; the rest share the
// number of U+FFFD (their snippets keep their stored value as edits).
constexpr std::size_t kMaxAlphabet = 60000;
// The largest number given out is kMaxAlphabet - 1, and it must fit both the byte code and the
// 16-bit tables.
static_assert(kMaxAlphabet <= charcode::kEnd, "every number has a code");

// Characters of text read before the alphabet is numbered by how often its
// characters occur (about 5,000 replies).
constexpr std::size_t kSampleCharacters = std::size_t(1) << 18;

// Most bytes of text one index holds (offsets are 32 bits).
constexpr std::size_t kMaxTextBytes = std::numeric_limits<std::uint32_t>::max();

void appendUtf16(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c))
        out.append(QChar(QChar::highSurrogate(c))).append(QChar(QChar::lowSurrogate(c)));
    else
        out.append(QChar(char16_t(c)));
}

} // namespace

// Number 0 is taken by the separator from the start, so real characters count from 1 and 0 can
// mean "absent" in m_numberOfBmp. The per-number tables get an entry for it too, which keeps them
// indexable by number directly.
SearchIndex::Builder::Builder()
    : m_index(std::make_unique<SearchIndex>()), m_lettersOfNumber{0}, m_initialsOfNumber{0}, m_counts{0}
{
    m_index->m_alphabet = {0};
    m_index->m_numberOfBmp.assign(0x10000, 0);
}

// A category is only the number its first snippet will get; it ends where the next one begins. An
// empty category therefore has the same first snippet as its successor, which hitFor and
// keyedPlaces both allow for.
void SearchIndex::Builder::beginCategory(int number, const QString &name)
{
    SearchIndex &index = *m_index;
    index.m_categoryFirst.push_back(int(index.m_summaries.size()));
    index.m_categoryNumbers.push_back(number);
    index.m_categoryNames.append(name);
}

std::uint16_t SearchIndex::Builder::numberOf(char32_t c)
{
    SearchIndex &index = *m_index;
    std::uint16_t number = index.numberOf(c);
    if (!number) {
        number = index.addToAlphabet(c);
        // A number equal to the table size is a new one. A full alphabet may instead return the
        // existing number of U+FFFD, and then nothing may be appended or the tables would fall out
        // of step with m_alphabet.
        if (number == m_lettersOfNumber.size()) {
            // The code point is read back from the alphabet rather than taken from c, because the
            // entry just added may be U+FFFD standing in for c.
            m_lettersOfNumber.push_back(lettersOf(index.m_alphabet[number]));
            m_initialsOfNumber.push_back(initialsOf(index.m_alphabet[number]));
            if (!m_numbered)
                m_counts.push_back(0);
        }
    }
    return number;
}

// Both refusals come before the first per-snippet array is touched, so those arrays always keep
// equal lengths. Characters of a snippet refused for lack of room may still have joined the
// alphabet.
bool SearchIndex::Builder::addSnippet(const QString &content)
{
    SearchIndex &index = *m_index;
    if (index.m_summaries.size() >= std::size_t(kMaxSnippets) || index.m_categoryFirst.empty())
        return false;
    const QString text = normalisedSnippet(content);
    // A character beyond the alphabet's room has the number of U+FFFD: the
    // text made from the numbers differs from the searchable one then.
    bool replaced = false;
    std::uint64_t letters = 0, pairs = 0, initialsBefore = 0;
    std::uint32_t latin = 0;
    m_numbers.clear();
    const auto *data = reinterpret_cast<const char16_t *>(text.utf16());
    for (qsizetype i = 0, end = text.size(); i < end; ++i) {
        char32_t c = data[i];
        // A surrogate pair becomes one code point and uses up two units; a surrogate without its
        // partner is kept as a character of its own.
        if (QChar::isHighSurrogate(c) && i + 1 < end && QChar::isLowSurrogate(data[i + 1]))
            c = QChar::surrogateToUcs4(char16_t(c), data[++i]);
        const std::uint16_t number = numberOf(c);
        replaced |= index.m_alphabet[number] != c;
        m_numbers.push_back(number);
        letters |= m_lettersOfNumber[number];
        latin |= summary::latinBit(c);
        // Characters without initials leave initialsBefore alone, so a pair reaches across them:
        // in 亲，您好 the comma is skipped and the "q" of 亲 is paired with the "n" of 您.
        if (const std::uint64_t initials = m_initialsOfNumber[number]) {
            pairs |= summary::pairBits(initialsBefore, initials);
            initialsBefore = initials;
        }
    }
    // Room for the text: at most three bytes a character and the separator.
    const std::size_t used = m_numbered ? index.m_text.size() : m_sample.size() * 3;
    // While sampling, the final byte size is unknown, so every number, separators included, is
    // counted at the worst case of three bytes. This keeps the 32-bit offsets from overflowing.
    if (used + m_numbers.size() * 3 + 1 > kMaxTextBytes)
        return false;
    const int snippet = int(index.m_summaries.size());
    index.m_summaries.push_back(summary::make(letters, m_numbers.size()));
    index.m_latin.push_back(latin);
    index.m_initialPairs.push_back(pairs);
    appendText(m_numbers);
    // Its usage key: the leading bytes of the SHA-1 of its stored value.
    const QByteArray key = QCryptographicHash::hash(content.toUtf8(), QCryptographicHash::Sha1);
    const auto *keyBytes = reinterpret_cast<const std::uint8_t *>(key.constData());
    // Every key has the same width, so snippet s has its key at s * kMatchKeyBytes and needs no
    // offsets.
    index.m_keys.append(keyBytes, keyBytes + usage::kMatchKeyBytes);

    QString searchable = text;
    if (replaced) {
        searchable.clear();
        for (const std::uint16_t number : m_numbers)
            appendUtf16(searchable, index.m_alphabet[number]);
    }
    // Strings that share one buffer are equal, so the pointer test spares comparing characters.
    // Snippet numbers only grow, which keeps m_editedSnippets sorted for the binary search in
    // contentOf.
    if (searchable.constData() != content.constData() && searchable != content) {
        index.m_editedSnippets.push_back(snippet);
        index.m_editOffsets.push_back(std::uint32_t(index.m_edits.size()));
        appendStoredEdits(searchable, content, index.m_edits);
    }
    return true;
}

void SearchIndex::Builder::appendText(const std::vector<std::uint16_t> &numbers)
{
    SearchIndex &index = *m_index;
    if (m_numbered) {
        index.m_offsets.push_back(std::uint32_t(index.m_text.size()));
        // Room is requested for the longest possible encoding, but only the bytes really written
        // are committed.
        std::uint8_t *out = index.m_text.extend(numbers.size() * 3 + 1);
        std::size_t written = 0;
        for (const std::uint16_t number : numbers)
            written += charcode::encode(number, out + written);
        out[written++] = 0;
        index.m_text.commit(written);
        return;
    }
    // For now this is a position in m_sample; numberByCount later replaces it with the byte offset
    // in m_text.
    index.m_offsets.push_back(std::uint32_t(m_sample.size()));
    for (const std::uint16_t number : numbers)
        ++m_counts[number];
    m_sample.append(numbers.data(), numbers.data() + numbers.size());
    m_sample.push_back(0);
    // Checked only after a whole snippet and its separator are in, so the sample never ends in the
    // middle of a text.
    if (m_sample.size() >= kSampleCharacters)
        numberByCount();
}

void SearchIndex::Builder::numberByCount()
{
    SearchIndex &index = *m_index;
    // The commonest characters get the smallest numbers, which take one
    // byte; ties keep the order the characters came in.
    const std::size_t size = index.m_alphabet.size();
    std::vector<std::uint16_t> byCount(size - 1);
    std::iota(byCount.begin(), byCount.end(), std::uint16_t(1));
    std::stable_sort(byCount.begin(), byCount.end(),
                     [this](std::uint16_t a, std::uint16_t b) { return m_counts[a] > m_counts[b]; });
    // Maps old numbers to new ones. With counts 5, 9 and 5 for numbers 1, 2 and 3, byCount is 2,
    // 1, 3, so old 2 becomes 1, old 1 becomes 2 and 3 stays.
    std::vector<std::uint16_t> renumbered(size, 0);
    for (std::size_t k = 0; k < byCount.size(); ++k)
        renumbered[byCount[k]] = std::uint16_t(k + 1);
    const auto permute = [&](auto &table) {
        // The copy is needed because writing in place would overwrite entries still to be moved.
        // Entry 0, the separator's, stays where it is.
        auto old = table;
        for (std::size_t n = 1; n < size; ++n)
            table[renumbered[n]] = old[n];
    };
    permute(index.m_alphabet);
    permute(m_lettersOfNumber);
    permute(m_initialsOfNumber);
    for (std::size_t n = 1; n < size; ++n)
        if (index.m_alphabet[n] < 0x10000)
            index.m_numberOfBmp[index.m_alphabet[n]] = std::uint16_t(n);
    // Only the numbers change here; the list is sorted by code point, so its order still holds.
    for (auto &[codePoint, number] : index.m_numberOfSupplementary)
        number = renumbered[number];

    // The texts so far in the byte code of their new numbers.
    m_numbered = true;
    std::size_t snippet = 0;
    std::uint8_t code[3];
    for (std::size_t at = 0; at < m_sample.size(); ++at) {
        // Each text has at least its separator, so starts strictly ascend and one cursor is
        // enough. For the sample 5 7 0 9 0, if 5 encodes to one byte and 7 to two, the second
        // start moves from position 3 to byte 4.
        if (snippet < index.m_offsets.size() && index.m_offsets[snippet] == at)
            index.m_offsets[snippet++] = std::uint32_t(index.m_text.size());
        const std::uint16_t number = m_sample[at];
        if (number == 0) {
            index.m_text.push_back(0);
            continue;
        }
        const std::size_t length = charcode::encode(renumbered[number], code);
        index.m_text.append(code, code + length);
    }
    m_sample.clear();
    m_counts.clear();
    m_counts.shrink_to_fit();
}

SearchIndex SearchIndex::Builder::finish()
{
    // A library smaller than the sample limit is still waiting as numbers and must be encoded
    // before the closing offset is taken from m_text.
    if (!m_numbered)
        numberByCount();
    SearchIndex &index = *m_index;
    // The extra end offsets let every snippet, and every edited one, find its end at the next
    // entry without a special case for the last.
    index.m_offsets.push_back(std::uint32_t(index.m_text.size()));
    index.m_editOffsets.push_back(std::uint32_t(index.m_edits.size()));
    index.m_text.shrink_to_fit();
    index.m_offsets.shrink_to_fit();
    index.m_summaries.shrink_to_fit();
    index.m_latin.shrink_to_fit();
    index.m_initialPairs.shrink_to_fit();
    index.m_editedSnippets.shrink_to_fit();
    index.m_editOffsets.shrink_to_fit();
    index.m_edits.shrink_to_fit();
    index.m_keys.shrink_to_fit();
    // The index is moved out, then a fresh Builder replaces this one so that it can start again
    // with an empty index.
    SearchIndex done = std::move(index);
    *this = Builder();
    return done;
}

SearchIndex::SearchIndex(const std::vector<Category> &categories)
{
    std::vector<const Category *> ordered;
    for (const Category &category : categories)
        ordered.push_back(&category);
    // Pointers are sorted to avoid copying the item lists; categories with equal numbers keep the
    // order they were given in.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Category *a, const Category *b) { return a->number < b->number; });
    Builder builder;
    for (const Category *category : ordered) {
        builder.beginCategory(category->number, category->name);
        for (const QString &content : category->items)
            if (!builder.addSnippet(content))
                break;
    }
    *this = builder.finish();
}

// Returns 0 for a character the index does not have. The BMP table must already have its 65,536
// entries, which the Builder's constructor assigns.
std::uint16_t SearchIndex::numberOf(char32_t codePoint) const
{
    if (codePoint < 0x10000)
        return m_numberOfBmp[codePoint];
    // Paired with 0, the code point sorts no later than its own entry, so the search lands on that
    // entry if there is one.
    const auto it = std::lower_bound(m_numberOfSupplementary.begin(), m_numberOfSupplementary.end(),
                                     std::make_pair(codePoint, std::uint16_t(0)));
    return it != m_numberOfSupplementary.end() && it->first == codePoint ? it->second : 0;
}

// The caller must have found the character absent, since a second entry would be added otherwise.
// Ordinary characters get numbers up to 59998, which leaves 59999 for U+FFFD if it has not
// occurred by then.
std::uint16_t SearchIndex::addToAlphabet(char32_t codePoint)
{
    // The last number is kept for U+FFFD, which stands for the characters
    // beyond the room.
    if (m_alphabet.size() >= kMaxAlphabet - 1 && codePoint != 0xFFFD) {
        const std::uint16_t replacement = numberOf(0xFFFD);
        return replacement ? replacement : addToAlphabet(0xFFFD);
    }
    const auto number = std::uint16_t(m_alphabet.size());
    m_alphabet.push_back(codePoint);
    if (codePoint < 0x10000) {
        m_numberOfBmp[codePoint] = number;
    } else {
        const auto at = std::lower_bound(m_numberOfSupplementary.begin(), m_numberOfSupplementary.end(),
                                         std::make_pair(codePoint, std::uint16_t(0)));
        m_numberOfSupplementary.insert(at, {codePoint, number});
    }
    return number;
}

qsizetype SearchIndex::memoryBytes() const
{
    std::size_t bytes = m_text.capacity() + m_alphabet.capacity() * sizeof(char32_t) +
                        m_numberOfBmp.capacity() * sizeof(std::uint16_t) +
                        m_numberOfSupplementary.capacity() * sizeof(m_numberOfSupplementary[0]) +
                        m_offsets.capacity() * sizeof(std::uint32_t) +
                        (m_summaries.capacity() + m_initialPairs.capacity()) * sizeof(std::uint64_t) +
                        m_latin.capacity() * sizeof(std::uint32_t) + m_editedSnippets.capacity() * sizeof(int) +
                        m_editOffsets.capacity() * sizeof(std::uint32_t) + m_edits.capacity() +
                        (m_categoryFirst.capacity() + m_categoryNumbers.capacity()) * sizeof(int) + m_keys.capacity();
    for (const QString &name : m_categoryNames)
        bytes += sizeof(QString) + std::size_t(name.capacity()) * sizeof(QChar);
    return qsizetype(bytes);
}

int SearchIndex::lengthOf(int snippet) const
{
    const std::uint64_t length = summary::lengthOf(m_summaries[std::size_t(snippet)]);
    // Shorter lengths are exact in the summary; from kLongLength on, the characters are counted by
    // decoding the text.
    if (length < summary::kLongLength)
        return int(length);
    int counted = 0;
    // The end leaves out the separator, and decode itself moves the pointer on by one character's
    // bytes.
    for (const std::uint8_t *at = m_text.data() + m_offsets[snippet], *end = m_text.data() + m_offsets[snippet + 1] - 1;
         at < end; ++counted)
        charcode::decode(at);
    return counted;
}

QString SearchIndex::searchableText(int snippet) const
{
    QString text;
    const std::uint8_t *at = m_text.data() + m_offsets[snippet];
    for (const std::uint8_t *end = m_text.data() + m_offsets[snippet + 1] - 1; at < end;)
        appendUtf16(text, m_alphabet[charcode::decode(at)]);
    return text;
}

QString SearchIndex::contentOf(int snippet) const
{
    const QString text = searchableText(snippet);
    const auto edited = std::lower_bound(m_editedSnippets.begin(), m_editedSnippets.end(), snippet);
    // Most of the work ends here for an unedited snippet: lower_bound gives the next edited one,
    // which is not this one.
    if (edited == m_editedSnippets.end() || *edited != snippet)
        return text;
    const auto at = std::size_t(edited - m_editedSnippets.begin());
    return applyStoredEdits(text, m_edits.data() + m_editOffsets[at], m_editOffsets[at + 1] - m_editOffsets[at]);
}

Hit SearchIndex::hitFor(const Rank &rank) const
{
    const int snippet = rank.snippet;
    // Takes the last category that starts at or before the snippet. With firsts 0, 5, 5, 9,
    // snippet 5 belongs to the third category, since the second is empty, and is its item 1.
    const auto c = std::size_t(std::upper_bound(m_categoryFirst.begin(), m_categoryFirst.end(), snippet) -
                               m_categoryFirst.begin() - 1);
    Hit hit;
    hit.kind = rank.kind;
    hit.rareReading = rank.rareReading;
    hit.category = m_categoryNumbers[c];
    hit.item = snippet - m_categoryFirst[c] + 1;
    hit.position = rank.position;
    hit.categoryName = m_categoryNames[qsizetype(c)];
    hit.content = contentOf(snippet);
    hit.display = store::listDisplayString(hit.content);
    return hit;
}

std::vector<usage::KeyedPlace> SearchIndex::keyedPlaces() const
{
    constexpr int kKeyBytes = usage::kMatchKeyBytes;
    std::vector<usage::KeyedPlace> places;
    places.reserve(std::size_t(snippetCount()));
    for (std::size_t c = 0; c < m_categoryFirst.size(); ++c) {
        const int first = m_categoryFirst[c];
        // The last category has no successor and runs to the end of the index; an empty one yields
        // no places.
        const int end = c + 1 < m_categoryFirst.size() ? m_categoryFirst[c + 1] : snippetCount();
        for (int s = first; s < end; ++s) {
            const auto *key = reinterpret_cast<const char *>(m_keys.data() + std::size_t(s) * kKeyBytes);
            places.push_back({QByteArray(key, kKeyBytes).toHex(), m_categoryNames[qsizetype(c)], m_categoryNumbers[c],
                              s - first + 1});
        }
    }
    return places;
}

} // namespace search
