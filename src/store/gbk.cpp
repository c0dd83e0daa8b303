#include "gbk.h"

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

// One code point, GBK first, else its GB18030 form when that decodes back
// to the same character here; '?' only when neither can hold it.
QByteArray encodeCodePoint(QStringView cp)
{
    QStringEncoder gbk("GBK");
    QByteArray out = gbk.encode(cp);
    if (!gbk.hasError())
        return out;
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

QString decodeGbk(QByteArrayView bytes)
{
    if (isAsciiOnly(bytes))
        return QString::fromLatin1(bytes);
    QString out;
    out.reserve(bytes.size());
    qsizetype runStart = 0;
    qsizetype i = 0;
    QStringDecoder gbk("GBK");
    auto flushRun = [&](qsizetype end) {
        if (end > runStart) {
            out += gbk.decode(bytes.sliced(runStart, end - runStart));
            gbk.resetState();
        }
    };
    while (i < bytes.size()) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
        } else if (isFourByteAt(bytes, i)) {
            flushRun(i);
            QStringDecoder gb18030("GB18030");
            out += gb18030.decode(bytes.sliced(i, 4));
            i += 4;
            runStart = i;
        } else {
            // A lead byte takes its trail byte with it; a lone high byte is
            // decoded as one byte (0x80 is the euro sign in code page 936).
            i += (c >= 0x81 && c <= 0xFE && i + 1 < bytes.size()) ? 2 : 1;
        }
    }
    flushRun(bytes.size());
    return out;
}

} // namespace store
