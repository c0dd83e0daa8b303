#include "store/fileencoding.h"

#include "store/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

namespace store {
namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char kUtf16LeMark[] = "\xFF\xFE";
constexpr char kUtf16BeMark[] = "\xFE\xFF";

quint8 byteAt(QByteArrayView b, qsizetype i)
{
    return static_cast<quint8>(b[i]);
}

bool startsWith(QByteArrayView bytes, const char *mark)
{
    const qsizetype n = qsizetype(std::strlen(mark));
    return bytes.size() >= n && std::memcmp(bytes.data(), mark, size_t(n)) == 0;
}

// The length of the strictly valid UTF-8 sequence at i and its code point,
// or 0 when there is none.
int utf8SequenceAt(QByteArrayView b, qsizetype i, char32_t &code)
{
    const quint8 c = byteAt(b, i);
    int length = 0;
    char32_t min = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2, min = 0x80, code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3, min = 0x800, code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4, min = 0x10000, code = c & 0x07;
    } else {
        return 0;
    }
    if (i + length > b.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const quint8 t = byteAt(b, i + k);
        if ((t & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (t & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// Whether bytes read as GBK throughout: every byte 81-FE starts a pair with
// a trail byte 40-7E or 80-FE, or a GB18030 four-byte sequence; 80 is a
// character of its own (the euro sign); FF is none.
bool isValidGbk(QByteArrayView b)
{
    for (qsizetype i = 0; i < b.size();) {
        const quint8 c = byteAt(b, i);
        if (c < 0x80 || c == 0x80) {
            ++i;
            continue;
        }
        if (c == 0xFF || i + 1 >= b.size())
            return false;
        const quint8 t = byteAt(b, i + 1);
        if ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFE)) {
            i += 2;
        } else if (t >= 0x30 && t <= 0x39 && i + 3 < b.size() && byteAt(b, i + 2) >= 0x81 && byteAt(b, i + 2) <= 0xFE &&
                   byteAt(b, i + 3) >= 0x30 && byteAt(b, i + 3) <= 0x39) {
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

// Whether GBK would read b (valid GBK) as text nobody types, though not
// impossible text: a character outside GB2312 (outside its rows of symbols,
// lead A1-A9, and of hanzi, lead B0-F7, with trail A1-FE), but no pair
// whose trail byte is ASCII (all of those lie outside GB2312, and UTF-8
// makes them only where a character meets an ASCII letter, which Chinese
// text in GBK makes as often).
bool readsAsUntypedGbk(QByteArrayView b)
{
    bool outside = false;
    for (qsizetype i = 0; i < b.size();) {
        const quint8 c = byteAt(b, i);
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c == 0x80 || i + 1 >= b.size()) {
            outside = true;
            ++i;
            continue;
        }
        const quint8 t = byteAt(b, i + 1);
        if (t < 0x80)
            return false;
        const bool row = (c >= 0xA1 && c <= 0xA9) || (c >= 0xB0 && c <= 0xF7);
        outside = outside || !row || t < 0xA1 || t > 0xFE;
        i += 2;
    }
    return outside;
}

// The characters beyond ASCII that the replies of Chinese users hold:
// common hanzi, kana and bopomofo, CJK and full-width punctuation, and the
// symbols and emoji typed among them. No letters of other scripts and no
// rare hanzi: GBK pairs read as UTF-8 make those.
bool isChineseTextCharacter(char32_t c)
{
    return (c >= 0x2010 && c <= 0x2BFF) || // punctuation, arrows, symbols, dingbats
           (c >= 0x3000 && c <= 0x312F) || // CJK punctuation, kana, bopomofo
           (c >= 0x4E00 && c <= 0x9FFF) || // hanzi
           (c >= 0xFE00 && c <= 0xFE0F) || // variation selectors (of emoji)
           (c >= 0xFF00 && c <= 0xFFEF) || // full-width forms
           (c >= 0x1F000 && c <= 0x1FAFF); // emoji
}

// Whether every character beyond ASCII of the valid UTF-8 bytes b is one
// of those.
bool isChineseUtf8(QByteArrayView b)
{
    for (qsizetype i = 0; i < b.size();) {
        if (byteAt(b, i) < 0x80) {
            ++i;
            continue;
        }
        char32_t code = 0;
        const int length = utf8SequenceAt(b, i, code);
        if (length == 0 || !isChineseTextCharacter(code))
            return false;
        i += length;
    }
    return true;
}

QStringDecoder::Flags keepEveryMark()
{
    // A mark after the one that names the encoding is text, and stays.
    return QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;
}

QString decodeText(QByteArrayView text, QStringConverter::Encoding encoding, bool &clean)
{
    QStringDecoder decoder(encoding, keepEveryMark());
    QString out = decoder.decode(text);
    clean = !decoder.hasError();
    return out;
}

QByteArray encodeText(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

} // namespace

bool isUtf8WithNonAscii(QByteArrayView b)
{
    bool nonAscii = false;
    for (qsizetype i = 0; i < b.size();) {
        // Eight ASCII bytes at a time.
        if (i + 8 <= b.size()) {
            quint64 word;
            std::memcpy(&word, b.data() + i, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        if (byteAt(b, i) < 0x80) {
            ++i;
            continue;
        }
        char32_t code = 0;
        const int length = utf8SequenceAt(b, i, code);
        if (length == 0)
            return false;
        nonAscii = true;
        i += length;
    }
    return nonAscii;
}

bool GbkScan::feed(QByteArrayView piece)
{
    if (m_decided)
        return true;
    QByteArray bytes = m_pending + piece.toByteArray();
    m_pending.clear();
    if (!m_started) {
        if (bytes.size() < 3 && !piece.isEmpty()) {
            m_pending = bytes; // too short yet to tell a mark
            return false;
        }
        m_started = true;
        if (startsWith(bytes, kUtf8Mark) || startsWith(bytes, kUtf16LeMark) || startsWith(bytes, kUtf16BeMark)) {
            m_decided = true; // marked: no GBK
            return true;
        }
    }
    for (qsizetype i = 0; i < bytes.size();) {
        if (byteAt(bytes, i) < 0x80) {
            ++i;
            continue;
        }
        char32_t code = 0;
        const int length = utf8SequenceAt(bytes, i, code);
        if (length > 0) {
            m_nonAscii = true;
            i += length;
            continue;
        }
        // Cut by the piece's end, or no UTF-8.
        if (bytes.size() - i < 4) {
            m_pending = bytes.sliced(i);
            return false;
        }
        m_gbk = m_decided = true;
        return true;
    }
    return false;
}

FileEncoding detectEncoding(QByteArrayView bytes)
{
    if (startsWith(bytes, kUtf8Mark))
        return FileEncoding::Utf8WithMark;
    if (startsWith(bytes, kUtf16LeMark))
        return FileEncoding::Utf16Le;
    if (startsWith(bytes, kUtf16BeMark))
        return FileEncoding::Utf16Be;
    if (!isUtf8WithNonAscii(bytes))
        return FileEncoding::Gbk;
    if (!isValidGbk(bytes))
        return FileEncoding::Utf8NoMark;
    if (isChineseUtf8(bytes) && readsAsUntypedGbk(bytes))
        return FileEncoding::Utf8NoMark;
    return FileEncoding::Gbk;
}

QString encodingName(FileEncoding encoding)
{
    switch (encoding) {
    case FileEncoding::Gbk:
        return QStringLiteral("GBK");
    case FileEncoding::Utf8WithMark:
        return QStringLiteral("UTF-8（带标记）");
    case FileEncoding::Utf16Le:
        return QStringLiteral("UTF-16 LE");
    case FileEncoding::Utf16Be:
        return QStringLiteral("UTF-16 BE");
    case FileEncoding::Utf8NoMark:
        return QStringLiteral("UTF-8（无标记）");
    }
    return QString();
}

StoreForm toStoreForm(QByteArray fileBytes)
{
    const FileEncoding encoding = detectEncoding(fileBytes);
    if (encoding == FileEncoding::Gbk)
        return {std::move(fileBytes), encoding, true};
    bool clean = true;
    QString text;
    switch (encoding) {
    case FileEncoding::Utf8WithMark:
        text = decodeText(QByteArrayView(fileBytes).sliced(3), QStringConverter::Utf8, clean);
        break;
    case FileEncoding::Utf8NoMark:
        text = decodeText(fileBytes, QStringConverter::Utf8, clean);
        break;
    case FileEncoding::Utf16Le:
    case FileEncoding::Utf16Be: {
        const QByteArrayView units = QByteArrayView(fileBytes).sliced(2);
        clean = units.size() % 2 == 0;
        bool decoded = true;
        text = decodeText(
            units, encoding == FileEncoding::Utf16Le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, decoded);
        clean = clean && decoded;
        break;
    }
    case FileEncoding::Gbk:
        break;
    }
    StoreForm form{encodeGbk(text), encoding, clean};
    // Written back, the file must come out as it is, byte for byte.
    form.lossless = clean && toFileBytes(form.bytes, encoding) == fileBytes;
    return form;
}

QByteArray toFileBytes(QByteArrayView storeBytes, FileEncoding encoding)
{
    if (encoding == FileEncoding::Gbk)
        return storeBytes.toByteArray();
    const QString text = decodeGbk(storeBytes);
    switch (encoding) {
    case FileEncoding::Utf8WithMark:
        return QByteArray(kUtf8Mark) + encodeText(text, QStringConverter::Utf8);
    case FileEncoding::Utf8NoMark:
        return encodeText(text, QStringConverter::Utf8);
    case FileEncoding::Utf16Le:
        return QByteArray(kUtf16LeMark) + encodeText(text, QStringConverter::Utf16LE);
    case FileEncoding::Utf16Be:
        return QByteArray(kUtf16BeMark) + encodeText(text, QStringConverter::Utf16BE);
    case FileEncoding::Gbk:
        break;
    }
    return storeBytes.toByteArray();
}

} // namespace store
