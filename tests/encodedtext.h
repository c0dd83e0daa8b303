// A text in the bytes of a data file in one encoding, with its mark, as an
// editor saves it (for the tests of files in other encodings than GBK).
#pragma once

#include "store/fileencoding.h"
#include "store/gbk.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

inline QByteArray inEncoding(const QString &text, store::FileEncoding encoding)
{
    switch (encoding) {
    case store::FileEncoding::Gbk:
        return store::encodeGbk(text);
    case store::FileEncoding::Utf8WithMark:
        return "\xEF\xBB\xBF" + text.toUtf8();
    case store::FileEncoding::Utf8NoMark:
        return text.toUtf8();
    case store::FileEncoding::Utf16Le:
        return "\xFF\xFE" + QStringEncoder(QStringConverter::Utf16LE).encode(text);
    case store::FileEncoding::Utf16Be:
        return "\xFE\xFF" + QStringEncoder(QStringConverter::Utf16BE).encode(text);
    }
    return {};
}
