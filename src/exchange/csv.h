// CSV as in RFC 4180: records end in CR LF; a field holding a comma, a
// quote or a line break is quoted, its quotes doubled. Written field by
// field; read from the bytes of a whole file, telling a bad record apart
// with the line it starts on.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <deque>

namespace exchange {

// Appends one field as UTF-8, quoted when it holds a comma, a quote or a
// line break.
void appendCsvField(QByteArray &out, QStringView field);
// The same for a field that is UTF-8 text already.
void appendCsvFieldUtf8(QByteArray &out, QByteArrayView field);
// Whether a field of UTF-8 text has to be quoted.
bool csvFieldNeedsQuotes(QByteArrayView field);
// One record as UTF-8 text: the fields, quoted where needed, and CR LF.
QByteArray csvRecord(const QStringList &fields);

// Reads the records of CSV bytes one after another. Lines end at CR LF, a
// lone CR or LF; a record ends at the end of its last line, outside quotes.
class CsvScanner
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
        int line = 0;                              // the line it starts on, from 1
        QVarLengthArray<QByteArrayView, 4> fields; // each field's bytes, quotes removed
        Fault fault = Fault::None;                 // a bad record holds the fields before the fault
        qsizetype start = 0, end = 0;              // where its bytes are, line end included
    };

    // The bytes must outlive the scanner; a field is valid until the next
    // record is read. A UTF-8 byte order mark at their start is skipped.
    explicit CsvScanner(QByteArrayView bytes);

    // Reads the next record, skipping blank lines; false at the end. A bad
    // record comes with its fault; reading goes on at the next line.
    bool next(Record &record);

private:
    // Moves past the line end at m_at (or to the end of the bytes).
    void endLine();
    // Moves past the next line end.
    void skipLine();
    // The quoted field that starts just after its opening quote; false when
    // it runs to the end of the bytes.
    bool quotedField(QByteArrayView &field);

    const char *m_begin;
    const char *m_at;
    const char *m_end;
    int m_line = 1;
    std::deque<QByteArray> m_unquoted; // fields of the record with doubled quotes made single
};

// The message for a fault, in the words the import report uses.
QString faultMessage(CsvScanner::Fault fault);

} // namespace exchange
