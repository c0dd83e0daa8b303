/*
 * Turns fields into CSV text and cuts CSV bytes back into records. Writing funnels into
 * appendCsvFieldUtf8, which quotes a field when it holds one of the bytes that also stop the
 * reader in an unquoted field. Reading is one forward pass: next moves m_at through the bytes,
 * leaves quoted fields to quotedField, and stops after the record's line end. Fields are views
 * into the input, except those with doubled quotes, which point into m_unquoted until the
 * following call clears it.
 */
#include "exchange/csv.h"

#include <cstring>

namespace exchange {
namespace {

bool endsUnquotedField(char c)
{
    return c == ',' || c == '"' || c == '\r' || c == '\n';
}

} // namespace

bool csvFieldNeedsQuotes(QByteArrayView field)
{
    for (char c : field)
        if (endsUnquotedField(c))
            return true;
    return false;
}

void appendCsvField(QByteArray &out, QStringView field)
{
    appendCsvFieldUtf8(out, field.toUtf8());
}

void appendCsvFieldUtf8(QByteArray &out, QByteArrayView field)
{
    if (!csvFieldNeedsQuotes(field)) {
        out += field;
        return;
    }
    out += '"';
    // Each run is copied up to and including a quote, and the next run starts at that same quote,
    // so it comes out twice: a"b is written as a" and then "b.
    qsizetype from = 0;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != '"')
            continue;
        out += field.sliced(from, i + 1 - from); // the quote, doubled below
        from = i;
    }
    out += field.sliced(from);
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

CsvScanner::CsvScanner(QByteArrayView bytes)
    : m_begin(bytes.data()), m_at(bytes.data()), m_end(bytes.data() + bytes.size())
{
    // m_begin stays before the mark, so record offsets count it: the first record of such a file
    // starts at 3 or later.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        m_at += 3;
}

void CsvScanner::endLine()
{
    if (m_at == m_end)
        return;
    // CR LF moves two bytes but counts as one line. The bound is tested first, so a CR as the last
    // byte is not read past.
    m_at += *m_at == '\r' && m_at + 1 < m_end && m_at[1] == '\n' ? 2 : 1;
    ++m_line;
}

void CsvScanner::skipLine()
{
    while (m_at < m_end && *m_at != '\r' && *m_at != '\n')
        ++m_at;
    endLine();
}

bool CsvScanner::quotedField(QByteArrayView &field)
{
    const char *const start = m_at;
    bool doubled = false;
    for (;;) {
        const auto *quote = static_cast<const char *>(std::memchr(m_at, '"', size_t(m_end - m_at)));
        // Lines are counted by their line feeds inside quotes.
        m_line += int(QByteArrayView(m_at, (quote ? quote : m_end) - m_at).count('\n'));
        if (!quote) {
            m_at = m_end;
            return false;
        }
        if (quote + 1 < m_end && quote[1] == '"') {
            doubled = true;
            m_at = quote + 2;
            continue;
        }
        m_at = quote + 1;
        field = QByteArrayView(start, quote - start);
        if (doubled) {
            // Adding at the end of a deque leaves its other elements in place, so views of earlier
            // fields in this record stay valid.
            QByteArray &single = m_unquoted.emplace_back(field.toByteArray());
            single.replace("\"\"", "\"");
            field = single;
        }
        return true;
    }
}

bool CsvScanner::next(Record &record)
{
    record.fields.clear();
    record.fault = Fault::None;
    m_unquoted.clear();
    while (m_at < m_end && (*m_at == '\n' || *m_at == '\r'))
        endLine();
    if (m_at == m_end)
        return false;
    record.line = m_line;
    record.start = m_at - m_begin;
    // A field over the limit is cut but the record is still read to its end, so its later fields
    // are kept too.
    const auto keep = [&record](QByteArrayView field) {
        if (field.size() > kMaxFieldBytes) {
            field.truncate(kMaxFieldBytes);
            if (record.fault == Fault::None)
                record.fault = Fault::FieldTooLong;
        }
        record.fields.append(field);
    };
    // The faulty field is not kept, and this fault replaces a FieldTooLong noted earlier. Quotes
    // in the skipped rest have no meaning: reading resumes after the first line end.
    const auto fail = [&](Fault fault) {
        record.fault = fault;
        skipLine();
        record.end = m_at - m_begin;
        return true;
    };
    for (;;) {
        QByteArrayView field;
        if (m_at < m_end && *m_at == '"') {
            ++m_at;
            if (!quotedField(field)) {
                record.fault = Fault::UnclosedQuote;
                record.end = m_at - m_begin;
                return true;
            }
            // After the closing quote only a comma or the line end may come.
            if (m_at < m_end && !(*m_at == ',' || *m_at == '\r' || *m_at == '\n'))
                return fail(Fault::TextAfterClosingQuote);
        } else {
            const char *const start = m_at;
            while (m_at < m_end && !endsUnquotedField(*m_at))
                ++m_at;
            if (m_at < m_end && *m_at == '"')
                return fail(Fault::QuoteInUnquotedField);
            field = QByteArrayView(start, m_at - start);
        }
        keep(field);
        // A comma calls for another field even at the end of the bytes, so "a," gives two fields,
        // the second empty.
        if (m_at < m_end && *m_at == ',') {
            ++m_at;
            continue;
        }
        endLine();
        record.end = m_at - m_begin;
        return true;
    }
}

QString faultMessage(CsvScanner::Fault fault)
{
    switch (fault) {
    case CsvScanner::Fault::None:
        break;
    case CsvScanner::Fault::QuoteInUnquotedField:
        return QStringLiteral("引号出现在未用引号括起的字段中");
    case CsvScanner::Fault::TextAfterClosingQuote:
        return QStringLiteral("右引号后面应是逗号或换行");
    case CsvScanner::Fault::UnclosedQuote:
        return QStringLiteral("引号没有闭合，直到文件末尾");
    case CsvScanner::Fault::FieldTooLong:
        return QStringLiteral("字段超过 1 MB");
    }
    return QString();
}

} // namespace exchange
