/*
 * Cuts an exported JSON library at line feeds and reads the slices on worker threads, each into a
 * sink the caller supplies. The fixed parts of a line must match the layout byte for byte; names
 * and snippets go straight to the sink, and the kind of the line is noted. After the reading, the
 * kinds are run in file order through a state machine, since a slice alone cannot tell whether it
 * began inside a category. Sinks may therefore already hold items of a file that is refused in the
 * end.
 */
#include "exchange/jsonslices.h"

#include "exchange/exporter.h"
#include "exchange/jsonlibrary.h"
#include "exchange/snippetlibrary.h"
#include "exchange/utf8text.h"
#include "exchange/workers.h"

#include <cstring>

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#include <emmintrin.h>
// The vector path also uses __builtin_ctz, so SSE2 alone is not enough to switch it on.
#define VELMORA_JSON_SSE2 1
#endif

namespace exchange {
namespace {

// The kinds of the lines of the layout.
enum class Line : unsigned char {
    CategoryOpen,     // "        {"
    Name,             // "            \"name\": \"...\","
    SnippetsOpen,     // "            \"snippets\": ["
    SnippetsEmpty,    // "            \"snippets\": []"
    Snippet,          // "                {\"kind\": \"...\", \"content\": \"...\"}"
    SnippetAndComma,  // the same and ","
    SnippetsClose,    // "            ]"
    CategoryClose,    // "        }"
    CategoryAndComma, // "        },"
    CategoriesClose,  // "    ]"
    End,              // "}"
    Nothing,          // what follows the last line feed: nothing
};

constexpr QByteArrayView kCategoryOpen("        {");
constexpr QByteArrayView kNameStart("            \"name\": \"");
constexpr QByteArrayView kNameEnd(","); // after the name's closing quote
constexpr QByteArrayView kSnippetsOpen("            \"snippets\": [");
constexpr QByteArrayView kSnippetsEmpty("            \"snippets\": []");
constexpr QByteArrayView kKindStart("                {\"kind\": \"");
constexpr QByteArrayView kContentStart(", \"content\": \""); // after the kind's closing quote
constexpr QByteArrayView kSnippetEnd("}");                   // after the content's closing quote
constexpr QByteArrayView kSnippetsClose("            ]");
constexpr QByteArrayView kCategoryClose("        }");
constexpr QByteArrayView kCategoryAndComma("        },");
constexpr QByteArrayView kCategoriesClose("    ]");
constexpr QByteArrayView kEnd("}");

// The start of the file up to the line feed after "categories": [.
QByteArray fileStart()
{
    // The line feed after the bracket is not part of this text; readJsonSlices checks it on its
    // own.
    return "{\n    \"format\": \"" + kJsonFormatName.toUtf8() + "\",\n    \"version\": 1,\n    \"categories\": [";
}

// The first quote, backslash or control character from `at` on, or end.
const char *stringStop(const char *at, const char *end)
{
#ifdef VELMORA_JSON_SSE2
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), control = _mm_set1_epi8(0x1F);
    for (; end - at >= 16; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        // The unsigned minimum of a byte and 0x1F equals the byte only when it is at most 0x1F, so
        // this finds control characters but not UTF-8 bytes from 0x80 up, which a signed
        // comparison would take for small ones.
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                          _mm_cmpeq_epi8(_mm_min_epu8(v, control), v));
        // Bit n of the mask stands for byte n, so the lowest set bit is the first hit: hits at
        // bytes 3 and 7 give 0x88, and the result is at + 3.
        if (const int mask = _mm_movemask_epi8(hits))
            return at + __builtin_ctz(unsigned(mask));
    }
#endif
    // Takes the last bytes, fewer than 16, or the whole range without SSE2. The cast keeps bytes
    // from 0x80 up from comparing as negative where char is signed.
    while (at < end && *at != '"' && *at != '\\' && static_cast<unsigned char>(*at) >= 0x20)
        ++at;
    return at;
}

// Reads the lines of one slice.
class SliceReader
{
public:
    explicit SliceReader(JsonLibrarySink &sink) : m_sink(sink) {}

    // The kind of each line read, for the check of their order.
    std::vector<unsigned char> lines;
    // Whether every line had the layout and the sink took every item.
    bool read = false;

