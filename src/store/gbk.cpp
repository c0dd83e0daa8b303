#include "store/gbk.h"

#include "store/gbkdata.h"
#include "store/gbkprivateusetwins.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace store {
namespace {

bool isAsciiOnly(QByteArrayView bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Whether a character of three UTF-8 bytes is one that every decoder here
// reads as itself: no overlong form, surrogate, noncharacter or byte order
// mark.
bool isPlainThreeByte(char16_t u)
{
    if (u >= 0x800 && u < 0xD800)
        return true;
    return u > 0xDFFF && !(u >= 0xFDD0 && u <= 0xFDEF) && u < 0xFFFE && u != 0xFEFF;
}

// A GB18030 four-byte sequence: lead 81..FE, 30..39, 81..FE, 30..39. GBK
// has no trail byte in 30..39, so such a sequence never overlaps a GBK pair.
bool isFourByteAt(QByteArrayView b, qsizetype i)
{
    auto u = [&](qsizetype k) { return static_cast<unsigned char>(b[k]); };
    return i + 3 < b.size() && u(i) >= 0x81 && u(i) <= 0xFE && u(i + 1) >= 0x30 && u(i + 1) <= 0x39 &&
           u(i + 2) >= 0x81 && u(i + 2) <= 0xFE && u(i + 3) >= 0x30 && u(i + 3) <= 0x39;
}

QByteArray fourBytes(quint32 code)
{
    const char b[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    return QByteArray(b, 4);
}

// The four-byte code written for a character whose GB18030 two-byte code
// means a private-use character in code page 936, or 0.
quint32 twinCodeOf(QStringView cp)
{
    if (cp.size() != 1)
        return 0;
    for (const PrivateUseTwin &t : kPrivateUseTwins)
        if (t.character == cp[0].unicode())
            return t.fourByte;
    return 0;
}

// The character a four-byte code stands for when it is one of those codes.
char16_t twinCharacterOf(QByteArrayView four)
{
    auto u = [&](int k) { return quint32(static_cast<unsigned char>(four[k])); };
    const quint32 code = (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
    for (const PrivateUseTwin &t : kPrivateUseTwins)
        if (t.fourByte == code)
            return t.character;
    return 0;
}

// The character of four-byte form `four` as GB18030 reads it, U+FFFD for
// none (a private-use twin's code is read before).
QString fourByteCharacter(QByteArrayView four)
{
    const quint32 form = gbkdata::fourByteFormIndex(four);
    const gbkdata::FourByteRun *begin = gbkdata::kFourByteDecoding;
    const gbkdata::FourByteRun *end = begin + gbkdata::kFourByteDecodingCount;
    const auto *run =
        std::upper_bound(begin, end, form, [](quint32 f, const gbkdata::FourByteRun &r) { return f < r.form; });
    if (run == begin || form - (run - 1)->form >= (run - 1)->count)
        return QString(QChar(QChar::ReplacementCharacter));
    const char32_t cp = (run - 1)->codePoint + (form - (run - 1)->form);
    if (!QChar::requiresSurrogates(cp))
        return QString(QChar(char16_t(cp))); // U+FEFF too, which fromUcs4 takes for a byte order mark
    const QChar pair[2] = {QChar(QChar::highSurrogate(cp)), QChar(QChar::lowSurrogate(cp))};
    return QString(pair, 2);
}

// The four-byte form written for a character without GBK code or twin, as
// its bytes; empty for none.
QByteArray fourByteFormOf(char32_t cp)
{
    const gbkdata::FourByteRun *begin = gbkdata::kFourByteEncoding;
    const gbkdata::FourByteRun *end = begin + gbkdata::kFourByteEncodingCount;
    const auto *run =
        std::upper_bound(begin, end, cp, [](char32_t c, const gbkdata::FourByteRun &r) { return c < r.codePoint; });
    if (run == begin || cp - (run - 1)->codePoint >= (run - 1)->count)
        return QByteArray();
    return gbkdata::fourByteForm((run - 1)->form + (cp - (run - 1)->codePoint));
}

// Every GBK byte pair and single high byte with its character, and the way
// back for each character that exactly one of them decodes to, laid out
// from the compiled-in tables for the quickest look-ups.
struct GbkTable {
    char16_t pair[0x10000] = {}; // [lead << 8 | trail]; 0 where invalid
    char16_t single[0x80] = {};  // [byte - 0x80]; 0 where invalid
    // [character]: its two bytes (lead << 8 | trail), or its one byte
    // (ASCII but NUL, 0x80, 0xFF); 0 when no code or several codes decode
    // to it.
    quint16 code[0x10000] = {};
    // [lead << 8 | trail]: the pair's character as UTF-8, its bytes from
    // the lowest up and their count in the top byte; 0 where invalid (and
    // for every first byte that is no lead byte).
    quint32 utf8[0x10000] = {};

    GbkTable()
    {
        for (int lead = 0; lead < gbkdata::kLeadCount; ++lead)
            for (int trail = 0; trail < gbkdata::kTrailCount; ++trail)
                pair[(lead + gbkdata::kFirstLead) << 8 | (trail + gbkdata::kFirstTrail)] = gbkdata::kPairs[lead][trail];
        single[0x80 - 0x80] = gbkdata::kSingle80;
        single[0xFF - 0x80] = gbkdata::kSingleFF;
        constexpr quint16 kSeveral = 0xFFFF; // no valid code has this value
        auto addCode = [this](char16_t character, quint16 bytes) {
            if (character < 0x80)
                return;
            code[character] = code[character] == 0 ? bytes : kSeveral;
        };
        for (int bytes = 0; bytes < 0x10000; ++bytes)
            if (const char16_t u = pair[bytes])
                addCode(u, quint16(bytes));
        for (int c : {0x80, 0xFF})
            if (single[c - 0x80])
                addCode(single[c - 0x80], quint16(c));
        for (quint16 &bytes : code)
            if (bytes == kSeveral)
                bytes = 0;
        for (char16_t ascii = 1; ascii < 0x80; ++ascii) // NUL is no code: 0 means none
            code[ascii] = ascii;
        for (int bytes = 0; bytes < 0x10000; ++bytes)
            if (const char16_t u = pair[bytes])
                utf8[bytes] = packedUtf8(u);
    }

    // A character of the basic plane (no surrogate) as packed UTF-8.
    static quint32 packedUtf8(char16_t u)
    {
        if (u < 0x80)
            return 1u << 24 | u;
        if (u < 0x800)
            return 2u << 24 | quint32(0x80 | (u & 0x3F)) << 8 | quint32(0xC0 | (u >> 6));
        return 3u << 24 | quint32(0x80 | (u & 0x3F)) << 16 | quint32(0x80 | ((u >> 6) & 0x3F)) << 8 |
               quint32(0xE0 | (u >> 12));
    }
};

const GbkTable &gbkTable()
{
    static const GbkTable table;
    return table;
}

// One code point, GBK first, else its GB18030 four-byte form; '?' only
// when neither can hold it (a lone surrogate).
QByteArray encodeCodePoint(QStringView cp)
{
    const char32_t code = cp.size() == 2 ? QChar::surrogateToUcs4(cp[0], cp[1]) : cp[0].unicode();
    if (code == 0)
        return QByteArray(1, '\0');
    if (cp.size() == 1) {
        if (const quint16 bytes = gbkTable().code[code]) {
            const char pair[2] = {char(bytes >> 8), char(bytes)};
            return bytes > 0xFF ? QByteArray(pair, 2) : QByteArray(1, char(bytes));
        }
    }
    if (const quint32 twin = twinCodeOf(cp))
        return fourBytes(twin);
    const QByteArray four = fourByteFormOf(code);
    return four.isEmpty() ? QByteArray(cp.size() > 0 ? 1 : 0, '?') : four;
}

// Decodes bytes from `from` on through the table, writing UTF-16 at
// dst + n (with room for one unit per byte); stops at the first byte the
// table can't decode and returns where that is.
qsizetype decodeByTable(QByteArrayView bytes, qsizetype from, char16_t *dst, qsizetype &n)
{
    const char16_t *pair = gbkTable().pair;
    const unsigned char *src = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = from;
    qsizetype at = n;
    while (i < size) {
        const unsigned char c = src[i];
        if (c < 0x80) {
            dst[at++] = c;
            ++i;
            continue;
        }
        const char16_t u = i + 1 < size ? pair[c << 8 | src[i + 1]] : 0;
        if (u == 0)
            break;
        dst[at++] = u;
        i += 2;
    }
    n = at;
    return i;
}

// Appends the text of bytes that hold no four-byte form, as code page 936
// reads them: a lead byte before a byte that is no trail byte (or at the
// end) is U+FFFD, and that byte is read again on its own.
void appendRun(QString &out, QByteArrayView bytes)
{
    const GbkTable &table = gbkTable();
    const unsigned char *src = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const unsigned char c = src[i];
        if (c < 0x80) {
            out += QChar(c);
            ++i;
        } else if (c == 0x80 || c == 0xFF) {
            out += QChar(table.single[c - 0x80]);
            ++i;
        } else if (const char16_t u = i + 1 < size ? table.pair[c << 8 | src[i + 1]] : 0) {
            out += QChar(u);
            i += 2;
        } else {
            out += QChar(QChar::ReplacementCharacter);
            ++i;
        }
    }
}

// Decodes through the table; false when some byte needs the slower way.
bool decodeByTable(QByteArrayView bytes, QString &out)
{
    out.resize(bytes.size());
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    const char16_t *single = gbkTable().single;
    qsizetype n = 0;
    for (qsizetype i = decodeByTable(bytes, 0, dst, n); i < bytes.size(); i = decodeByTable(bytes, i, dst, n)) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if ((c != 0x80 && c != 0xFF) || single[c - 0x80] == 0)
            return false;
        dst[n++] = single[c - 0x80];
        ++i;
    }
    out.truncate(n);
    return true;
}

// Converts bytes from `from` on through the table, writing UTF-8 at
// dst + n (with room for 3 bytes per byte and one more); stops at the
// first byte the table can't convert and returns where that is.
qsizetype appendUtf8ByTable(QByteArrayView bytes, qsizetype from, char *dst, qsizetype &n)
{
    const quint32 *utf8 = gbkTable().utf8;
    const unsigned char *src = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = from;
    qsizetype at = n;
    while (i < size) {
        const unsigned char c = src[i];
        if (c < 0x80) {
            dst[at++] = char(c);
            ++i;
            continue;
        }
        const quint32 packed = i + 1 < size ? utf8[c << 8 | src[i + 1]] : 0;
        if (packed == 0)
            break;
        // All four bytes at once; the count in the last one is written
        // over by what follows (or cut off at the end).
        const quint32 littleEndian = qToLittleEndian(packed);
        std::memcpy(dst + at, &littleEndian, 4);
        at += packed >> 24;
        i += 2;
    }
    n = at;
    return i;
}

// Encodes text from `from` on through the table, writing at dst + n (with
// room for two bytes per unit); stops at the first unit the table can't
// encode and returns where that is.
qsizetype encodeByTable(QStringView text, qsizetype from, char *dst, qsizetype &n)
{
    const quint16 *code = gbkTable().code;
    const char16_t *src = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = from;
    qsizetype at = n;
    for (; i < size; ++i) {
        const quint16 bytes = code[src[i]];
        if (bytes == 0)
            break;
        // Both bytes are stored; a code of one byte counts one, and the
        // next code goes over the other.
        const bool two = bytes > 0xFF;
        dst[at] = char(two ? bytes >> 8 : bytes);
        dst[at + 1] = char(bytes);
        at += two ? 2 : 1;
    }
    n = at;
    return i;
}

} // namespace

void appendGbk(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size() * 2); // grows for four-byte forms
    qsizetype n = start;
    for (qsizetype i = encodeByTable(text, 0, out.data(), n); i < text.size();
         i = encodeByTable(text, i, out.data(), n)) {
        // Not in the table: no GBK code, several, or beyond the basic
        // plane. Each such code point on its own takes its four-byte form.
        const qsizetype units =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QByteArray &encoded = encodeCodePoint(text.sliced(i, units));
        i += units;
        const qsizetype needed = n + encoded.size() + 2 * (text.size() - i);
        if (needed > out.size())
            out.resize(needed);
        std::memcpy(out.data() + n, encoded.constData(), size_t(encoded.size()));
        n += encoded.size();
    }
    out.truncate(n);
}

