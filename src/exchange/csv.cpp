#include "exchange/csv.h"

#include <cstring>

namespace exchange {
namespace {

constexpr qint64 kChunkBytes = 1 << 20;

// Bytes that end a run of plain field bytes: in a quoted field the quote
// and the line feed (to count lines), elsewhere also comma and CR.
struct StopBytes {
    bool quoted[256] = {};
    bool unquoted[256] = {};
    constexpr StopBytes()
    {
        quoted[int('"')] = quoted[int('\n')] = true;
        unquoted[int('"')] = unquoted[int('\n')] = unquoted[int('\r')] = unquoted[int(',')] = true;
    }
};
constexpr StopBytes kStops;

} // namespace

void appendCsvField(QByteArray &out, QStringView field)
{
    appendCsvFieldUtf8(out, field.toUtf8());
}

void appendCsvFieldUtf8(QByteArray &out, QByteArrayView field)
{
    const char *data = field.data();
    const qsizetype size = field.size();
    qsizetype i = 0;
    while (i < size && !kStops.unquoted[static_cast<unsigned char>(data[i])])
        ++i;
    if (i == size) {
        out += field;
        return;
    }
    out += '"';
    qsizetype from = 0;
    for (i = 0; i < size; ++i) {
        if (data[i] != '"')
            continue;
        out.append(data + from, i + 1 - from); // the quote, doubled below
        from = i;
    }
    out.append(data + from, size - from);
    out += '"';
}

QByteArray csvRecord(const QStringList &fields)
{
    QByteArray out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        appendCsvField(out, fields[i]);
    }
    out += "\r\n";
    return out;
}

CsvReader::CsvReader(QIODevice *device) : m_device(device) {}

bool CsvReader::fill()
{
    if (m_pos < m_buffer.size())
        return true;
    // Into the same buffer each time: fields are copied out of it.
    m_buffer.resize(kChunkBytes);
    const qint64 got = m_device->read(m_buffer.data(), kChunkBytes);
    m_buffer.resize(qMax<qint64>(got, 0));
    m_pos = 0;
    if (m_buffer.isEmpty()) {
        if (!m_device->atEnd())
            m_readFailed = true;
        return false;
    }
    // A UTF-8 byte order mark at the very start is not part of the text.
    if (m_atStart) {
        m_atStart = false;
        if (m_buffer.startsWith("\xEF\xBB\xBF"))
            m_pos = 3;
        return m_pos < m_buffer.size() || fill();
    }
    return true;
}

void CsvReader::takeRun(Record &record, QByteArray &field, bool quoted)
{
    const bool *stops = quoted ? kStops.quoted : kStops.unquoted;
    while (fill()) {
        const char *data = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        qsizetype end = m_pos;
        // The stop bytes are ASCII: eight bytes beyond ASCII at a time (most
        // of Chinese text in UTF-8) hold none.
        constexpr quint64 kHighBits = 0x8080808080808080ull;
        while (end < size) {
            for (quint64 word; end + 8 <= size; end += 8) {
                std::memcpy(&word, data + end, sizeof word);
                if ((word & kHighBits) != kHighBits)
                    break;
            }
            const qsizetype checked = qMin(size, end + 8);
            while (end < checked && !stops[static_cast<unsigned char>(data[end])])
                ++end;
            if (end < checked)
                break; // at a stop byte
        }
        qsizetype taken = end - m_pos;
        if (taken > kMaxFieldBytes - field.size()) {
            taken = kMaxFieldBytes - field.size();
            if (record.fault == Fault::None)
                record.fault = Fault::FieldTooLong;
        }
        const qsizetype at = field.size();
        field.resize(at + taken);
        std::memcpy(field.data() + at, data + m_pos, size_t(taken));
        m_pos = end;
        if (end < size)
            return;
    }
}

void CsvReader::skipToLineEnd()
{
    for (int c = get(); c != -1; c = get()) {
        if (c == '\n' || c == '\r') {
            if (c == '\r' && peek() == '\n')
                get();
            ++m_line;
            return;
        }
    }
}

