/*
 * Splits a range of CSV bytes into records, searching for the next significant byte in bulk
 * instead of testing one at a time. next takes unquoted fields straight from the input through
 * unquotedStop and passes quoted ones to quotedField, which copies into m_unescaped only when
 * quotes were doubled. m_stop limits where a record may start, while m_end limits how far it may
 * run, so a record begun before m_stop is finished beyond it. m_at and m_line carry the place from
 * call to call.
 */
#include "exchange/csvscan.h"

#include <cstring>

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#include <emmintrin.h>
// Besides SSE2 this path needs __builtin_ctz, hence the test for the compiler as well.
#define VELMORA_CSV_SSE2 1
#endif

namespace exchange {
namespace {

// Bytes that end an unquoted field: comma, quote, CR and LF.
struct UnquotedStops {
    bool stop[256] = {};
    constexpr UnquotedStops() { stop[int(',')] = stop[int('"')] = stop[int('\r')] = stop[int('\n')] = true; }
};
constexpr UnquotedStops kUnquotedStops;

// The first byte from `at` on that ends an unquoted field, or end.
const char *unquotedStop(const char *at, const char *end)
{
#ifdef VELMORA_CSV_SSE2
    const __m128i comma = _mm_set1_epi8(','), quote = _mm_set1_epi8('"');
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    // A block is loaded only while 16 bytes remain, so nothing past end is read; the table loop
    // below takes the rest.
    for (; end - at >= 16; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, quote)),
                                          _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        // Bit i of the mask stands for byte i, so the lowest set bit is the first stop: with
        // "ab,c" at the front and no other stop the mask is 4, and at + 2 is returned.
        if (const int mask = _mm_movemask_epi8(hits))
            return at + __builtin_ctz(unsigned(mask));
    }
#endif
    // The cast keeps bytes from 0x80 up, as in UTF-8 text, from becoming negative indexes where
    // char is signed.
    while (at < end && !kUnquotedStops.stop[static_cast<unsigned char>(*at)])
        ++at;
    return at;
}

// The number of line feeds in [from, to).
int lineFeeds(const char *from, const char *to)
{
    int n = 0;
    for (const void *lf = std::memchr(from, '\n', size_t(to - from)); lf;
         lf = std::memchr(static_cast<const char *>(lf) + 1, '\n', size_t(to - static_cast<const char *>(lf) - 1)))
        ++n;
    return n;
}

} // namespace

qsizetype countQuotes(QByteArrayView bytes)
{
    const char *at = bytes.data();
    const char *const end = at + bytes.size();
    qsizetype n = 0;
#ifdef VELMORA_CSV_SSE2
    // Counted in each of the 16 byte lanes (a match is -1 there), summed
    // up before a lane can overflow.
    const __m128i quote = _mm_set1_epi8('"'), zero = _mm_setzero_si128();
    while (end - at >= 16) {
        __m128i lanes = zero;
        // A lane is an unsigned byte and gains at most 1 per round, so 255 rounds, or 4080 bytes,
        // are the most it can hold.
        for (int i = 0; i < 255 && end - at >= 16; ++i, at += 16)
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at)), quote));
        // Adds up the lanes eight by eight into two 64-bit halves. Each sum is at most 8 * 255 =
        // 2040, so the 16-bit word at index 4 holds all of the upper one.
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        n += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
#endif
    for (; at < end; ++at)
        n += *at == '"';
    return n;
}

CsvScanner::CsvScanner(QByteArrayView bytes, qsizetype from, qsizetype stop)
    : m_begin(bytes.data()), m_at(bytes.data() + from), m_stop(bytes.data() + stop), m_end(bytes.data() + bytes.size())
{
    // A mark can only stand at the very start of the bytes, so a scanner starting further in does
    // not look for one.
    if (from == 0 && bytes.startsWith("\xEF\xBB\xBF"))
        m_at += 3;
}

