// Where the sections of a profile file lie, found by reading the file through
// one buffer rather than loading it whole. The file is read only as far as a
// lookup needs: the first section of a name is the one every read uses, so
// reading stops once it and its end are found, and the next lookup of a name
// not seen yet goes on from there. Lines and headers are read by the same
// rules as ProfileDocument reads them.
#pragma once

#include "store/profiledocument.h"

#include <QByteArray>

#include <functional>
#include <optional>
#include <vector>

namespace store {

class SectionIndex
{
public:
    // Where one section lies: its header line and every line up to the next
    // header or the end of the file.
    struct Span {
        QByteArray name;    // the header's stored name (GBK bytes)
        qint64 offset = 0;  // the header line's offset in the file
        qint64 length = -1; // its bytes with those lines; -1 until read that far
    };
    // Reads at most `max` bytes at `offset` into `into`: the count read, 0 at
    // the end of the file, -1 when the read failed.
    using Reader = std::function<qint64(qint64 offset, char *into, qint64 max)>;

    // The most a lookup reads at once.
    static constexpr qint64 kDefaultBufferSize = qint64(1) << 20;

    explicit SectionIndex(qint64 bufferSize = kDefaultBufferSize);
    // The sections of a document already loaded: complete at once.
    static SectionIndex of(const ProfileDocument &doc);

    // The first section whose name matches, as ProfileDocument::findSection
    // finds it, with its length known; -1 when the file has none. Nothing
    // when a read failed (what was found before stays).
    std::optional<int> find(const ProfileName &name, const Reader &read);

    // The same answer when it is known without reading: nothing when the
    // file must be read on to tell.
    std::optional<int> findKnown(const ProfileName &name) const;

    int count() const { return static_cast<int>(m_spans.size()); }
    const Span &span(int section) const { return m_spans[size_t(section)]; }
    // Whether the whole file has been read.
    bool complete() const { return m_complete; }

private:
    // Bytes of the file read at once; kept across the steps of one lookup.
    struct Chunk {
        std::vector<char> bytes;
        qint64 start = 0; // offset of bytes[0] in the file
        qint64 size = 0;  // bytes read
        bool atEnd = false;
    };
    // Reads on until one more header is found or the file ends; false when
    // a read failed.
    bool scanToNextHeader(const Reader &read, Chunk &chunk);
    // Reads the chunk at m_next, at least `want` bytes of it unless the file
    // ends first.
    bool readChunk(const Reader &read, Chunk &chunk, qint64 want);
    // Ends the section read last at `offset`.
    void closeLastSpan(qint64 offset);

    qint64 m_bufferSize;
    std::vector<Span> m_spans;
    qint64 m_next = 0;          // where reading goes on: a line start, unless m_inPlainLine
    bool m_inPlainLine = false; // m_next lies inside a line known to be no header
    bool m_complete = false;
};

} // namespace store
