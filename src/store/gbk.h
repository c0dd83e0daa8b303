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

// Decodes bytes of the data files: GBK, plus GB18030 four-byte sequences.
QString decodeGbk(QByteArrayView bytes);

} // namespace store
