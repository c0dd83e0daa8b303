// A file made of slices that are made on several threads at once and
// written in their order as they are done. A few slices at most are ahead
// of the file, so a large file is never held in memory whole, and their
// buffers are used again for later slices.
#pragma once

#include <QByteArray>

#include <functional>

namespace store {
class AtomicFileWriter;
} // namespace store

namespace exchange {

// Makes slice `slice` into text, on the thread of worker `worker` (from 0):
// text comes with a buffer of an earlier slice, or empty, and leaves with
// exactly the slice's bytes. Called on several threads at once, never twice
// at once for one worker.
using MakeSlice = std::function<void(int worker, qsizetype slice, QByteArray &text)>;

// Writes slices 0..count-1 made by `workers` threads (at least one) to
// file; false when the file did not take all of them (no slice is made
// after that).
bool writeInSlices(qsizetype count, int workers, const MakeSlice &make, store::AtomicFileWriter &file);

} // namespace exchange
