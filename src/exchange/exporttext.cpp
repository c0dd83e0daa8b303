#include "exchange/exporttext.h"

#include "exchange/csv.h"
#include "exchange/slicedwrite.h"
#include "exchange/snippetlibrary.h"
#include "exchange/workers.h"
#include "store/atomicfile.h"
#include "store/gbk.h"
#include "store/profiledocument.h"
#include "store/snippets.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <vector>

namespace exchange {
namespace {

// The room a snippet takes beside its content, for slicing.
constexpr qsizetype kSnippetOverhead = 32;

// The text not yet handed to the file: a buffer written through a pointer,
// without the bookkeeping of QByteArray::append for every piece.
class OutputBuffer
{
public:
    // Goes on in bytes (their room used again), empty.
    void adopt(QByteArray bytes)
    {
        m_bytes = std::move(bytes);
        m_bytes.resize(qMax<qsizetype>(m_bytes.capacity(), 4096));
        m_data = m_bytes.data();
        m_used = 0;
    }
    // The text, exactly; the buffer is adopted again before more is put.
    QByteArray take()
    {
        m_bytes.truncate(m_used);
        m_data = nullptr;
        m_used = 0;
        return std::move(m_bytes);
    }

    // Room for n more bytes at the end; advance() counts what was put there.
    char *room(qsizetype n)
    {
        if (m_used + n > m_bytes.size()) {
            m_bytes.resize(qMax(2 * m_bytes.size(), m_used + n));
            m_data = m_bytes.data();
        }
        return m_data + m_used;
    }
    void advance(qsizetype n) { m_used += n; }
    void put(QByteArrayView text)
    {
        std::memcpy(room(text.size()), text.data(), size_t(text.size()));
        m_used += text.size();
    }
    qsizetype size() const { return m_used; }
    QByteArrayView view(qsizetype from = 0) const { return QByteArrayView(m_data + from, m_used - from); }
    void truncate(qsizetype size) { m_used = size; }

private:
    QByteArray m_bytes;
    char *m_data = nullptr;
    qsizetype m_used = 0;
};

// A set of bytes, true for a member.
using ByteSet = bool[256];

// Bytes of UTF-8 text that a format must treat specially: `[` for the
// line-break token "[fh]", and what needs quoting or escaping.
struct SpecialBytes {
    ByteSet csv = {};
    ByteSet json = {};
    constexpr SpecialBytes()
    {
        for (char c : {'[', '"', ',', '\r', '\n'})
            csv[static_cast<unsigned char>(c)] = true;
        for (int c = 0; c < 0x20; ++c)
            json[c] = true;
        for (char c : {'[', '"', '\\'})
            json[static_cast<unsigned char>(c)] = true;
    }
};
constexpr SpecialBytes kSpecial;

// Whether text holds a byte of special, which holds only ASCII bytes: runs
// of eight bytes that are all beyond ASCII (most of Chinese text in UTF-8)
// are passed over at once.
bool hasAny(QByteArrayView text, const ByteSet &special)
{
    constexpr quint64 kHighBits = 0x8080808080808080ull;
    const char *data = text.data();
    const qsizetype size = text.size();
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, sizeof word);
        if ((word & kHighBits) == kHighBits)
            continue;
        for (int k = 0; k < 8; ++k)
            if (special[static_cast<unsigned char>(data[i + k])])
                return true;
    }
    for (; i < size; ++i)
        if (special[static_cast<unsigned char>(data[i])])
            return true;
    return false;
}

// Turns each "[fh]" of UTF-8 text into a line feed, in place.
void lineBreaksFromTokens(QByteArray &text)
{
    constexpr QByteArrayView kToken("[fh]");
    const qsizetype size = text.size();
    const void *bracket = std::memchr(text.constData(), '[', size_t(size));
    if (!bracket)
        return;
    char *data = text.data();
    qsizetype in = static_cast<const char *>(bracket) - text.constData();
    qsizetype out = in;
    while (in < size) {
        if (data[in] == '[' && QByteArrayView(data + in, size - in).startsWith(kToken)) {
            data[out++] = '\n';
            in += kToken.size();
        } else {
            data[out++] = data[in++];
        }
    }
    text.truncate(out);
}