bool CsvReader::next(Record &record)
{
    // The field buffers of the record before are filled again, so reading
    // a large file allocates next to nothing per record.
    QList<QByteArray> buffers = std::move(record.fields);
    record = Record();
    record.fields = std::move(buffers);
    qsizetype count = 0;         // fields ended so far
    QByteArray *field = nullptr; // the one being read, record.fields[count]
    const auto startField = [&] {
        if (record.fields.size() <= count)
            record.fields.emplace_back();
        field = &record.fields[count];
        field->resize(0);
    };
    // The record holds the fields ended so far, also when a fault ends it.
    const auto keepEnded = [&] { record.fields.resize(count); };
    startField();
    for (int c = peek(); c == '\n' || c == '\r'; c = peek()) {
        get();
        if (c == '\r' && peek() == '\n')
            get();
        ++m_line;
    }
    if (peek() == -1) {
        record.fields.clear();
        return false;
    }
    record.line = m_line;

    enum class State { FieldStart, Unquoted, Quoted, AfterQuote };
    State state = State::FieldStart;
    auto append = [&](char c) {
        if (field->size() < kMaxFieldBytes)
            *field += c;
        else if (record.fault == Fault::None)
            record.fault = Fault::FieldTooLong;
    };
    auto endField = [&] {
        ++count;
        startField();
    };
    // A record ends at LF, CR LF or a lone CR outside quotes, or at the end.
    auto endRecord = [&](int c) {
        endField();
        keepEnded();
        if (c == '\r' && peek() == '\n')
            get();
        if (c != -1)
            ++m_line;
        return true;
    };
    for (;;) {
        // A field starts quoted or not; its first byte is left to the run.
        if (state == State::FieldStart) {
            state = peek() == '"' ? State::Quoted : State::Unquoted;
            if (state == State::Quoted)
                get();
        }
        if (state == State::Unquoted || state == State::Quoted)
            takeRun(record, *field, state == State::Quoted);
        const int c = get();
        switch (state) {
        case State::FieldStart: // not left at the top of the loop
        case State::Unquoted:
            if (c == ',') {
                endField();
                state = State::FieldStart;
            } else if (c == '\n' || c == '\r' || c == -1) {
                return endRecord(c);
            } else if (c == '"') {
                record.fault = Fault::QuoteInUnquotedField;
                skipToLineEnd();
                keepEnded();
                return true;
            } else {
                append(static_cast<char>(c));
            }
            break;
        case State::Quoted:
            if (c == -1) {
                record.fault = Fault::UnclosedQuote;
                keepEnded();
                return true;
            }
            if (c == '"') {
                if (peek() == '"') {
                    get();
                    append('"');
                } else {
                    state = State::AfterQuote;
                }
            } else {
                if (c == '\n')
                    ++m_line;
                append(static_cast<char>(c));
            }
            break;
        case State::AfterQuote:
            if (c == ',') {
                endField();
                state = State::FieldStart;
            } else if (c == '\n' || c == '\r' || c == -1) {
                return endRecord(c);
            } else {
                record.fault = Fault::TextAfterClosingQuote;
                skipToLineEnd();
                keepEnded();
                return true;
            }
            break;
        }
    }
}

QString faultMessage(CsvReader::Fault fault)
{
    switch (fault) {
    case CsvReader::Fault::None:
        break;
    case CsvReader::Fault::QuoteInUnquotedField:
        return QStringLiteral("引号出现在未用引号括起的字段中");
    case CsvReader::Fault::TextAfterClosingQuote:
        return QStringLiteral("右引号后面应是逗号或换行");
    case CsvReader::Fault::UnclosedQuote:
        return QStringLiteral("引号没有闭合，直到文件末尾");
    case CsvReader::Fault::FieldTooLong:
        return QStringLiteral("字段超过 1 MB");
    }
    return QString();
}

} // namespace exchange
