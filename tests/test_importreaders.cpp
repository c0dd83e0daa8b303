// The quick readers of import files read what the plain ones read: the CSV
// scanner the records of the stream reader, a CSV file read in slices what
// it reads in one, an exported JSON file read in slices what the quick
// reader hands on, however the file is cut.
#include "exchange/csv.h"
#include "exchange/csvscan.h"
#include "exchange/csvsource.h"
#include "exchange/exporter.h"
#include "exchange/importsource.h"
#include "exchange/jsonlibrary.h"
#include "exchange/jsonslices.h"
#include "exchange/storedtexts.h"
#include "store/datadir.h"
#include "store/profile.h"
#include "store/settings.h"
#include "store/snippets.h"
#include "testutil.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// A library: categories with their names and stored values.
using Library = QList<QPair<QString, QStringList>>;

namespace {

// Records as "line fault: field|field|...", one a line.
QStringList describe(int line, exchange::CsvReader::Fault fault, const QList<QByteArray> &fields)
{
    return {QStringLiteral("%1 %2: %3")
                .arg(line)
                .arg(int(fault))
                .arg(QString::fromUtf8(QByteArrayList(fields).join('|').toHex()))};
}

// Gives the expected side of the comparison: the stream reader's records are the measure, so the
// rows of the test need no expected values of their own.
QStringList readerRecords(const QByteArray &bytes)
{
    QBuffer buffer;
    // The contents go in before open(), because QBuffer ignores setData() once it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    exchange::CsvReader reader(&buffer);
    exchange::CsvReader::Record record;
    QStringList out;
    // Runs until next() gives no more records. Records with a fault are listed too, so both
    // readers must agree on the fault, its line and where reading goes on after it.
    while (reader.next(record))
        out += describe(record.line, record.fault, record.fields);
    return out;
}

// Same form as readerRecords(), made from the scanner, so the two lists can be compared line by
// line.
QStringList scannerRecords(const QByteArray &bytes)
{
    exchange::CsvScanner scanner(bytes);
    exchange::CsvScanner::Record record;
    QStringList out;
    while (scanner.next(record)) {
        // The fields are read as views, which own no bytes. They are copied here into the type
        // that describe() takes, before the next call fills the same record again.
        QList<QByteArray> fields;
        for (QByteArrayView field : record.fields)
            fields.append(field.toByteArray());
        out += describe(record.line, record.fault, fields);
    }
    return out;
}

// All of an import source that the plan goes by, one fact a line.
QStringList describe(const exchange::ImportSource &source)
{
    // The fatal text gets its line even when it is empty, so the first entry of every list means
    // the same thing.
    QStringList out{QStringLiteral("fatal: ") + source.fatal};
    out += source.problems.lines();
    // The count is compared besides the problem lines, so two readings that list the same lines
    // but count differently do not pass as equal.
    out += QStringLiteral("problems: %1").arg(source.problems.count);
    for (const exchange::SourceCategory &category : source.categories) {
        out += QStringLiteral("category %1 line %2 %3").arg(category.name).arg(category.line).arg(category.where);
        for (const exchange::SourceSnippet &snippet : category.snippets) {
            // The hash is worked out again from the stored bytes, and only whether it agrees is
            // written down. A slice that hands on a hash belonging to other bytes then differs
            // from the reading in one slice.
            const bool hashed = snippet.storedHash == exchange::storedTextHash(snippet.stored);
            out += QStringLiteral("  %1 line %2 %3 %4 %5")
                       .arg(int(snippet.kind))
                       .arg(snippet.line)
                       .arg(snippet.content, QString::fromLatin1(snippet.stored.toByteArray().toHex()))
                       .arg(hashed ? QStringLiteral("hashed") : QStringLiteral("hash wrong"));
        }
    }
    return out;
}

// Writes down what a JSON reader hands on, one line each.
class RecordingSink : public exchange::JsonLibrarySink
{
public:
    // Both callbacks only append, so the order of the lines is the order of the calls. The test
    // relies on this when it joins the lines of several sinks.
    bool category(const QString &name) override
    {
        lines.append(QStringLiteral("category ") + name);
        return true;
    }
    bool snippet(const QString &kind, QByteArrayView content) override
    {
        // The content arrives as a view and is copied into text at once, so nothing in the sink
        // refers to the reader's bytes after the call. Hex keeps line breaks from splitting the
        // entry.
        lines.append(QStringLiteral("snippet ") + kind + u' ' + QString::fromLatin1(content.toByteArray().toHex()));
        return true;
    }
    QStringList lines;
};

const QByteArray kHeader = "category,number,kind,content\r\n";

// Rows of several categories whose fields hold what needs quotes: commas,
// quotes and line breaks of every kind, so cuts fall inside quoted fields.
QByteArray quotedRows()
{
    // Each turn adds two rows, 80 in all. The first goes to one of three categories by i % 3, so i
    // = 4 gives "类,1"; the second goes to "普通". Rows of one category are therefore never next to
    // each other, and slices have to bring them together again.
    QByteArray rows;
    for (int i = 1; i <= 40; ++i) {
        const QByteArray n = QByteArray::number(i);
        // One content with a CR LF, a lone LF, a lone CR, a comma and doubled quotes, so a single
        // row spans several lines of the file and a line end alone does not mark the end of a
        // record.
        rows += "\"类," + QByteArray::number(i % 3) + "\"," + n + ",text,\"第" + n +
                "行\r\n有\"\"引号\"\"，逗号,还有\n换行\r结束\"\r\n";
        // The plain row has no quotes but characters of two, three and four bytes in UTF-8, so a
        // cut by bytes can fall inside a character.
        rows += "普通," + n + ",text,没有引号的" + n + " ¥" + n + " 😀\r\n";
    }
    return rows;
}

} // namespace