// Appends UTF-8 text as the inside of a JSON string: quotes and
// backslashes escaped, control characters as \n, \r, \t or \u00XX.
void appendJsonEscaped(OutputBuffer &out, QByteArrayView text)
{
    const char *data = text.data();
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.put(QByteArrayView(data + from, i - from));
        from = i + 1;
        switch (c) {
        case '"':
            out.put("\\\"");
            break;
        case '\\':
            out.put("\\\\");
            break;
        case '\n':
            out.put("\\n");
            break;
        case '\r':
            out.put("\\r");
            break;
        case '\t':
            out.put("\\t");
            break;
        default: {
            const char hex[] = {'\\', 'u', '0', '0', "0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 0xF]};
            out.put(QByteArrayView(hex, sizeof hex));
        }
        }
    }
    out.put(QByteArrayView(data + from, text.size() - from));
}

// Where a slice of the text starts or ends: before snippet `snippet` of
// category `category` (both from 0); the category count ends the text.
struct SlicePosition {
    qsizetype category = 0;
    size_t snippet = 0;
};

// Writes the text of a library, a slice at a time; the formats differ only
// in how a category and a snippet are written. A snippet's content is put
// as UTF-8, then, when it holds a byte the format treats specially, taken
// out again and put with line breaks for "[fh]" and the format's quoting or
// escaping.
class LibraryWriter
{
public:
    virtual ~LibraryWriter() = default;

    // Makes the text from `from` to `to` into text (a buffer to use again).
    void writeSlice(const ExportedLibrary &library, SlicePosition from, SlicePosition to, QByteArray &text)
    {
        m_out.adopt(std::move(text));
        const qsizetype count = library.categories.size();
        if (from.category == 0 && from.snippet == 0)
            begin();
        for (qsizetype c = from.category; c < count; ++c) {
            if (c > to.category || (c == to.category && to.snippet == 0))
                break;
            const CategoryLines &category = library.categories[c];
            const size_t first = c == from.category ? from.snippet : 0;
            const size_t last = c == to.category ? to.snippet : category.lines.size();
            if (first == 0)
                beginCategory(category.name, c == 0, category.lines.empty());
            else
                resumeCategory(category.name);
            for (size_t i = first; i < last; ++i) {
                const QByteArrayView stored = category.values[i];
                const auto picture =
                    mayBePicture(stored) ? library.pictures.constFind(category.lines[i]) : library.pictures.constEnd();
                const bool isPicture = picture != library.pictures.constEnd();
                beginSnippet(int(i) + 1, isPicture ? SnippetKind::Picture : SnippetKind::Text);
                const qsizetype start = m_out.size();
                if (isPicture)
                    m_out.put(picture->toUtf8());
                else
                    m_out.advance(store::writeGbkAsUtf8(stored, m_out.room(store::maxUtf8Size(stored))));
                if (hasAny(m_out.view(start), specialBytes())) {
                    m_content = m_out.view(start).toByteArray();
                    m_out.truncate(start);
                    if (!isPicture)
                        lineBreaksFromTokens(m_content);
                    putSpecial(m_content);
                }
                endSnippet();
            }
            if (last == category.lines.size())
                endCategory(category.lines.empty());
        }
        if (to.category == count)
            end();
        text = m_out.take();
    }

protected:
    virtual void begin() = 0;
    // first: the first category; empty: one without snippets.
    virtual void beginCategory(const QString &name, bool first, bool empty) = 0;
    // Goes on in a category begun in the slice before.
    virtual void resumeCategory(const QString &name) = 0;
    // Everything before the content; number counts from 1.
    virtual void beginSnippet(int number, SnippetKind kind) = 0;
    // Bytes of a content that need putSpecial().
    virtual const ByteSet &specialBytes() const = 0;
    // Puts a content that holds special bytes, quoted or escaped.
    virtual void putSpecial(QByteArrayView content) = 0;
    virtual void endSnippet() = 0;
    virtual void endCategory(bool empty) = 0;
    virtual void end() = 0;

    OutputBuffer m_out;

private:
    QByteArray m_content; // a content taken out for quoting or escaping
};

