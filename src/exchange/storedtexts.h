// The stored form of the texts of an import file, made on a few threads
// once the file is read: each text's UTF-8 bytes become the bytes that
// store::appendGbk(out, store::toStoredForm(text)) gives, with a hash of
// them for finding equal replies.
#pragma once

#include "exchange/bytearena.h"

#include <QByteArrayView>

#include <vector>

namespace exchange {

// A text in its stored form.
struct StoredText {
    QByteArrayView bytes; // in the arena the text was made into
    size_t hash = 0;      // storedTextHash(bytes)
};

// The hash of stored bytes that finding equal replies goes by.
size_t storedTextHash(QByteArrayView bytes);

// Whether work is shared out among a few threads or done on the calling one.
enum class Threads { Several, One };

// Makes the stored form of each of texts (UTF-8) into out, its bytes kept
// in arena. Returns the index of the first text that is no valid UTF-8,
// or -1 when all are; the texts after such a one may be left unmade.
qsizetype makeStoredTexts(const std::vector<QByteArrayView> &texts, std::vector<StoredText> &out, ByteArena &arena,
                          Threads threads = Threads::Several);

} // namespace exchange