class TestImportReaders : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its table by name: x_data() runs before x(), which is then called
    // once for each row. Rename both or neither.
    void scannerReadsWhatTheReaderReads_data();
    void scannerReadsWhatTheReaderReads();
    void csvInSlicesReadsWhatOneSliceReads_data();
    void csvInSlicesReadsWhatOneSliceReads();
    void jsonInSlicesReadsWhatTheQuickReaderReads_data();
    void jsonInSlicesReadsWhatTheQuickReaderReads();
    void jsonOfAnotherLayoutIsNotReadInSlices_data();
    void jsonOfAnotherLayoutIsNotReadInSlices();
};

void TestImportReaders::scannerReadsWhatTheReaderReads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The rows about long fields are built from the reader's own limit, so they stay one byte to
    // either side of it when it changes.
    const qsizetype limit = exchange::CsvReader::kMaxFieldBytes;
    // clang-format off
    QTest::newRow("plain") << QByteArray("a,b,c\r\nd,e,f\r\n");
    // The literal is split after the mark because a hex escape takes every hex digit that follows:
    // written in one piece, "\xBFa" would read the a as part of the number.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF" "a,b\r\n");
    QTest::newRow("byte order mark only") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("LF, lone CR, no last line end") << QByteArray("a,b\nc,d\re,f");
    QTest::newRow("blank lines") << QByteArray("\r\n\r\n\na,b\r\n\r\n\r\nc\r\n\r");
    QTest::newRow("CR LF and doubled quotes inside quotes") << QByteArray("\"a\r\nb\",\"say \"\"hi\"\"\"\r\nx,y\r\n");
    QTest::newRow("lone CR inside quotes") << QByteArray("\"a\rb\",c\r\nd\r\n");
    QTest::newRow("closing quote last byte") << QByteArray("a,\"b\"");
    // The two quotes at the end stand for one quote inside the field, so the field is still open
    // when the bytes run out. In the row before, the single quote closes it.
    QTest::newRow("doubled quote last bytes") << QByteArray("a,\"b\"\"");
    QTest::newRow("empty quoted field") << QByteArray("\"\",x\r\n\"\"\r\n");
    QTest::newRow("trailing comma") << QByteArray("a,b,\r\n,\r\n");
    QTest::newRow("unclosed quote") << QByteArray("a,\"bc\r\nd,e\r\n");
    QTest::newRow("text after closing quote") << QByteArray("\"ab\"c,d\r\ne,f\r\n");
    QTest::newRow("quote inside unquoted field") << QByteArray("ab\"c,\"d\r\ne,f\r\n");
    // The fault is in a line without a line end, so skipping to the next line has to stop at the
    // end of the bytes.
    QTest::newRow("fault on the last line") << QByteArray("a,b\r\nab\"c");
    QTest::newRow("field too long") << "a," + QByteArray(limit + 1, 'x') + "\r\nb\r\n";
    QTest::newRow("quoted field too long") << "\"" + QByteArray(limit + 1, 'x') + "\",b\r\nc\r\n";
    // Between the outer quotes are limit + 1 bytes, but the doubled quote counts as one once
    // unquoted, which leaves exactly the limit. A check on the raw length would refuse this field.
    QTest::newRow("at the limit once unquoted") << "\"" + QByteArray(limit - 1, 'x') + "\"\"\"\r\nc\r\n";
    // Two faults in one row: both readers have to report the same one.
    QTest::newRow("too long, then unclosed") << "a," + QByteArray(limit + 1, 'x') + ",\"b\r\n";
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only line ends") << QByteArray("\r\n\n\r");
    QTest::newRow("rows of an import") << kHeader + quotedRows();
    // clang-format on
}