void CsvScanner::endRecord()
{
    if (m_at == m_end)
        return;
    m_at += *m_at == '\r' && m_at + 1 < m_end && m_at[1] == '\n' ? 2 : 1;
    ++m_line;
}

void CsvScanner::skipToLineEnd()
{
    while (m_at < m_end && *m_at != '\r' && *m_at != '\n')
        ++m_at;
    endRecord();
}

bool CsvScanner::quotedField(Record &record)
{
    const char *const start = m_at;
    qsizetype doubled = 0; // doubled quotes in the field
    for (;;) {
        const char *quote = static_cast<const char *>(std::memchr(m_at, '"', size_t(m_end - m_at)));
        m_line += lineFeeds(m_at, quote ? quote : m_end);
        if (!quote) {
            m_at = m_end;
            return false;
        }
        if (quote + 1 < m_end && quote[1] == '"') {
            ++doubled;
            m_at = quote + 2;
            continue;
        }
        m_at = quote + 1;
        QByteArrayView field(start, quote - start);
        if (doubled > 0) {
            // Each pair loses one byte, so the size is exact: a""b has 4 bytes and 1 pair, and 3
            // are reserved. The copy lives in the arena, so the view outlasts the next call to
            // next.
            char *out = m_unescaped.reserve(field.size() - doubled);
            const char *const first = out;
            for (const char *p = start; p < quote; ++p) {
                *out++ = *p;
                if (*p == '"')
                    ++p; // the second of the pair
            }
            field = QByteArrayView(first, out - first);
        }
        if (field.size() > CsvReader::kMaxFieldBytes) {
            // Kept up to the limit, as the stream reader keeps it.
            field.truncate(CsvReader::kMaxFieldBytes);
            if (record.fault == CsvReader::Fault::None)
                record.fault = CsvReader::Fault::FieldTooLong;
        }
        // Added before the byte after the closing quote has been looked at; next takes it off
        // again if that byte is wrong.
        record.fields.append(field);
        return true;
    }
}

bool CsvScanner::next(Record &record)
{
    using Fault = CsvReader::Fault;
    record.fields.clear();
    record.fault = Fault::None;
    if (m_at >= m_stop)
        return false;
    // Blank lines are skipped up to m_end, not m_stop, so the run may cross m_stop; the second
    // test then keeps a record beyond it from being read here.
    while (m_at < m_end && (*m_at == '\n' || *m_at == '\r'))
        endRecord();
    if (m_at >= m_stop)
        return false;
    record.line = m_line;
    for (;;) {
        if (m_at < m_end && *m_at == '"') {
            ++m_at;
            if (!quotedField(record)) {
                record.fault = Fault::UnclosedQuote;
                return true;
            }
            if (m_at == m_end)
                return true;
            const char c = *m_at;
            if (c == ',') {
                ++m_at;
                continue;
            }
            if (c == '\r' || c == '\n') {
                endRecord();
                return true;
            }
            // Something else after the closing quote: the field is not one
            // of those the record ended with.
            record.fields.removeLast();
            record.fault = Fault::TextAfterClosingQuote;
            // c is neither a comma nor a line end here, so stepping over it cannot miss the end of
            // the line.
            ++m_at;
            skipToLineEnd();
            return true;
        }
        const char *const start = m_at;
        m_at = unquotedStop(m_at, m_end);
        QByteArrayView field(start, m_at - start);
        // The end of the bytes is treated as a line feed, so a last record without a line end is
        // still complete; endRecord then neither moves nor counts a line.
        const char c = m_at < m_end ? *m_at : '\n';
        if (c == '"') {
            record.fault = Fault::QuoteInUnquotedField;
            ++m_at;
            skipToLineEnd();
            return true;
        }
        if (field.size() > CsvReader::kMaxFieldBytes) {
            field.truncate(CsvReader::kMaxFieldBytes);
            if (record.fault == Fault::None)
                record.fault = Fault::FieldTooLong;
        }
        record.fields.append(field);
        if (c == ',') {
            ++m_at;
            continue;
        }
        endRecord();
        return true;
    }
}

} // namespace exchange
