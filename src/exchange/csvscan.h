// CSV records read from bytes in memory, as CsvReader reads them from a
// device (the same records, faults and lines), with each field a view
// into the bytes: only a quoted field with doubled quotes is copied, into
// an arena that lives as long as the scanner.
#pragma once

#include "exchange/bytearena.h"
#include "exchange/csv.h"

#include <QByteArrayView>
#include <QVarLengthArray>

namespace exchange {

// The number of quotes in bytes.
qsizetype countQuotes(QByteArrayView bytes);

class CsvScanner
{
public:
    struct Record {
        int line = 0;                              // the line the record starts on, from 1
        QVarLengthArray<QByteArrayView, 4> fields; // each field's bytes, quotes removed
        CsvReader::Fault fault = CsvReader::Fault::None;
    };

    // The bytes must outlive the scanner and every view it hands out. A
    // UTF-8 byte order mark at their start is not part of the text.
    explicit CsvScanner(QByteArrayView bytes) : CsvScanner(bytes, 0, bytes.size()) {}
    // Reads the records that start at `from` or after and before `stop`,
    // lines counted from `from` (a record that starts before `stop` is read
    // to its end).
    CsvScanner(QByteArrayView bytes, qsizetype from, qsizetype stop);

    // Reads the next record, skipping blank lines; false at the end. A bad
    // record comes with its fault; reading goes on at the next line.
    bool next(Record &record);
    // Where the next record would start, from the start of the bytes.
    qsizetype position() const { return m_at - m_begin; }
    // The line it would start on.
    int line() const { return m_line; }

private:
    // Moves past the next line end (CR LF, CR or LF), or to the end.
    void skipToLineEnd();
    // Ends the record at the line end at m_at (or at the end of the bytes).
    void endRecord();
    // A quoted field from just after its opening quote; false when it runs
    // to the end of the bytes.
    bool quotedField(Record &record);

    const char *m_begin;
    const char *m_at;
    const char *m_stop;
    const char *m_end;
    int m_line = 1;
    ByteArena m_unescaped; // quoted fields with their doubled quotes made single
};

} // namespace exchange