void TestImportReaders::scannerReadsWhatTheReaderReads()
{
    QFETCH(QByteArray, bytes);
    const QStringList expected = readerRecords(bytes);
    QCOMPARE(scannerRecords(bytes), expected);
}

void TestImportReaders::csvInSlicesReadsWhatOneSliceReads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray rows = quotedRows();
    // clang-format off
    QTest::newRow("quoted fields with line breaks") << kHeader + rows;
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + kHeader + rows;
    // A quote in an unquoted field throws the count of quotes off for
    // every cut after it: those slices are read again.
    QTest::newRow("stray quotes") << kHeader + rows.left(700) + "x,1,text,ab\"c\r\n" + rows.mid(700, 900) + "y,2,text,\"d\"e\r\n" + rows.mid(1600);
    QTest::newRow("bad rows") << kHeader + rows.left(1000) + "x,1,video,a\r\nx,0,text,b\r\nx,1,text\r\n,1,text,c\r\nx,1,text,\r\n" + rows.mid(1000) + "x,9,text,\"never closed\r\n";
    // The byte 0xff occurs nowhere in UTF-8. It has 80 good rows before it and 80 after it, so
    // slices without the bad byte must not change the result.
    QTest::newRow("no UTF-8 late in the file") << kHeader + rows + "x,1,text,\xff\r\n" + rows;
    QTest::newRow("no UTF-8 in a name") << kHeader + rows.left(2000) + "\xfe,1,text,a\r\n" + rows.mid(2000);
    // 3000 empty lines, then the 30 bytes of the header and 4635 of rows. In 24 even slices of
    // about 319 bytes the header would come only in the tenth, so it cannot be looked for in the
    // first slice alone.
    QTest::newRow("blank lines before the header") << QByteArray(3000, '\n') + kHeader + rows;
    QTest::newRow("only blank lines") << QByteArray(3000, '\n');
    QTest::newRow("bad header") << "category,number,kind\r\n" + rows;
    // Category a has its numbers in the order 3, 1, 2, with all the other rows before the last of
    // them. The final rows name a category and nothing else: b already has a snippet, c appears
    // here for the first time.
    QTest::newRow("numbers out of order, categories apart") << kHeader + "a,3,text,three\r\nb,1,text,one\r\na,1,text,first\r\n" + rows + "a,2,text,second\r\nb,,,\r\nc,,,\r\n";
    QTest::newRow("pictures") << kHeader + "p,1,picture,one.png\r\n" + rows + "p,2,picture,\"a\r\nb.png\"\r\n";
    // clang-format on
}