bool appendUtf8AsGbkByTable(QByteArray &out, QByteArrayView utf8, QByteArrayView lineBreak)
{
    const quint16 *code = gbkTable().code;
    const unsigned char *src = reinterpret_cast<const unsigned char *>(utf8.data());
    const unsigned char *const end = src + utf8.size();
    const qsizetype start = out.size();
    // No character takes more bytes in GBK than in UTF-8, so the rest of
    // the text always fits into as many bytes as it has left; only a line
    // break may need more room.
    out.resize(start + utf8.size());
    char *dst = out.data();
    qsizetype n = start;
    const auto fail = [&out, start] {
        out.truncate(start);
        return false;
    };
    // A character of three bytes whose GBK code has two, for `word` its
    // bytes from the lowest up: its code, or 0 for any other.
    const auto twoByteCode = [code](quint64 word) -> quint16 {
        if ((word & 0xC0C0F0) != 0x8080E0)
            return 0;
        const char16_t u = char16_t((word & 0x0F) << 12 | (word & 0x3F00) >> 2 | (word & 0x3F0000) >> 16);
        const quint16 bytes = code[u];
        return u >= 0x800 && bytes > 0xFF ? bytes : 0;
    };
    while (src < end) {
        // Two characters of three bytes each (Chinese) at once, from eight.
        if (end - src >= 8) {
            quint64 word;
            std::memcpy(&word, src, sizeof word);
            word = qFromLittleEndian(word);
            const quint16 first = twoByteCode(word);
            const quint16 second = first ? twoByteCode(word >> 24) : 0;
            if (second) {
                const quint32 pair = qToBigEndian(quint32(first) << 16 | second);
                std::memcpy(dst + n, &pair, 4);
                n += 4;
                src += 6;
                continue;
            }
        }
        // The two common cases, a character of three bytes (Chinese) and
        // four ASCII bytes other than controls, are told from one word.
        if (end - src >= 4) {
            quint32 word;
            std::memcpy(&word, src, sizeof word);
            word = qFromLittleEndian(word);
            if ((word & 0xC0C0F0) == 0x8080E0) {
                const char16_t u = char16_t((word & 0x0F) << 12 | (word & 0x3F00) >> 2 | (word & 0x3F0000) >> 16);
                const quint16 bytes = code[u];
                // An overlong form, or no code of two bytes, takes the
                // careful way below.
                if (u >= 0x800 && bytes > 0xFF) {
                    dst[n] = char(bytes >> 8);
                    dst[n + 1] = char(bytes);
                    n += 2;
                    src += 3;
                    continue;
                }
            } else if ((word & 0x80808080u) == 0 && ((word - 0x0E0E0E0Eu) & ~word & 0x80808080u) == 0) {
                // No high bit, and no byte below 14 (CR, LF, NUL among them).
                std::memcpy(dst + n, src, 4);
                n += 4;
                src += 4;
                continue;
            }
        }
        const unsigned char c = *src;
        char16_t u;
        if (c < 0x80) {
            if (c == '\r' || c == '\n') {
                src += c == '\r' && end - src >= 2 && src[1] == '\n' ? 2 : 1;
                const qsizetype needed = n + lineBreak.size() + (end - src);
                if (needed > out.size()) {
                    out.resize(needed);
                    dst = out.data();
                }
                std::memcpy(dst + n, lineBreak.data(), size_t(lineBreak.size()));
                n += lineBreak.size();
                continue;
            }
            if (c == 0)
                return fail();
            dst[n++] = char(c);
            ++src;
            continue;
        }
        if ((c & 0xF0) == 0xE0 && end - src >= 3 && (src[1] & 0xC0) == 0x80 && (src[2] & 0xC0) == 0x80) {
            u = char16_t((c & 0x0F) << 12 | (src[1] & 0x3F) << 6 | (src[2] & 0x3F));
            if (!isPlainThreeByte(u)) // overlong, a surrogate, a noncharacter, a byte order mark
                return fail();
            src += 3;
        } else if (c >= 0xC2 && c <= 0xDF && end - src >= 2 && (src[1] & 0xC0) == 0x80) {
            u = char16_t((c & 0x1F) << 6 | (src[1] & 0x3F));
            src += 2;
        } else {
            return fail();
        }
        const quint16 bytes = code[u];
        if (bytes == 0) {
            // No single GBK code ("¥", for one): the form appendGbk gives
            // it, which may take more bytes than its UTF-8.
            const QChar unit(u);
            const QByteArray &encoded = encodeCodePoint(QStringView(&unit, 1));
            const qsizetype needed = n + encoded.size() + (end - src);
            if (needed > out.size()) {
                out.resize(needed);
                dst = out.data();
            }
            std::memcpy(dst + n, encoded.constData(), size_t(encoded.size()));
            n += encoded.size();
            continue;
        }
        if (bytes > 0xFF) {
            dst[n] = char(bytes >> 8);
            dst[n + 1] = char(bytes);
            n += 2;
        } else {
            dst[n++] = char(bytes);
        }
    }
    out.truncate(n);
    return true;
}

