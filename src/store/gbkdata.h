// The GBK tables, compiled in: code page 936 as ICU reads and writes it and
// GB18030's four-byte forms, generated on the build machine from ICU's
// converters (gbktablegen.cpp), so that no build of the program needs ICU
// and every build converts alike.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace store::gbkdata {

// The byte pairs: lead bytes 0x81..0xFE, trail bytes 0x40..0xFE.
constexpr int kFirstLead = 0x81;
constexpr int kLeadCount = 126;
constexpr int kFirstTrail = 0x40;
constexpr int kTrailCount = 191;

// [lead - kFirstLead][trail - kFirstTrail]: the character of a byte pair; 0
// where the pair stands for none. A lead byte before any other byte is
// U+FFFD, and that byte is read on its own.
extern const char16_t kPairs[kLeadCount][kTrailCount];
// The characters of the two single high bytes, 0x80 and 0xFF.
extern const char16_t kSingle80;
extern const char16_t kSingleFF;

// The four-byte forms of GB18030: lead 81..FE, 30..39, 81..FE, 30..39,
// numbered from 0 (81 30 81 30) to kFourByteForms - 1 (FE 39 FE 39).
constexpr quint32 kFourByteForms = 126 * 10 * 126 * 10;

// The bytes of four-byte form `index`.
inline QByteArray fourByteForm(quint32 index)
{
    const char bytes[4] = {char(0x81 + index / 12600), char(0x30 + index / 1260 % 10), char(0x81 + index / 10 % 126),
                           char(0x30 + index % 10)};
    return QByteArray(bytes, 4);
}

// The number of the four-byte form `four`.
inline quint32 fourByteFormIndex(QByteArrayView four)
{
    const auto u = [&](int k) { return quint32(static_cast<unsigned char>(four[k])); };
    return (((u(0) - 0x81) * 10 + (u(1) - 0x30)) * 126 + (u(2) - 0x81)) * 10 + (u(3) - 0x30);
}

// `count` four-byte forms, numbered from `form` on, that stand for as many
// code points from `codePoint` on.
struct FourByteRun {
    quint32 form;
    char32_t codePoint;
    quint32 count;
};
// Sorted by form: what GB18030 reads the four-byte forms as; a form in no
// run is U+FFFD.
extern const FourByteRun kFourByteDecoding[];
extern const int kFourByteDecodingCount;
// Sorted by code point: the four-byte form written for a character that has
// no GBK code and no private-use twin; a character in no run is written as
// "?".
extern const FourByteRun kFourByteEncoding[];
extern const int kFourByteEncodingCount;

} // namespace store::gbkdata