    // Takes a line without its line feed. A kind is noted only after the line matched and, for a
    // name or snippet, after the sink took it; false ends the slice.
    bool line(QByteArrayView line)
    {
        if (line.startsWith(kKindStart))
            return snippet(line.sliced(kKindStart.size()));
        if (line.startsWith(kNameStart))
            return name(line.sliced(kNameStart.size()));
        // Compares the whole line, so a trailing space or carriage return makes it fail. The chain
        // below stops at the first match, so a line notes one kind at most.
        const auto is = [&](QByteArrayView exact, Line kind) {
            if (line != exact)
                return false;
            lines.push_back(static_cast<unsigned char>(kind));
            return true;
        };
        return is(kCategoryOpen, Line::CategoryOpen) || is(kSnippetsOpen, Line::SnippetsOpen) ||
               is(kSnippetsEmpty, Line::SnippetsEmpty) || is(kSnippetsClose, Line::SnippetsClose) ||
               is(kCategoryClose, Line::CategoryClose) || is(kCategoryAndComma, Line::CategoryAndComma) ||
               is(kCategoriesClose, Line::CategoriesClose) || is(kEnd, Line::End);
    }

private:
    // A string from just after its opening quote to just before its closing
    // one, which `rest` is moved past; its text with the escapes replaced.
    bool string(QByteArrayView &rest, QByteArrayView &text, QByteArray &scratch)
    {
        const char *const start = rest.data();
        const char *const end = start + rest.size();
        const char *at = start;
        bool escaped = false;
        for (;;) {
            at = stringStop(at, end);
            // The end is tested first because there is no byte to look at there. Reaching it means
            // the closing quote is missing.
            if (at == end || static_cast<unsigned char>(*at) < 0x20)
                return false;
            if (*at == '"')
                break;
            escaped = true;
            // Skipping both bytes keeps an escaped quote from ending the string: in a\"b" the scan
            // stops at 1, goes on at 3 and finds the closing quote at 4. A backslash as the last
            // byte moves past the end and is refused.
            at += 2; // the escape's second byte with it
            if (at > end)
                return false;
        }
        text = QByteArrayView(start, at - start);
        rest = QByteArrayView(at + 1, end - at - 1);
        if (!escaped)
            return true;
        if (!unescapeJsonString(text, scratch))
            return false;
        // The text now points into scratch instead of the file, and holds only until scratch is
        // written again.
        text = scratch;
        return true;
    }

    bool name(QByteArrayView rest)
    {
        QByteArrayView raw;
        if (!string(rest, raw, m_scratch) || rest != kNameEnd || !m_utf8.decode(raw, m_name) ||
            !m_sink.category(m_name))
            return false;
        lines.push_back(static_cast<unsigned char>(Line::Name));
        return true;
    }

    bool snippet(QByteArrayView rest)
    {
        QByteArrayView kind, content;
        if (!string(rest, kind, m_scratch) || !rest.startsWith(kContentStart))
            return false;
        rest = rest.sliced(kContentStart.size());
        // Unescaped into a buffer of its own: kind may still be a view into m_scratch, and is read
        // further down.
        if (!string(rest, content, m_content))
            return false;
        // Only a rest of exactly two bytes can carry the comma: "}," is cut to "}" and accepted,
        // while "},," stays as it is and fails the comparison.
        const bool comma = rest.size() == kSnippetEnd.size() + 1 && rest.endsWith(',');
        if (comma)
            rest.chop(1);
        if (rest != kSnippetEnd)
            return false;
        // The two common kinds are handed on as shared strings without decoding; another kind is
        // decoded into m_kind, which the next such snippet overwrites.
        const QString *kindText = &m_kind;
        if (kind == "text")
            kindText = &m_text;
        else if (kind == "picture")
            kindText = &m_picture;
        else if (!m_utf8.decode(kind, m_kind))
            return false;
        if (!m_sink.snippet(*kindText, content))
            return false;
        lines.push_back(static_cast<unsigned char>(comma ? Line::SnippetAndComma : Line::Snippet));
        return true;
    }

    JsonLibrarySink &m_sink;
    Utf8Text m_utf8;
    QByteArray m_scratch, m_content; // a string's text with its escapes replaced
    QString m_name, m_kind;
    const QString &m_text = sharedKindName(SnippetKind::Text);
    const QString &m_picture = sharedKindName(SnippetKind::Picture);
};

