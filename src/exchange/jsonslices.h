// An exported JSON library read in slices on a few threads. The export
// writes a fixed layout, one snippet a line (exporttext.cpp); a file in
// exactly that layout is cut at line ends (a line feed of valid JSON is
// never inside a string), each slice's lines are read on a thread of its
// own, and the order of the lines is checked once all are read. A file in
// any other layout, or with anything the quick reader would not take, is
// not read here: the caller turns to the quick reader.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace exchange {

class JsonLibrarySink;

// Slices for each megabyte of a file, and the most slices of one file.
constexpr qsizetype kJsonBytesPerSlice = 1 << 20;
int jsonSlicesFor(qsizetype bytes);

// Reads the bytes of an exported file in at most `wanted` slices, handing
// the categories and snippets of slice k to sinkFor(k) as it reads them, on
// the thread that reads the slice (a category that goes on from the slice
// before is not handed on again). False when the file is not in the layout
// or a sink stopped the reading: what was handed on is then to be dropped.
bool readJsonSlices(QByteArrayView bytes, int wanted, const std::function<JsonLibrarySink &(qsizetype slice)> &sinkFor);

} // namespace exchange
