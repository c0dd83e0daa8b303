#include "exchange/storedtexts.h"

#include "exchange/utf8text.h"
#include "exchange/workers.h"

#include <QHash>
#include <cstring>

#include <algorithm>
#include <atomic>

namespace exchange {
namespace {

// Texts of at least this many bytes together are shared out among threads:
// fewer are made sooner on the calling thread.
constexpr qsizetype kBytesPerSlice = 256 << 10;

// One run of texts made on one thread into a buffer of its own.
struct Slice {
    qsizetype first = 0, end = 0; // the texts [first, end)
    QByteArray bytes;             // their stored forms, one after another
    std::vector<qsizetype> ends;  // where each ends in bytes
    std::vector<size_t> hashes;   // and the hash of each
    qsizetype failed = -1;        // the first text of the slice that is no UTF-8
};

void makeSlice(const std::vector<QByteArrayView> &texts, Slice &slice)
{
    qsizetype size = 0;
    for (qsizetype i = slice.first; i < slice.end; ++i)
        size += texts[size_t(i)].size();
    // GBK takes no more bytes than UTF-8; only line breaks may grow.
    slice.bytes.reserve(size + size / 8 + 64);
    slice.ends.reserve(size_t(slice.end - slice.first));
    slice.hashes.reserve(size_t(slice.end - slice.first));
    Utf8Text utf8;
    for (qsizetype i = slice.first; i < slice.end; ++i) {
        const qsizetype start = slice.bytes.size();
        if (!utf8.appendStoredForm(texts[size_t(i)], slice.bytes)) {
            slice.failed = i;
            return;
        }
        slice.ends.push_back(slice.bytes.size());
        slice.hashes.push_back(storedTextHash(QByteArrayView(slice.bytes).sliced(start)));
    }
}

} // namespace

size_t storedTextHash(QByteArrayView bytes)
{
    return qHash(bytes, 0);
}

qsizetype makeStoredTexts(const std::vector<QByteArrayView> &texts, std::vector<StoredText> &out, ByteArena &arena,
                          Threads threads)
{
    qsizetype total = 0;
    for (const QByteArrayView &text : texts)
        total += text.size();
    // A few slices per thread of about equal size, so a thread that is held
    // up leaves its share to the others.
    const qsizetype wanted =
        threads == Threads::One ? 1 : qBound<qsizetype>(1, total / kBytesPerSlice, qsizetype(kMaxWorkers) * 4);
    std::vector<Slice> slices;
    slices.reserve(size_t(wanted));
    qsizetype filled = 0, first = 0;
    for (qsizetype i = 0; i < qsizetype(texts.size()); ++i) {
        filled += texts[size_t(i)].size();
        if (filled * wanted >= total * qsizetype(slices.size() + 1) || i + 1 == qsizetype(texts.size())) {
            Slice &slice = slices.emplace_back();
            slice.first = first;
            slice.end = i + 1;
            first = i + 1;
        }
    }
    std::atomic<qsizetype> firstFailed{qsizetype(texts.size())};
    const auto make = [&](qsizetype s) {
        Slice &slice = slices[size_t(s)];
        // A slice after a text known to be bad is of no use.
        if (slice.first > firstFailed.load(std::memory_order_relaxed))
            return;
        makeSlice(texts, slice);
        if (slice.failed >= 0) {
            qsizetype seen = firstFailed.load();
            while (slice.failed < seen && !firstFailed.compare_exchange_weak(seen, slice.failed)) {
            }
        }
    };
    if (slices.size() == 1)
        make(0);
    else
        forEachOnWorkers(qsizetype(slices.size()), make);
    if (firstFailed.load() < qsizetype(texts.size()))
        return firstFailed.load();
    out.resize(texts.size());
    for (Slice &slice : slices) {
        const char *data = slice.bytes.constData();
        qsizetype at = 0;
        for (qsizetype i = slice.first; i < slice.end; ++i) {
            const qsizetype end = slice.ends[size_t(i - slice.first)];
            const QByteArrayView bytes(data + at, end - at);
            out[size_t(i)] = {bytes, slice.hashes[size_t(i - slice.first)]};
            at = end;
        }
        arena.adopt(std::move(slice.bytes));
    }
    return -1;
}

} // namespace exchange
