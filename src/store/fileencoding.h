// The encoding a data file is in, told as the Windows version's profile
// service tells it, and the conversion between a file's bytes and the form
// the store reads and edits every file in (GBK bytes, see gbk.h).
//
// A file that starts with a byte order mark is in the encoding the mark
// names: EF BB BF UTF-8, FF FE UTF-16 little-endian, FE FF UTF-16
// big-endian (Notepad saves all three); Windows reads it so and writes it
// back so. Without a mark a file is in code page 936 (GBK), with one
// exception that Windows does not make: a file that Linux editors saved in
// UTF-8 without a mark. It is taken for UTF-8 only when its bytes are
// strictly valid UTF-8 with characters beyond ASCII and
//   - they are no valid GBK (a lead byte 81-FE followed by a byte that
//     can't follow it, a byte FF, a lead byte at the end: what a GBK file
//     never holds), or
//   - every character beyond ASCII that UTF-8 reads is one Chinese text
//     holds (common hanzi, CJK and full-width punctuation, symbols, emoji;
//     no letters of other scripts), while GBK would read a character
//     outside GB2312 (its rows of symbols and of hanzi) and no pair with an
//     ASCII trail byte: Chinese text in GBK stays within GB2312 almost
//     always, while UTF-8's bytes read as GBK nearly never do.
// A GBK file within GB2312 is therefore never taken for UTF-8. Measured on
// random texts (200,000 of each length from 1 to 20 characters): GBK text
// with one character in 20 from GBK's extensions was taken for UTF-8 once
// (a text of 3 characters whose bytes are exactly those of 2 hanzi in
// UTF-8), Chinese text in UTF-8 was told 96.6-100% of the time (a whole
// file nearly always: any value whose bytes GBK can't pair decides it).
// Anything else without a mark is GBK, so a GBK file is never misread:
// ambiguous bytes stay GBK. (This detection knows byte ranges only, not the
// GBK table.)
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace store {

enum class FileEncoding {
    Gbk,          // code page 936, no mark (the Windows version's own)
    Utf8WithMark, // EF BB BF, then UTF-8
    Utf16Le,      // FF FE, then UTF-16 little-endian
    Utf16Be,      // FE FF, then UTF-16 big-endian
    Utf8NoMark,   // UTF-8 without a mark, as told above
};

// The encoding of a file's bytes.
FileEncoding detectEncoding(QByteArrayView bytes);

// The encoding's name as the window shows it ("UTF-16 LE", ...).
QString encodingName(FileEncoding encoding);

// Whether bytes are strictly valid UTF-8 (no overlong form, surrogate or
// code beyond U+10FFFF) and hold a character beyond ASCII.
bool isUtf8WithNonAscii(QByteArrayView bytes);

// Tells, reading a file piece by piece from its start, whether it is GBK
// without reading it whole: a file without a mark whose bytes can't be
// UTF-8 is GBK, and most GBK files show that within their first line.
class GbkScan
{
public:
    // Takes the next piece; true once the answer is known (then isGbk()).
    bool feed(QByteArrayView piece);
    // Whether the file is GBK, once feed() said the answer is known or at
    // the end of the file: then false means it must be read whole to tell
    // (valid UTF-8 beyond ASCII).
    bool isGbk() const { return m_gbk || (!m_decided && !m_nonAscii && m_pending.isEmpty()); }

private:
    QByteArray m_pending; // the start of a sequence the last piece cut
    bool m_started = false;
    bool m_gbk = false;
    bool m_decided = false;
    bool m_nonAscii = false; // valid UTF-8 beyond ASCII seen
};

// A file as the store reads it.
struct StoreForm {
    QByteArray bytes; // the text in GBK bytes (the file's own bytes for a GBK file)
    FileEncoding encoding = FileEncoding::Gbk;
    // Whether turning bytes back into the encoding gives the file's bytes
    // again (false for a UTF-8 file with invalid bytes after its mark, an
    // odd-sized UTF-16 file, a lone surrogate): writing it back would
    // change lines nobody edited, so it is not written.
    bool lossless = true;
};

// The store's form of a file's bytes.
StoreForm toStoreForm(QByteArray fileBytes);

// The bytes of a file in `encoding` (with its mark) whose store form is
// storeBytes.
QByteArray toFileBytes(QByteArrayView storeBytes, FileEncoding encoding);

} // namespace store
