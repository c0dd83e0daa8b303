#include "exchange/utf8text.h"

#include "store/gbk.h"
#include "store/snippets.h"

#include <QtEndian>

#include <cstring>

namespace exchange {
namespace {

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Whether a character of three bytes is one the quick path takes: no
// overlong form, surrogate, noncharacter or byte order mark.
bool isPlainThreeByte(char16_t u)
{
    if (u >= 0x800 && u < 0xD800) // most of them, Chinese included
        return true;
    return u > 0xDFFF && !(u >= 0xFDD0 && u <= 0xFDEF) && u < 0xFFFE && u != 0xFEFF;
}

// Decodes bytes that hold only characters of the basic plane, encoded as
// UTF-8 allows, writing them at dst (room for one unit per byte) when
// Write; returns the number of units, or -1 for anything else (a
// character beyond the basic plane, a noncharacter, a byte order mark, a
// fault), which is left to Qt's decoder.
template <bool Write> qsizetype decodeBasic(QByteArrayView bytes, char16_t *dst)
{
    const unsigned char *src = reinterpret_cast<const unsigned char *>(bytes.data());
    const unsigned char *const end = src + bytes.size();
    char16_t *out = dst;
    qsizetype n = 0;
    while (src < end) {
        // With four bytes to look at, the two common cases (ASCII, and three
        // bytes: lead 1110xxxx and two 10xxxxxx) are told from one word.
        if (end - src >= 4) {
            quint32 word;
            std::memcpy(&word, src, sizeof word);
            word = qFromLittleEndian(word);
            if ((word & 0x80) == 0) {
                if constexpr (Write)
                    *out++ = char16_t(word & 0x7F);
                else
                    ++n;
                src += 1;
                continue;
            }
            if ((word & 0xC0C0F0) == 0x8080E0) {
                const char16_t u = char16_t((word & 0x0F) << 12 | (word & 0x3F00) >> 2 | (word & 0x3F0000) >> 16);
                if (!isPlainThreeByte(u))
                    return -1;
                if constexpr (Write)
                    *out++ = u;
                else
                    ++n;
                src += 3;
                continue;
            }
        }
        const unsigned char c = *src;
        char16_t u;
        if (c < 0x80) {
            u = c;
            src += 1;
        } else if ((c & 0xF0) == 0xE0 && end - src >= 3 && ((src[1] & 0xC0) | (src[2] & 0xC0) << 8) == 0x8080) {
            u = char16_t((c & 0x0F) << 12 | (src[1] & 0x3F) << 6 | (src[2] & 0x3F));
            if (!isPlainThreeByte(u))
                return -1;
            src += 3;
        } else if (c >= 0xC2 && c <= 0xDF && end - src >= 2 && isContinuation(src[1])) {
            u = char16_t((c & 0x1F) << 6 | (src[1] & 0x3F));
            src += 2;
        } else {
            return -1;
        }
        if constexpr (Write)
            *out++ = u;
        else
            ++n;
    }
    return Write ? out - dst : n;
}

} // namespace

bool Utf8Text::decode(QByteArrayView bytes, QString &out)
{
    // Decoded into a buffer kept for the next text, then copied: the text
    // gets no more room than it takes.
    if (m_scratch.size() < bytes.size())
        m_scratch.resize(bytes.size());
    const qsizetype units = decodeBasic<true>(bytes, reinterpret_cast<char16_t *>(m_scratch.data()));
    if (units >= 0) {
        out = QString(m_scratch.constData(), units);
        return true;
    }
    m_decoder.resetState();
    out = m_decoder(bytes);
    return !m_decoder.hasError();
}

bool Utf8Text::isValid(QByteArrayView bytes)
{
    if (decodeBasic<false>(bytes, nullptr) >= 0)
        return true;
    m_decoder.resetState();
    m_scratch.resize(m_decoder.requiredSpace(bytes.size()));
    m_decoder.appendToBuffer(m_scratch.data(), bytes);
    return !m_decoder.hasError();
}

bool Utf8Text::appendStoredForm(QByteArrayView bytes, QByteArray &out)
{
    if (store::appendUtf8AsGbkByTable(out, bytes, store::kLineBreakTokenBytes))
        return true;
    QString text;
    if (!decode(bytes, text))
        return false;
    store::appendGbk(out, store::toStoredForm(text));
    return true;
}

} // namespace exchange
