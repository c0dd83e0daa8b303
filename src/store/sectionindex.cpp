#include "store/sectionindex.h"

#include <cstring>

namespace store {
namespace {

// The first read of a lookup: a section near the start of the file (category
// 1, which a start lists) is found without reading a whole buffer.
constexpr qint64 kFirstRead = 64 * 1024;

// Position of the first CR or LF in [from, to), or to.
const char *lineEnd(const char *from, const char *to)
{
    const void *lf = std::memchr(from, '\n', size_t(to - from));
    const char *limit = lf ? static_cast<const char *>(lf) : to;
    const void *cr = std::memchr(from, '\r', size_t(limit - from));
    return cr ? static_cast<const char *>(cr) : limit;
}

// Whether the (start of a) line may be a header: its first byte that is no
// blank is "[", or there is none yet. Anything else is never a header.
bool mayBeHeader(const char *line, qint64 length)
{
    for (qint64 i = 0; i < length; ++i) {
        const char c = line[i];
        if (!((c >= 0x09 && c <= 0x0D) || c == 0x1A || c == ' '))
            return c == '[';
    }
    return true;
}

} // namespace

SectionIndex::SectionIndex(qint64 bufferSize) : m_bufferSize(qMax<qint64>(bufferSize, 1)) {}

SectionIndex SectionIndex::of(const ProfileDocument &doc)
{
    SectionIndex index;
    const auto &lines = doc.lines();
    for (const ProfileDocument::Section &sec : doc.sections()) {
        const qint64 start = lines[size_t(sec.header)].start();
        index.m_spans.push_back(Span{doc.name(sec.header).toByteArray(), start, doc.lineEnd(sec.end - 1) - start});
    }
    index.m_next = qMin<qsizetype>(doc.bytes().size(), ProfileDocument::kMaxSize);
    index.m_complete = true;
    return index;
}

std::optional<int> SectionIndex::findKnown(const ProfileName &name) const
{
    for (int i = 0; i < count(); ++i)
        if (name.matches(m_spans[size_t(i)].name))
            return m_spans[size_t(i)].length >= 0 ? std::optional<int>(i) : std::nullopt;
    return m_complete ? std::optional<int>(-1) : std::nullopt;
}

std::optional<int> SectionIndex::find(const ProfileName &name, const Reader &read)
{
    int found = -1;
    for (int i = 0; i < count() && found < 0; ++i)
        if (name.matches(m_spans[size_t(i)].name))
            found = i;
    Chunk chunk; // read into at the first step that needs bytes
    while (found < 0 && !m_complete) {
        const int before = count();
        if (!scanToNextHeader(read, chunk))
            return std::nullopt;
        if (count() > before && name.matches(m_spans.back().name))
            found = count() - 1;
    }
    // Its length is known once the next header, or the end, is read.
    while (found >= 0 && m_spans[size_t(found)].length < 0)
        if (!scanToNextHeader(read, chunk))
            return std::nullopt;
    return found;
}

void SectionIndex::closeLastSpan(qint64 offset)
{
    if (!m_spans.empty() && m_spans.back().length < 0)
        m_spans.back().length = offset - m_spans.back().offset;
}

bool SectionIndex::readChunk(const Reader &read, Chunk &chunk, qint64 want)
{
    if (qint64(chunk.bytes.size()) < want)
        chunk.bytes.resize(size_t(want));
    chunk.start = m_next;
    chunk.size = 0;
    chunk.atEnd = false;
    while (chunk.size < want) {
        const qint64 got = read(chunk.start + chunk.size, chunk.bytes.data() + chunk.size, want - chunk.size);
        if (got < 0)
            return false;
        if (got == 0) {
            chunk.atEnd = true;
            break;
        }
        chunk.size += got;
    }
    return true;
}

bool SectionIndex::scanToNextHeader(const Reader &read, Chunk &chunk)
{
    qint64 want = 0; // bytes to read at m_next before going on; 0 while the chunk holds them
    {
        const qint64 at = m_next - chunk.start;
        if (chunk.bytes.empty() || at < 0 || at > chunk.size || (at == chunk.size && !chunk.atEnd))
            want = qMin(m_bufferSize, qMax(kFirstRead, chunk.size * 2));
    }
    for (;;) {
        if (want > 0 && !readChunk(read, chunk, want))
            return false;
        want = 0;
        const char *data = chunk.bytes.data();
        const qint64 n = chunk.size;
        qint64 pos = m_next - chunk.start;
        // Just past the line end at e: a CR and an LF after it are one end.
        // A CR LF split by the chunk's end reads as a CR and an empty line,
        // which is never a header: where headers lie is the same.
        const auto pastLineEnd = [&](qint64 e) {
            return data[e] == '\r' && e + 1 < n && data[e + 1] == '\n' ? e + 2 : e + 1;
        };
        if (m_inPlainLine) {
            const qint64 e = lineEnd(data + pos, data + n) - data;
            if (e < n) {
                m_inPlainLine = false;
                pos = pastLineEnd(e);
            } else {
                pos = n;
                m_inPlainLine = !chunk.atEnd;
            }
        }
        while (pos < n) {
            const qint64 e = lineEnd(data + pos, data + n) - data;
            if (e == n && !chunk.atEnd) {
                // The line goes on past the chunk: read again from its start,
                // or, when it fills the chunk, on past it.
                m_next = chunk.start + pos;
                if (pos > 0) {
                    want = qMin(m_bufferSize, qMax(kFirstRead, n));
                } else if (mayBeHeader(data + pos, n - pos)) {
                    want = n * 2; // a header longer than the buffer: rare, read whole
                } else {
                    m_inPlainLine = true;
                    m_next = chunk.start + n;
                    want = qMin(m_bufferSize, qMax(kFirstRead, n * 2));
                }
                break;
            }
            const qint64 lineStart = chunk.start + pos;
            const qint64 next = e < n ? pastLineEnd(e) : n;
            if (mayBeHeader(data + pos, e - pos)) {
                if (const std::optional<QByteArrayView> name = sectionHeaderName(QByteArrayView(data + pos, e - pos))) {
                    closeLastSpan(lineStart);
                    m_spans.push_back(Span{name->toByteArray(), lineStart, -1});
                    m_next = chunk.start + next;
                    return true;
                }
            }
            pos = next;
        }
        if (want > 0)
            continue;
        m_next = chunk.start + n;
        if (chunk.atEnd) {
            m_complete = true;
            closeLastSpan(m_next);
            return true;
        }
        want = qMin(m_bufferSize, qMax(kFirstRead, n * 2));
    }
}

} // namespace store
