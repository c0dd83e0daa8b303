// Build-time generator of the pinyin reading table.
//
//   readingtablegen UNIHAN_READINGS_BZ2 OUTPUT_CPP
//
// Reads the kMandarin, kTGHZ2013, kXHC1983 and kHanyuPinyin fields of
// Unihan's Unihan_Readings.txt (bzip2-compressed, as Debian's unicode-data
// ships it) and writes every Mandarin reading of each character, tones
// stripped and ü written as "v", each with its rank, as C++ arrays. Per
// character the readings come in order of rank, without repeats:
//   customary - kMandarin's, the reading the character is usually read by;
//   common    - the other readings of the modern dictionaries (kTGHZ2013,
//               kXHC1983);
//   rare      - readings only the historical dictionary gives (kHanyuPinyin).
// A character with rare readings only is read by its first one as by a
// customary reading.
#include <bzlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The whole decompressed file, or an empty string with a message on failure.
std::string readBzip2(const char *path)
{
    std::FILE *file = std::fopen(path, "rb");
    if (!file) {
        std::cerr << "readingtablegen: cannot open " << path << "\n";
        return {};
    }
    int error = BZ_OK;
    BZFILE *bz = BZ2_bzReadOpen(&error, file, 0, 0, nullptr, 0);
    std::string text;
    char buffer[1 << 16];
    while (error == BZ_OK) {
        const int got = BZ2_bzRead(&error, bz, buffer, sizeof buffer);
        if (error == BZ_OK || error == BZ_STREAM_END)
            text.append(buffer, static_cast<std::size_t>(got));
    }
    const bool ok = error == BZ_STREAM_END;
    BZ2_bzReadClose(&error, bz);
    std::fclose(file);
    if (!ok) {
        std::cerr << "readingtablegen: " << path << " is not a complete bzip2 file\n";
        return {};
    }
    return text;
}

// Decodes one UTF-8 sequence at text[pos], advancing pos; 0xFFFD when broken.
char32_t nextCodePoint(const std::string &text, std::size_t &pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos++);
    int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if (pos >= text.size() || (byte(pos) & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (byte(pos++) & 0x3F);
    }
    return cp;
}

// A toned pinyin syllable in UTF-8 as plain lower-case letters: tone marks
// dropped, ü as "v". Empty when anything else is left over.
std::string plainSyllable(const std::string &toned)
{
    std::string out;
    for (std::size_t pos = 0; pos < toned.size();) {
        const char32_t cp = nextCodePoint(toned, pos);
        char letter = 0;
        if ((cp >= U'a' && cp <= U'z'))
            letter = static_cast<char>(cp);
        else if (cp >= U'A' && cp <= U'Z')
            letter = static_cast<char>(cp - U'A' + U'a');
        else if (cp == 0x0300 || cp == 0x0301 || cp == 0x0304 || cp == 0x030C)
            continue; // combining tone marks (as in ê̄, m̀)
        else {
            static const std::map<char32_t, char> vowels = {
                {U'ā', 'a'}, {U'á', 'a'}, {U'ǎ', 'a'}, {U'à', 'a'}, {U'ē', 'e'}, {U'é', 'e'}, {U'ě', 'e'},
                {U'è', 'e'}, {U'ê', 'e'}, {U'ế', 'e'}, {U'ề', 'e'}, {U'ī', 'i'}, {U'í', 'i'}, {U'ǐ', 'i'},
                {U'ì', 'i'}, {U'ō', 'o'}, {U'ó', 'o'}, {U'ǒ', 'o'}, {U'ò', 'o'}, {U'ū', 'u'}, {U'ú', 'u'},
                {U'ǔ', 'u'}, {U'ù', 'u'}, {U'ü', 'v'}, {U'ǖ', 'v'}, {U'ǘ', 'v'}, {U'ǚ', 'v'}, {U'ǜ', 'v'},
                {U'ń', 'n'}, {U'ň', 'n'}, {U'ǹ', 'n'}, {U'ḿ', 'm'}, {U'ɡ', 'g'},
            };
            const auto found = vowels.find(cp);
            if (found == vowels.end())
                return {};
            letter = found->second;
        }
        out += letter;
    }
    return out;
}

// The readings listed in a field value: tokens separated by blanks, each
// optionally "location:" followed by readings separated by commas.
std::vector<std::string> fieldReadings(const std::string &value)
{
    std::vector<std::string> readings;
    std::istringstream tokens(value);
    std::string token;
    while (tokens >> token) {
        const std::size_t colon = token.rfind(':');
        std::istringstream list(colon == std::string::npos ? token : token.substr(colon + 1));
        std::string reading;
        while (std::getline(list, reading, ','))
            readings.push_back(reading);
    }
    return readings;
}

// Ranks of a reading, as search::ReadingRank numbers them.
enum Rank : int { kCustomary = 0, kCommon = 1, kRare = 2 };

struct CharReadings {
    std::vector<std::string> mandarin; // kMandarin
    std::vector<std::string> modern;   // kTGHZ2013, then kXHC1983
    std::vector<std::string> historic; // kHanyuPinyin
};

