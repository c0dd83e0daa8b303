// A snippet's stored value kept as the few edits that turn its searchable
// text back into it: the capitals, "[fh]" tokens and picture folders that
// the searchable form lost. Most snippets need none, and the others only a
// few bytes, where a copy of the value took two bytes a character.
#pragma once

#include "search/growingarray.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>

namespace search {

// Appends to `out` the edits that turn `text` into `stored` (any two
// strings; the edits are small when they differ in a few places).
void appendStoredEdits(QStringView text, QStringView stored, GrowingArray<std::uint8_t> &out);

// `text` with `size` bytes of edits from appendStoredEdits applied.
QString applyStoredEdits(QStringView text, const std::uint8_t *edits, std::size_t size);

} // namespace search
