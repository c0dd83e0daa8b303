// What ICU's converters, through Qt, make of the data files' bytes and
// text: the definition the compiled-in GBK tables are generated from
// (gbktablegen, on the build machine) and checked against (test_gbk, on
// every platform, through the digest the generator wrote). Needs a Qt whose
// converters know GBK and GB18030, as the build machine's does; the program
// itself never uses them.
#pragma once

#include "store/gbkdata.h"
#include "store/gbkprivateusetwins.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringView>
#include <QtEndian>

#include <optional>

namespace store::gbkconformance {

using gbkdata::fourByteForm;
using gbkdata::kFourByteForms;

// The text of code point `cp` (a lone surrogate as that one unit).
inline QString codePointText(char32_t cp)
{
    if (!QChar::requiresSurrogates(cp))
        return QString(QChar(char16_t(cp)));
    const QChar units[2] = {QChar(QChar::highSurrogate(cp)), QChar(QChar::lowSurrogate(cp))};
    return QString(units, 2);
}

// ICU's converters, as the data files use them.
class IcuReference
{
public:
    // Whether Qt here has the converters at all.
    bool available() { return gbkDecoder().isValid() && gb18030Decoder().isValid(); }

    // The text of bytes that hold no four-byte form: GBK as ICU decodes it
    // (a lead byte before a byte that is no trail byte is U+FFFD, and that
    // byte is read again), a lead byte cut off at the end as U+FFFD.
    QString decodeRun(QByteArrayView bytes)
    {
        // A NUL after the last byte completes a cut-off lead byte to U+FFFD.
        QByteArray completed = bytes.toByteArray();
        completed += '\0';
        const QString text = gbkDecoder().decode(completed);
        return text.chopped(1);
    }

    // The text of one four-byte form: a private-use twin's code is that
    // twin, any other is GB18030's (U+FFFD where it has none).
    QString decodeFourByte(QByteArrayView four)
    {
        const quint32 code = qFromBigEndian<quint32>(four.data());
        for (const PrivateUseTwin &t : kPrivateUseTwins)
            if (t.fourByte == code)
                return QString(QChar(t.character));
        return gb18030Decoder().decode(four);
    }

    // The bytes stored for one code point: its GBK code; else its twin's
    // four-byte code; else its GB18030 form when that reads back as the
    // same character; else "?".
    QByteArray encodeCodePoint(char32_t cp)
    {
        const QString text = codePointText(cp);
        QStringEncoder &gbk = gbkEncoder();
        const QByteArray two = gbk.encode(text);
        if (!gbk.hasError())
            return two;
        for (const PrivateUseTwin &t : kPrivateUseTwins)
            if (t.character == cp)
                return codeBytes(t.fourByte);
        QStringEncoder &gb18030 = gb18030Encoder();
        const QByteArray four = gb18030.encode(text);
        if (!gb18030.hasError() && decode(four) == text)
            return four;
        return QByteArray("?");
    }

    // encodeCodePoint for the text of one code point.
    QByteArray encode(const QString &text)
    {
        return encodeCodePoint(text.size() == 2 ? QChar::surrogateToUcs4(text[0], text[1]) : text[0].unicode());
    }

    // decodeRun or decodeFourByte, as the bytes are.
    QString decode(QByteArrayView bytes)
    {
        const auto u = [&](int k) { return static_cast<unsigned char>(bytes[k]); };
        const bool four = bytes.size() == 4 && u(1) >= 0x30 && u(1) <= 0x39 && u(3) >= 0x30 && u(3) <= 0x39 &&
                          u(0) >= 0x81 && u(0) <= 0xFE && u(2) >= 0x81 && u(2) <= 0xFE;
        return four ? decodeFourByte(bytes) : decodeRun(bytes);
    }

    QStringDecoder &gbkDecoder() { return m_gbkDecoder.get(); }
    QStringDecoder &gb18030Decoder() { return m_gb18030Decoder.get(); }
    QStringEncoder &gbkEncoder() { return m_gbkEncoder.get(); }
    QStringEncoder &gb18030Encoder() { return m_gb18030Encoder.get(); }

private:
    // The four bytes of a code written big-endian.
    static QByteArray codeBytes(quint32 code)
    {
        QByteArray bytes(4, '\0');
        qToBigEndian(code, bytes.data());
        return bytes;
    }

    // A converter kept across calls, made anew after an error (which
    // resetState() leaves set).
    template <typename Converter> class Kept
    {
    public:
        explicit Kept(const char *name) : m_name(name) {}
        Converter &get()
        {
            if (!m_converter || m_converter->hasError())
                m_converter.emplace(m_name, QStringConverter::Flag::Stateless);
            else
                m_converter->resetState();
            return *m_converter;
        }

    private:
        const char *m_name;
        std::optional<Converter> m_converter;
    };

    Kept<QStringDecoder> m_gbkDecoder{"GBK"};
    Kept<QStringDecoder> m_gb18030Decoder{"GB18030"};
    Kept<QStringEncoder> m_gbkEncoder{"GBK"};
    Kept<QStringEncoder> m_gb18030Encoder{"GB18030"};
};

// Calls decodeInput(bytes) for every byte string of one and of two bytes
// and for every four-byte form, then encodeInput(text) for every code point
// (a lone surrogate as that one unit).
template <typename DecodeInput, typename EncodeInput>
void forEachInput(DecodeInput decodeInput, EncodeInput encodeInput)
{
    for (int first = 0; first < 0x100; ++first) {
        const char one = char(first);
        decodeInput(QByteArrayView(&one, 1));
        for (int second = 0; second < 0x100; ++second) {
            const char two[2] = {char(first), char(second)};
            decodeInput(QByteArrayView(two, 2));
        }
    }
    for (quint32 index = 0; index < kFourByteForms; ++index)
        decodeInput(fourByteForm(index));
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp)
        encodeInput(codePointText(cp));
}

// The SHA-256 of what `decode` (bytes to QString) and `encode` (QString to
// bytes) make of every input of forEachInput: one number that tells whether
// two codecs agree on all of them.
template <typename Decode, typename Encode> QByteArray digest(Decode decode, Encode encode)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&hash](const char *data, qsizetype size) {
        const quint32 length = qToLittleEndian(quint32(size));
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&length), 4));
        hash.addData(QByteArrayView(data, size));
    };
    forEachInput(
        [&](QByteArrayView bytes) {
            const QString text = decode(bytes);
            QByteArray units(text.size() * 2, '\0');
            for (qsizetype i = 0; i < text.size(); ++i)
                qToLittleEndian<quint16>(text[i].unicode(), units.data() + 2 * i);
            add(units.constData(), units.size());
        },
        [&](const QString &text) {
            const QByteArray bytes = encode(text);
            add(bytes.constData(), bytes.size());
        });
    return hash.result();
}

} // namespace store::gbkconformance
