// UTF-8 text of imported files turned into QString: the common case (text
// of the basic plane, no byte order mark) on a quick path, everything else
// through Qt's decoder, with its checks and its reading of each case.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace exchange {

class Utf8Text
{
public:
    // The text of bytes in out; false when they are no valid UTF-8. A
    // byte order mark at the start is a character of the text.
    bool decode(QByteArrayView bytes, QString &out);
    // Whether bytes are valid UTF-8, without keeping the text.
    bool isValid(QByteArrayView bytes);
    // Appends the stored form of the text of bytes to out, the bytes that
    // store::appendGbk(out, store::toStoredForm(text)) appends: straight
    // from the bytes when the table of GBK codes has every character, else
    // through the text. False, with out as it was, when the bytes are no
    // valid UTF-8.
    bool appendStoredForm(QByteArrayView bytes, QByteArray &out);

private:
    QStringDecoder m_decoder{QStringConverter::Utf8,
                             QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom};
    QString m_scratch; // room for decoding
};

} // namespace exchange
