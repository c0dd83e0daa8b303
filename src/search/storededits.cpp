#include "search/storededits.h"

#include <algorithm>

namespace search {
namespace {

// One edit: a count and what to do with that many UTF-16 units. After the
// last edit the rest of the text is copied.
enum class Edit : std::uint8_t {
    Copy,   // the next units of the text
    Skip,   // the next units of the text are left out
    Latin1, // these units, one byte each (all below 256)
    Utf16,  // these units, two bytes each (low byte first)
};

// Two places agree when this many units follow alike (or both strings end
// alike sooner).
constexpr qsizetype kAgreement = 3;
// Units of both strings together looked at to find where they agree again;
// past it, the rest of the value is written out as it is.
constexpr qsizetype kFarthestResync = 256;

void appendCount(GrowingArray<std::uint8_t> &out, Edit edit, std::size_t count)
{
    std::size_t value = count << 2 | std::size_t(edit);
    while (value >= 0x80) {
        out.push_back(std::uint8_t(value | 0x80));
        value >>= 7;
    }
    out.push_back(std::uint8_t(value));
}

std::size_t readCount(const std::uint8_t *&at, const std::uint8_t *end, Edit &edit)
{
    std::size_t value = 0;
    for (int shift = 0; at < end; shift += 7) {
        const std::uint8_t byte = *at++;
        value |= std::size_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    edit = Edit(value & 3);
    return value >> 2;
}

void appendUnits(GrowingArray<std::uint8_t> &out, QStringView units)
{
    if (units.isEmpty())
        return;
    const bool latin1 = std::all_of(units.begin(), units.end(), [](QChar c) { return c.unicode() < 0x100; });
    appendCount(out, latin1 ? Edit::Latin1 : Edit::Utf16, std::size_t(units.size()));
    for (const QChar c : units) {
        out.push_back(std::uint8_t(c.unicode() & 0xFF));
        if (!latin1)
            out.push_back(std::uint8_t(c.unicode() >> 8));
    }
}

// Whether text from `i` and stored from `j` agree (see kAgreement).
bool agree(QStringView text, qsizetype i, QStringView stored, qsizetype j)
{
    const qsizetype n = std::min({kAgreement, text.size() - i, stored.size() - j});
    if (text.sliced(i, n) != stored.sliced(j, n))
        return false;
    return n == kAgreement || (i + n == text.size() && j + n == stored.size());
}

} // namespace

void appendStoredEdits(QStringView text, QStringView stored, GrowingArray<std::uint8_t> &out)
{
    qsizetype i = 0, j = 0;
    while (j < stored.size()) {
        qsizetype same = 0;
        while (i + same < text.size() && j + same < stored.size() && text[i + same] == stored[j + same])
            ++same;
        if (same) {
            appendCount(out, Edit::Copy, std::size_t(same));
            i += same;
            j += same;
            continue;
        }
        // The fewest units of both to step over until they agree again.
        qsizetype skip = text.size() - i, insert = stored.size() - j;
        bool resynced = false;
        for (qsizetype distance = 1; distance <= kFarthestResync && !resynced; ++distance) {
            for (qsizetype a = std::max<qsizetype>(0, distance - (stored.size() - j));
                 a <= std::min(distance, text.size() - i); ++a) {
                if (agree(text, i + a, stored, j + distance - a)) {
                    skip = a;
                    insert = distance - a;
                    resynced = true;
                    break;
                }
            }
        }
        if (skip)
            appendCount(out, Edit::Skip, std::size_t(skip));
        appendUnits(out, stored.sliced(j, insert));
        i += skip;
        j += insert;
    }
    if (i < text.size())
        appendCount(out, Edit::Skip, std::size_t(text.size() - i));
}

QString applyStoredEdits(QStringView text, const std::uint8_t *edits, std::size_t size)
{
    QString stored;
    stored.reserve(text.size() + qsizetype(size));
    qsizetype i = 0;
    for (const std::uint8_t *at = edits, *end = edits + size; at < end;) {
        Edit edit = Edit::Copy;
        const auto count = qsizetype(readCount(at, end, edit));
        switch (edit) {
        case Edit::Copy:
            stored.append(text.sliced(i, std::min(count, text.size() - i)));
            i = std::min(i + count, text.size());
            break;
        case Edit::Skip:
            i = std::min(i + count, text.size());
            break;
        case Edit::Latin1:
            for (qsizetype k = 0; k < count && at < end; ++k)
                stored.append(QChar(char16_t(*at++)));
            break;
        case Edit::Utf16:
            for (qsizetype k = 0; k < count && at + 2 <= end; ++k, at += 2)
                stored.append(QChar(char16_t(at[0] | at[1] << 8)));
            break;
        }
    }
    stored.append(text.sliced(i));
    return stored;
}

} // namespace search
