// CSV as in RFC 4180: records end in CR LF; a field holding a comma, a
// quote or a line break is quoted, its quotes doubled. The reader streams
// from a device, so a large file never has to fit in memory at once, and
// tells a bad record apart with the line it starts on.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

namespace exchange {

// Appends one field as UTF-8, quoted when it holds a comma, a quote or a
// line break.
void appendCsvField(QByteArray &out, QStringView field);
// The same for a field that is UTF-8 text already.
void appendCsvFieldUtf8(QByteArray &out, QByteArrayView field);
// One record as UTF-8 text: the fields, quoted where needed, and CR LF.
QByteArray csvRecord(const QStringList &fields);

// Reads records one after another from a device holding UTF-8 CSV.
class CsvReader
{
public:
    // The longest field kept; a longer one makes its record bad.
    static constexpr qsizetype kMaxFieldBytes = 1 << 20;

    // Why a record could not be read.
    enum class Fault {
        None,
        QuoteInUnquotedField,  // a quote inside a field that did not start with one
        TextAfterClosingQuote, // something other than a comma or line end after a closing quote
        UnclosedQuote,         // a quoted field runs to the end of the file
        FieldTooLong,          // a field longer than kMaxFieldBytes
    };
    struct Record {
        int line = 0;             // the line the record starts on, from 1
        QList<QByteArray> fields; // raw UTF-8 bytes of each field, quotes removed
        Fault fault = Fault::None;
    };

    explicit CsvReader(QIODevice *device);

    // Reads the next record, skipping blank lines; false at the end of the
    // input. A bad record is returned with its fault; reading goes on at
    // the next line.
    bool next(Record &record);
    // True when the device reported an error while reading.
    bool readFailed() const { return m_readFailed; }

private:
    // The next byte, or -1 at the end; get() also moves past it.
    int peek() { return m_pos < m_buffer.size() || fill() ? static_cast<unsigned char>(m_buffer.at(m_pos)) : -1; }
    int get() { return m_pos < m_buffer.size() || fill() ? static_cast<unsigned char>(m_buffer.at(m_pos++)) : -1; }
    // Reads more into the buffer when it is used up; false at the end.
    bool fill();
    void skipToLineEnd();
    void takeRun(Record &record, QByteArray &field, bool quoted);

    QIODevice *m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    int m_line = 1;
    bool m_atStart = true;
    bool m_readFailed = false;
};

// The message for a fault, in the words the import report uses.
QString faultMessage(CsvReader::Fault fault);

} // namespace exchange