// A reading and its rank.
struct Reading {
    std::string syllable;
    int rank;
};

void addUnique(std::vector<Reading> &list, const std::string &syllable, int rank)
{
    if (syllable.empty())
        return;
    for (const Reading &r : list)
        if (r.syllable == syllable)
            return;
    list.push_back({syllable, rank});
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: readingtablegen UNIHAN_READINGS_BZ2 OUTPUT_CPP\n";
        return 2;
    }
    const std::string text = readBzip2(argv[1]);
    if (text.empty())
        return 1;

    // Character -> readings by field, each field in its place whatever the
    // order of the lines in the file.
    std::map<char32_t, CharReadings> fields;
    std::map<char32_t, std::vector<std::string>> tghz, xhc;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("U+", 0) != 0)
            continue;
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos)
            continue;
        const char32_t cp = static_cast<char32_t>(std::stoul(line.substr(2, tab1 - 2), nullptr, 16));
        const std::string field = line.substr(tab1 + 1, tab2 - tab1 - 1);
        std::string value = line.substr(tab2 + 1);
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        if (field == "kMandarin")
            fields[cp].mandarin = fieldReadings(value);
        else if (field == "kHanyuPinyin")
            fields[cp].historic = fieldReadings(value);
        else if (field == "kTGHZ2013")
            tghz[cp] = fieldReadings(value);
        else if (field == "kXHC1983")
            xhc[cp] = fieldReadings(value);
    }
    for (auto *modern : {&tghz, &xhc})
        for (auto &[cp, readings] : *modern)
            for (const std::string &r : readings)
                fields[cp].modern.push_back(r);
    if (fields.size() < 20000) {
        std::cerr << "readingtablegen: only " << fields.size() << " characters with readings in " << argv[1] << "\n";
        return 1;
    }

    // Syllables get numbers in order of first use; lists of readings (a
    // syllable number and a rank each) are shared between characters that
    // read alike.
    std::map<std::string, int> syllableIds;
    std::vector<std::string> syllables;
    std::map<std::vector<int>, int> listOffsets;
    std::vector<int> pool; // per list: count, the syllable numbers, their ranks
    std::vector<std::pair<char32_t, int>> chars;
    int withRare = 0;
    for (const auto &[cp, found] : fields) {
        std::vector<Reading> ordered;
        for (const std::string &r : found.mandarin)
            addUnique(ordered, plainSyllable(r), kCustomary);
        for (const std::string &r : found.modern)
            addUnique(ordered, plainSyllable(r), kCommon);
        for (const std::string &r : found.historic)
            addUnique(ordered, plainSyllable(r), kRare);
        if (ordered.empty())
            continue;
        if (ordered.front().rank == kRare)
            ordered.front().rank = kCustomary;
        withRare += ordered.back().rank == kRare ? 1 : 0;
        std::vector<int> ids, ranks;
        for (const Reading &r : ordered) {
            const auto [it, added] = syllableIds.emplace(r.syllable, static_cast<int>(syllables.size()));
            if (added)
                syllables.push_back(r.syllable);
            ids.push_back(it->second);
            ranks.push_back(r.rank);
        }
        std::vector<int> key = ids;
        key.insert(key.end(), ranks.begin(), ranks.end());
        const auto [list, added] = listOffsets.emplace(key, static_cast<int>(pool.size()));
        if (added) {
            pool.push_back(static_cast<int>(ids.size()));
            pool.insert(pool.end(), key.begin(), key.end());
        }
        chars.emplace_back(cp, list->second);
    }
    if (pool.size() > 0xFFFF || syllables.size() > 0xFFFF) {
        std::cerr << "readingtablegen: table too large for 16-bit offsets\n";
        return 1;
    }

    std::ostringstream out;
    out << "// Generated by readingtablegen from " << argv[1] << ". Do not edit.\n"
        << "// " << chars.size() << " characters, " << syllables.size() << " syllables, " << listOffsets.size()
        << " distinct reading lists; " << withRare << " characters with rare readings.\n"
        << "#include \"search/readingdata.h\"\n\nnamespace search::readingdata {\n\n";
    out << "const char *const kSyllables[] = {";
    for (std::size_t i = 0; i < syllables.size(); ++i)
        out << (i % 12 ? " " : "\n    ") << '"' << syllables[i] << "\",";
    out << "\n};\nconst int kSyllableCount = " << syllables.size() << ";\n\n";
    out << "const std::uint16_t kListPool[] = {";
    for (std::size_t i = 0; i < pool.size(); ++i)
        out << (i % 16 ? " " : "\n    ") << pool[i] << ',';
    out << "\n};\nconst int kListPoolSize = " << pool.size() << ";\n\n";
    out << "const CharEntry kChars[] = {";
    for (std::size_t i = 0; i < chars.size(); ++i)
        out << (i % 6 ? " " : "\n    ") << "{0x" << std::hex << chars[i].first << std::dec << ", " << chars[i].second
            << "},";
    out << "\n};\nconst int kCharCount = " << chars.size() << ";\n\n} // namespace search::readingdata\n";

    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) {
        std::cerr << "readingtablegen: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