// Whether the lines of the slices come in the order of the layout.
bool inOrder(const std::vector<SliceReader> &slices)
{
    // What may come next: the lines allowed after the one before.
    enum class Next {
        CategoryOrClose,
        Name,
        Snippets,
        FirstSnippet,
        SnippetsClose,
        CategoryClose,
        Category,
        Close,
        End,
        Nothing,
        Done
    };
    // The state runs on from one slice to the next, as a cut may fall inside a category. A library
    // with no categories passes as CategoriesClose, End, Nothing.
    Next next = Next::CategoryOrClose;
    for (const SliceReader &slice : slices) {
        for (const unsigned char kind : slice.lines) {
            const Line line = static_cast<Line>(kind);
            switch (next) {
            case Next::CategoryOrClose:
                if (line != Line::CategoryOpen && line != Line::CategoriesClose)
                    return false;
                next = line == Line::CategoryOpen ? Next::Name : Next::End;
                break;
            case Next::Category:
                // Reached only after a category with a comma, so the closing bracket is not
                // allowed here as it is at the start: a trailing comma is refused.
                if (line != Line::CategoryOpen)
                    return false;
                next = Next::Name;
                break;
            case Next::Name:
                if (line != Line::Name)
                    return false;
                next = Next::Snippets;
                break;
            case Next::Snippets:
                if (line != Line::SnippetsOpen && line != Line::SnippetsEmpty)
                    return false;
                next = line == Line::SnippetsOpen ? Next::FirstSnippet : Next::CategoryClose;
                break;
            case Next::FirstSnippet:
                if (line != Line::Snippet && line != Line::SnippetAndComma)
                    return false;
                // A comma leads back to the same state, which demands another snippet; only a
                // snippet without one lets the list close.
                next = line == Line::Snippet ? Next::SnippetsClose : Next::FirstSnippet;
                break;
            case Next::SnippetsClose:
                if (line != Line::SnippetsClose)
                    return false;
                next = Next::CategoryClose;
                break;
            case Next::CategoryClose:
                if (line != Line::CategoryClose && line != Line::CategoryAndComma)
                    return false;
                next = line == Line::CategoryClose ? Next::Close : Next::Category;
                break;
            case Next::Close:
                if (line != Line::CategoriesClose)
                    return false;
                next = Next::End;
                break;
            case Next::End:
                if (line != Line::End)
                    return false;
                next = Next::Nothing;
                break;
            case Next::Nothing:
                if (line != Line::Nothing)
                    return false;
                next = Next::Done;
                break;
            case Next::Done:
                return false;
            }
        }
    }
    return next == Next::Done;
}

} // namespace

int jsonSlicesFor(qsizetype bytes)
{
    // Rounds down, so two and a half slices' worth of bytes gives 2, and a file smaller than one
    // slice still gives 1. The upper limit is four slices for each possible worker.
    return int(qBound<qsizetype>(1, bytes / kJsonBytesPerSlice, qsizetype(kMaxWorkers) * 4));
}

bool readJsonSlices(QByteArrayView bytes, int wanted, const std::function<JsonLibrarySink &(qsizetype slice)> &sinkFor)
{
    static const QByteArray start = fileStart();
    // The size test comes before the index: a file that is only the start has no byte at
    // start.size().
    if (!bytes.startsWith(start) || bytes.size() == start.size() || bytes[start.size()] != '\n')
        return false;
    // The lines after the start, cut into slices at line feeds.
    const qsizetype first = start.size() + 1;
    std::vector<qsizetype> starts{first};
    for (qsizetype k = 1; k < qsizetype(wanted); ++k) {
        // An even division to begin with, moved to the next line end below: with first 100, a size
        // of 1100 and 4 wanted, the points are 350, 600 and 850.
        const qsizetype nominal = first + (bytes.size() - first) * k / wanted;
        const void *lf = std::memchr(bytes.data() + nominal, '\n', size_t(bytes.size() - nominal));
        if (!lf)
            break;
        const qsizetype at = static_cast<const char *>(lf) - bytes.data() + 1;
        // Points within one long line find the same line feed, and the start after it is kept
        // once; a line feed that ends the file starts no slice. There may thus be fewer slices
        // than wanted, but an added one is never empty.
        if (at > starts.back() && at < bytes.size())
            starts.push_back(at);
    }
    std::vector<SliceReader> slices;
    slices.reserve(starts.size());
    // sinkFor is called here on the calling thread, in slice order, before the workers start.
    // Slices may then be read at the same time, so a sink shared between two of them would be
    // called from several threads.
    for (size_t k = 0; k < starts.size(); ++k)
        slices.emplace_back(sinkFor(qsizetype(k)));
    // Each call changes only its own reader and the vector no longer grows, so the readers need no
    // lock.
    forEachOnWorkers(qsizetype(starts.size()), [&](qsizetype k) {
        SliceReader &reader = slices[size_t(k)];
        const qsizetype end = k + 1 < qsizetype(starts.size()) ? starts[size_t(k + 1)] : bytes.size();
        qsizetype at = starts[size_t(k)];
        while (at < end) {
            const void *lf = std::memchr(bytes.data() + at, '\n', size_t(end - at));
            if (!lf)
                return; // the last slice ends without a line feed: not the layout
            const qsizetype lineEnd = static_cast<const char *>(lf) - bytes.data();
            if (!reader.line(bytes.sliced(at, lineEnd - at)))
                return;
            at = lineEnd + 1;
        }
        // Marks the end of the file as a line of its own, so that inOrder accepts it only right
        // after the closing brace.
        if (k + 1 == qsizetype(starts.size()))
            reader.lines.push_back(static_cast<unsigned char>(Line::Nothing));
        // Set only once the whole slice is through; each early return above leaves it false.
        reader.read = true;
    });
    // Checked before the order, because a slice that stopped early has an incomplete list of
    // kinds.
    for (const SliceReader &slice : slices)
        if (!slice.read)
            return false;
    return inOrder(slices);
}

} // namespace exchange