void TestImportReaders::csvInSlicesReadsWhatOneSliceReads()
{
    QFETCH(QByteArray, bytes);
    // The same folder serves every reading, so it cannot be the cause of a difference.
    const QDir base(QDir::tempPath());
    // The reading in one slice is the measure. The loop then moves the cuts through the text by
    // changing their number, and stops at the first count that differs.
    const QStringList whole = describe(exchange::readCsvInSlices(bytes, base, 1));
    for (int slices = 2; slices <= 24; ++slices)
        QCOMPARE(describe(exchange::readCsvInSlices(bytes, base, slices)), whole);
}

void TestImportReaders::jsonInSlicesReadsWhatTheQuickReaderReads_data()
{
    QTest::addColumn<Library>("library");
    const QString marker = store::kPictureMarker;
    QStringList many;
    // Every text holds what JSON has to escape: quotes, backslashes and the control character
    // U+0001. The number stands in each text twice, so a snippet lost, doubled or moved at a cut
    // shows up.
    for (int i = 1; i <= 60; ++i)
        many.append(QStringLiteral("第%1条：\"引号\" \\反斜杠\\ [fh]换行 ¥%1 😀 \u0001").arg(i));
    // clang-format off
    QTest::newRow("texts with escapes") << Library{{QStringLiteral("常用 \"问候\" \\"), many}, {QStringLiteral("空"), {}}, {QStringLiteral("最后"), {QStringLiteral("完")}}};
    QTest::newRow("empty categories only") << Library{{QStringLiteral("一"), {}}, {QStringLiteral("二"), {}}};
    QTest::newRow("one snippet each") << Library{{QStringLiteral("一"), {QStringLiteral("a")}}, {QStringLiteral("二"), {QStringLiteral("b")}}, {QStringLiteral("三"), many.mid(0, 3)}};
    QTest::newRow("a picture") << Library{{QStringLiteral("图"), {marker + QStringLiteral("C:\\图\\a.png"), QStringLiteral("文字")}}, {QStringLiteral("多"), many}};
    QTest::newRow("no category") << Library{};
    // clang-format on
}

void TestImportReaders::jsonInSlicesReadsWhatTheQuickReaderReads()
{
    QFETCH(Library, library);
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    QList<QPair<QString, QString>> settings{{QStringLiteral("sun"), QString::number(library.size())}};
    // Builds the stored form: names under h1, h2 and so on, snippets in a section named after the
    // category's number, both counted from 1.
    for (qsizetype c = 0; c < library.size(); ++c) {
        settings.append({QStringLiteral("h%1").arg(c + 1), library[c].first});
        QList<QPair<QString, QString>> items;
        for (qsizetype k = 0; k < library[c].second.size(); ++k)
            items.append({QString::number(k + 1), library[c].second[k]});
        // An empty category gets no section. In the first row of the table the second category is
        // stored only as h2, and it must still come through the export.
        if (!items.isEmpty())
            QVERIFY(WriteINIEntries(QString::number(c + 1), items, store::libraryPath(data)));
    }
    QVERIFY(WriteINIEntries(store::kSettingsSection, settings, store::settingsPath(data)));
    const QString json = dir.filePath(QStringLiteral("out.json"));
    // The JSON comes from the real exporter, so a change of its layout that the slice reader does
    // not follow fails here.
    QVERIFY(exchange::exportLibrary(data, json, exchange::FileFormat::Json).ok);
    const QByteArray bytes = testutil::readBytes(json);
    RecordingSink quick;
    QCOMPARE(exchange::readQuickJson(QByteArrayView(bytes), quick), exchange::QuickRead::Read);
    // Starts at 1, unlike the CSV test, because the measure here is another reader and one slice
    // has to match it too.
    for (int slices = 1; slices <= 24; ++slices) {
        // All sinks exist before reading starts. The callback hands out references into the
        // vector, and growing it meanwhile would leave them dangling.
        std::vector<RecordingSink> sinks(static_cast<size_t>(slices));
        // The return type of the callback is spelt out because a deduced one would drop the
        // reference: the reader would fill a copy and the sinks would stay empty.
        QVERIFY2(exchange::readJsonSlices(
                     bytes, slices, [&sinks](qsizetype k) -> exchange::JsonLibrarySink & { return sinks[size_t(k)]; }),
                 qPrintable(QStringLiteral("%1 slices").arg(slices)));
        // The sinks are joined in the order of their slices, which must give the order of the
        // file. A slice may add nothing when there are more slices than snippets.
        QStringList lines;
        for (const RecordingSink &sink : sinks)
            lines += sink.lines;
        QCOMPARE(lines, quick.lines);
    }
}