bool isTableRoundTrip(QByteArrayView bytes)
{
    const GbkTable &table = gbkTable();
    const unsigned char *src = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const unsigned char c = src[i];
        if (c < 0x80) {
            if (c == 0)
                return false;
            ++i;
            continue;
        }
        if (i + 1 == size)
            return false;
        const quint16 pair = quint16(c << 8 | src[i + 1]);
        const char16_t u = table.pair[pair];
        if (u == 0 || table.code[u] != pair)
            return false;
        i += 2;
    }
    return true;
}

QByteArray encodeGbk(QStringView text)
{
    QByteArray out;
    appendGbk(out, text);
    return out;
}

QString decodeGbk(QByteArrayView bytes)
{
    if (isAsciiOnly(bytes))
        return QString::fromLatin1(bytes);
    QString out;
    if (decodeByTable(bytes, out))
        return out;
    out.clear();
    out.reserve(bytes.size());
    qsizetype runStart = 0;
    qsizetype i = 0;
    auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            appendRun(out, bytes.sliced(runStart, end - runStart));
    };
    while (i < bytes.size()) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
        } else if (isFourByteAt(bytes, i)) {
            flushRun(i);
            if (const char16_t twin = twinCharacterOf(bytes.sliced(i, 4)))
                out += QChar(twin);
            else
                out += fourByteCharacter(bytes.sliced(i, 4));
            i += 4;
            runStart = i;
        } else if (c >= 0x81 && c <= 0xFE) {
            i += 2; // a lead byte takes its trail byte with it
        } else {
            ++i; // a single high byte (0x80 is the euro sign in code page 936)
        }
    }
    flushRun(bytes.size());
    return out;
}

qsizetype writeGbkAsUtf8(QByteArrayView bytes, char *dst)
{
    qsizetype n = 0;
    qsizetype i = appendUtf8ByTable(bytes, 0, dst, n);
    while (i < bytes.size()) {
        // Stopped at what the table lacks: a GB18030 four-byte sequence is
        // read on its own, anything else (a single high byte, a damaged
        // sequence) as decodeGbk reads the whole value.
        if (!isFourByteAt(bytes, i)) {
            const QByteArray text = decodeGbk(bytes).toUtf8();
            std::memcpy(dst, text.constData(), size_t(text.size()));
            return text.size();
        }
        const QByteArray text = decodeGbk(bytes.sliced(i, 4)).toUtf8();
        std::memcpy(dst + n, text.constData(), size_t(text.size()));
        n += text.size();
        i = appendUtf8ByTable(bytes, i + 4, dst, n);
    }
    return n;
}

void appendGbkAsUtf8(QByteArray &out, QByteArrayView bytes)
{
    const qsizetype start = out.size();
    out.resize(start + maxUtf8Size(bytes));
    out.truncate(start + writeGbkAsUtf8(bytes, out.data() + start));
}

} // namespace store
