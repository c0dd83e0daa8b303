#include "gbk.h"

#include "gbkprivateusetwins.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace store {
namespace {

bool isAsciiOnly(QByteArrayView bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool isAsciiOnly(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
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

// One code point, GBK first, else its GB18030 four-byte form when that
// decodes back to the same character here; '?' only when neither can hold
// it (a lone surrogate).
QByteArray encodeCodePoint(QStringView cp)
{
    QStringEncoder gbk("GBK");
    QByteArray out = gbk.encode(cp);
    if (!gbk.hasError())
        return out;
    if (const quint32 twin = twinCodeOf(cp))
        return fourBytes(twin);
    QStringEncoder gb18030("GB18030");
    QByteArray four = gb18030.encode(cp);
    if (!gb18030.hasError() && decodeGbk(four) == cp)
        return four;
    return QByteArray(cp.size() > 0 ? 1 : 0, '?');
}

} // namespace

QByteArray encodeGbk(QStringView text)
{
    if (isAsciiOnly(text))
        return text.toLatin1();
    QStringEncoder gbk("GBK");
    QByteArray out = gbk.encode(text);
    if (!gbk.hasError())
        return out;
    // Slow path: some character has no GBK form. Encode code point by code
    // point so that only those characters take the four-byte form.
    out.clear();
    out.reserve(text.size() * 2);
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype n = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        out += encodeCodePoint(text.mid(i, n));
        i += n;
    }
    return out;
}

namespace {

// Every GBK byte pair and single high byte, decoded once: decoding values
// one by one through the converter costs far more than the conversion.
struct GbkTable {
    char16_t pair[0x7F][0xBF] = {}; // [lead - 0x81][trail - 0x40]; 0 where invalid
    char16_t single[0x80] = {};     // [byte - 0x80]; 0 where invalid

    GbkTable()
    {
        QStringDecoder dec("GBK", QStringConverter::Flag::Stateless);
        char b[2];
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                b[0] = char(lead);
                b[1] = char(trail);
                const QString s = dec.decode(QByteArrayView(b, 2));
                if (s.size() == 1 && s[0] != QChar::ReplacementCharacter)
                    pair[lead - 0x81][trail - 0x40] = s[0].unicode();
            }
        }
        for (int c : {0x80, 0xFF}) {
            b[0] = char(c);
            const QString s = dec.decode(QByteArrayView(b, 1));
            if (s.size() == 1 && s[0] != QChar::ReplacementCharacter)
                single[c - 0x80] = s[0].unicode();
        }
    }
};

const GbkTable &gbkTable()
{
    static const GbkTable table;
    return table;
}

// Decodes through the table; false when some byte needs the converter.
bool decodeByTable(QByteArrayView bytes, QString &out)
{
    const GbkTable &t = gbkTable();
    out.resize(bytes.size());
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    qsizetype n = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        char16_t u = 0;
        if (c < 0x80) {
            u = c;
            ++i;
        } else if (c >= 0x81 && c <= 0xFE && i + 1 < bytes.size()) {
            const unsigned char trail = static_cast<unsigned char>(bytes[i + 1]);
            if (trail >= 0x40 && trail <= 0xFE)
                u = t.pair[c - 0x81][trail - 0x40];
            i += 2;
        } else if (c == 0x80 || c == 0xFF) {
            u = t.single[c - 0x80];
            ++i;
        }
        if (u == 0)
            return false;
        dst[n++] = u;
    }
    out.truncate(n);
    return true;
}

} // namespace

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
    bool loneLead = false; // the last byte is a lead byte without its trail
    // Opening a converter costs more than decoding a short value, so each
    // thread keeps one; being stateless, every call starts afresh.
    thread_local QStringDecoder gbk("GBK", QStringConverter::Flag::Stateless);
    auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            out += gbk.decode(bytes.sliced(runStart, end - runStart));
    };
    while (i < bytes.size()) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
        } else if (isFourByteAt(bytes, i)) {
            flushRun(i);
            if (const char16_t twin = twinCharacterOf(bytes.sliced(i, 4))) {
                out += QChar(twin);
            } else {
                QStringDecoder gb18030("GB18030");
                out += gb18030.decode(bytes.sliced(i, 4));
            }
            i += 4;
            runStart = i;
        } else if (c >= 0x81 && c <= 0xFE) {
            // A lead byte takes its trail byte with it.
            loneLead = i + 1 == bytes.size();
            i += loneLead ? 1 : 2;
        } else {
            ++i; // a single high byte (0x80 is the euro sign in code page 936)
        }
    }
    // A lead byte without its trail byte at the very end would be dropped by
    // the decoder; keep a trace of it instead.
    flushRun(loneLead ? bytes.size() - 1 : bytes.size());
    if (loneLead)
        out += QChar(QChar::ReplacementCharacter);
    return out;
}

} // namespace store