// CSV: a header row, then one row per snippet and one per empty category.
class CsvWriter : public LibraryWriter
{
protected:
    void begin() override
    {
        m_out.put("\xEF\xBB\xBF");
        m_out.put(csvRecord(kCsvHeader));
    }
    void beginCategory(const QString &name, bool, bool empty) override
    {
        resumeCategory(name);
        if (empty) {
            m_out.put(m_name);
            m_out.put(",,\r\n");
        }
    }
    void resumeCategory(const QString &name) override
    {
        m_name.resize(0);
        appendCsvField(m_name, name);
        m_name += ',';
    }
    void beginSnippet(int number, SnippetKind kind) override
    {
        m_out.put(m_name);
        char digits[16];
        m_out.put(QByteArrayView(digits, std::to_chars(digits, digits + sizeof digits, number).ptr - digits));
        m_out.put(kind == SnippetKind::Picture ? ",picture," : ",text,");
    }
    const ByteSet &specialBytes() const override { return kSpecial.csv; }
    void putSpecial(QByteArrayView content) override
    {
        m_field.resize(0);
        appendCsvFieldUtf8(m_field, content);
        m_out.put(m_field);
    }
    void endSnippet() override { m_out.put("\r\n"); }
    void endCategory(bool) override {}
    void end() override {}

private:
    QByteArray m_name;  // the category's name as a field, and the comma after it
    QByteArray m_field; // a quoted field
};

// JSON as exporter.h describes it, one snippet a line.
class JsonWriter : public LibraryWriter
{
protected:
    void begin() override
    {
        m_out.put("{\n    \"format\": \"");
        appendJsonEscaped(m_out, kJsonFormatName.toUtf8());
        m_out.put("\",\n    \"version\": 1,\n    \"categories\": [");
    }
    void beginCategory(const QString &name, bool first, bool empty) override
    {
        m_out.put(first ? "\n        {\n            \"name\": \"" : ",\n        {\n            \"name\": \"");
        appendJsonEscaped(m_out, name.toUtf8());
        m_out.put(empty ? "\",\n            \"snippets\": [" : "\",\n            \"snippets\": [\n");
        m_firstSnippet = true;
    }
    void resumeCategory(const QString &) override { m_firstSnippet = false; }
    void beginSnippet(int, SnippetKind kind) override
    {
        if (!m_firstSnippet)
            m_out.put(",\n");
        m_firstSnippet = false;
        m_out.put(kind == SnippetKind::Picture ? "                {\"kind\": \"picture\", \"content\": \""
                                               : "                {\"kind\": \"text\", \"content\": \"");
    }
    const ByteSet &specialBytes() const override { return kSpecial.json; }
    void putSpecial(QByteArrayView content) override { appendJsonEscaped(m_out, content); }
    void endSnippet() override { m_out.put("\"}"); }
    void endCategory(bool empty) override { m_out.put(empty ? "]\n        }" : "\n            ]\n        }"); }
    void end() override { m_out.put("\n    ]\n}\n"); }

private:
    bool m_firstSnippet = true;
};

} // namespace

bool mayBePicture(QByteArrayView stored)
{
    static const QByteArray prefix = store::encodeGbk(store::kPicturePrefix);
    return !stored.isEmpty() && stored.front() == prefix.front() && stored.startsWith(prefix);
}

bool writeExportedLibrary(const ExportedLibrary &library, FileFormat format, store::AtomicFileWriter &file,
                          qsizetype sliceBytes)
{
    // Cut where a slice has its bytes, before a snippet.
    std::vector<SlicePosition> cuts{{0, 0}};
    qsizetype bytes = 0;
    for (qsizetype c = 0; c < library.categories.size(); ++c) {
        const CategoryLines &category = library.categories[c];
        bytes += kSnippetOverhead;
        for (size_t i = 0; i < category.values.size(); ++i) {
            if (bytes >= sliceBytes) {
                cuts.push_back({c, i});
                bytes = 0;
            }
            bytes += category.values[i].size() + kSnippetOverhead;
        }
    }
    cuts.push_back({library.categories.size(), 0});
    const qsizetype slices = qsizetype(cuts.size()) - 1;
    // The calling thread writes the slices in order: more makers than this
    // made no export faster (measured), they only wait for it.
    constexpr int kSliceMakers = 4;
    const int workers = workersFor(slices, kSliceMakers);
    std::vector<std::unique_ptr<LibraryWriter>> writers;
    for (int w = 0; w < workers; ++w) {
        if (format == FileFormat::Csv)
            writers.push_back(std::make_unique<CsvWriter>());
        else
            writers.push_back(std::make_unique<JsonWriter>());
    }
    return writeInSlices(
        slices, workers,
        [&](int worker, qsizetype slice, QByteArray &text) {
            writers[size_t(worker)]->writeSlice(library, cuts[size_t(slice)], cuts[size_t(slice) + 1], text);
        },
        file);
}

} // namespace exchange
