// An exported JSON library read in parts on a few threads. The export
// writes a fixed layout, one snippet a line (exporttext.cpp); a file in
// exactly that layout is cut at line ends (a line feed of valid JSON is
// never inside a string), each part's lines are read on a thread of its
// own, and the order of the lines is checked once all are read. A file in
// any other layout, or with anything the quick reader would not take, is
// not read here: the caller turns to the quick reader.
#pragma once

#include "exchange/bytearena.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace exchange {

// A category's name or a snippet, in the order of the file.
struct JsonPartItem {
    bool category = false;  // a category (its name in text), else a snippet
    QString text;           // the name, or the snippet's kind
    QByteArrayView content; // a snippet's content as UTF-8 (not checked), escapes replaced
};

struct JsonPart {
    std::vector<JsonPartItem> items;
    ByteArena unescaped;              // contents whose escapes were replaced
    std::vector<unsigned char> lines; // the kind of each line, for the check of their order
    bool read = false;                // whether every line had the layout
};

// Parts for each megabyte of a file, and the most parts of one file.
constexpr qsizetype kJsonBytesPerPart = 1 << 20;
int jsonPartsFor(qsizetype bytes);

// Reads the bytes of an exported file in at most `wanted` parts; `then` is
// called with each part on the thread that read it, once it was read in
// the layout. Nothing when the file is not in the layout.
std::optional<std::vector<JsonPart>> readJsonParts(QByteArrayView bytes, int wanted,
                                                   const std::function<void(qsizetype index, JsonPart &part)> &then);

} // namespace exchange