void TestImportReaders::jsonOfAnotherLayoutIsNotReadInSlices_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("inSlices"); // whether it is read in slices
    // The pieces spell out the layout to the space: 4 before the outer keys, 8 before a category,
    // 12 before its keys and 16 before a snippet. Each row below changes one thing about it.
    const QByteArray start = "{\n    \"format\": \"" + exchange::kJsonFormatName.toUtf8() +
                             "\",\n    \"version\": 1,\n    \"categories\": [\n";
    const QByteArray category = "        {\n            \"name\": \"a\",\n            \"snippets\": [\n";
    const QByteArray end = "\n            ]\n        }\n    ]\n}\n";
    const QByteArray snippet = "                {\"kind\": \"text\", \"content\": \"x\"}";
    // clang-format off
    QTest::newRow("in the layout") << start + category + snippet + ",\n" + snippet + end << true;
    // False means only that the slices refuse the text, not that it is bad JSON: this row, the
    // blank line, the CR LF line ends and the single line are all valid JSON.
    QTest::newRow("keys the other way round") << start + category + "                {\"content\": \"x\", \"kind\": \"text\"}" + end << false;
    QTest::newRow("comma missing between snippets") << start + category + snippet + "\n" + snippet + end << false;
    QTest::newRow("comma after the last snippet") << start + category + snippet + "," + end << false;
    QTest::newRow("no line end at the end") << (start + category + snippet + end).chopped(1) << false;
    QTest::newRow("blank line at the end") << start + category + snippet + end + "\n" << false;
    // The C++ escape puts a real tab into the string, which JSON allows only in escaped form.
    QTest::newRow("control character in a string") << start + category + "                {\"kind\": \"text\", \"content\": \"a\tb\"}" + end << false;
    QTest::newRow("bad escape") << start + category + "                {\"kind\": \"text\", \"content\": \"a\\qb\"}" + end << false;
    QTest::newRow("half a surrogate pair") << start + category + "                {\"kind\": \"text\", \"content\": \"\\ud83d\"}" + end << false;
    QTest::newRow("category not closed") << start + category + snippet + "\n            ]\n    ]\n}\n" << false;
    // Works on a copy, since replace() changes the array in place and start is used by other rows.
    QTest::newRow("another format") << QByteArray(start).replace("velmora", "other") + category + snippet + end << false;
    QTest::newRow("CR LF line ends") << QByteArray(start + category + snippet + end).replace("\n", "\r\n") << false;
    QTest::newRow("all on one line") << QByteArray("{\"format\": \"velmora-library\", \"version\": 1, \"categories\": []}\n") << false;
    // clang-format on
}

void TestImportReaders::jsonOfAnotherLayoutIsNotReadInSlices()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, inSlices);
    for (int slices = 1; slices <= 8; ++slices) {
        std::vector<RecordingSink> sinks(static_cast<size_t>(slices));
        // The answer must not depend on the number of slices: a flaw that lies in one slice has to
        // refuse the whole text. What the sinks got by then is not compared.
        QCOMPARE(exchange::readJsonSlices(
                     json, slices, [&sinks](qsizetype k) -> exchange::JsonLibrarySink & { return sinks[size_t(k)]; }),
                 inSlices);
    }
}

// Needs an application object but no window system, so it runs without a display.
QTEST_GUILESS_MAIN(TestImportReaders)
#include "test_importreaders.moc"
