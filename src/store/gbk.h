// Text conversion between Unicode and the byte form of the data files.
//
// The files are in code page 936 (GBK) as the Windows program writes them.
// Characters that GBK lacks are written in their GB18030 four-byte form, so
// nothing a user types is lost and GBK-only text stays byte-identical.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace store {

// Encodes text for the data files: GBK, with GB18030 four-byte forms for
// characters that GBK cannot represent.
QByteArray encodeGbk(QStringView text);
// The same, appended to out.
void appendGbk(QByteArray &out, QStringView text);

// Appends UTF-8 text encoded as encodeGbk encodes it, with every line
// break (CR LF, or a lone CR or LF) written as lineBreak, straight from the
// bytes through the table of GBK codes (a character without a single code
// of its own, such as "¥", as encodeGbk writes it). False, with out as it
// was, for a character beyond the basic plane, NUL, a noncharacter or a
// byte order mark, or bytes that are no valid UTF-8: the way through
// QString then decides.
bool appendUtf8AsGbkByTable(QByteArray &out, QByteArrayView utf8, QByteArrayView lineBreak);

// Whether encodeGbk(decodeGbk(bytes)) gives bytes again, as the table of
// byte pairs tells it; false also when only the slower way could tell.
bool isTableRoundTrip(QByteArrayView bytes);

// Decodes bytes of the data files: GBK, plus GB18030 four-byte sequences.
QString decodeGbk(QByteArrayView bytes);

// Appends the text of bytes of the data files to out as UTF-8: the same
// text as decodeGbk(bytes).toUtf8(), without the text in between.
void appendGbkAsUtf8(QByteArray &out, QByteArrayView bytes);

// The room writeGbkAsUtf8 needs for bytes: 3 bytes for each (a single
// byte 0x80 becomes 3) and one more.
constexpr qsizetype maxUtf8Size(QByteArrayView bytes)
{
    return bytes.size() * 3 + 1;
}

// Writes the text of bytes as UTF-8 at dst, which has room for
// maxUtf8Size(bytes) bytes; returns how many it wrote.
qsizetype writeGbkAsUtf8(QByteArrayView bytes, char *dst);

} // namespace store
