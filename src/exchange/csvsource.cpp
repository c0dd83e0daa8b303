#include "exchange/csvsource.h"

#include "exchange/csv.h"
#include "exchange/csvscan.h"
#include "exchange/exporter.h"
#include "exchange/sourcerows.h"
#include "exchange/workers.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <optional>
#include <vector>

namespace exchange {
namespace {

// The text of the UTF-8 fields of CSV rows. A field whose bytes are those
// of the same field in the row before (the category's name, mostly) keeps
// its text; a field that is only compared or counted is only checked.
class CsvFieldText
{
public:
    // The text of a field; false when it is no valid UTF-8.
    bool text(QByteArrayView bytes, QString &out) { return m_utf8.decode(bytes, out); }
    // The same for field i, which often has the bytes of the row before.
    bool text(qsizetype i, QByteArrayView bytes, QString &out)
    {
        if (i < m_previous.size() && std::as_const(m_previous)[i].first == bytes) {
            const QString &previous = std::as_const(m_previous)[i].second;
            if (!out.isSharedWith(previous))
                out = previous;
            return true;
        }
        if (!text(bytes, out))
            return false;
        if (m_previous.size() <= i)
            m_previous.resize(i + 1);
        // A copy, not a share: the reader fills its buffers again.
        m_previous[i] = {bytes.toByteArray(), out};
        return true;
    }
    // Whether bytes are valid UTF-8.
    bool isValid(QByteArrayView bytes) { return m_utf8.isValid(bytes); }

private:
    Utf8Text m_utf8;
    QList<QPair<QByteArray, QString>> m_previous; // per field: bytes and text of the row before
};

// The number of a row when it is plain decimal digits, else nothing (the
// text then decides, as QString::toLongLong reads it).
std::optional<qint64> plainNumber(QByteArrayView bytes)
{
    if (bytes.isEmpty() || bytes.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (char c : bytes) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Hands on the next record of a CSV file; false at its end.
using NextCsvRecord = std::function<bool(CsvScanner::Record &record)>;

// What the rows of a slice of a CSV file give, in the order of the file, with
// lines counted from the slice's start: problems, and the categories and
// snippets to gather.
struct CsvSlice {
    struct Row {
        int name = 0;      // in names
        bool only = false; // a row with only a name: no snippet
        SourceSnippet snippet;
        qint64 order = 0;
    };
    QStringList names;
    std::vector<int> nameLines; // the line of the first row of each name
    std::vector<Row> rows;
    ImportProblems problems;
    // The first line that is no UTF-8 when there is one: the whole file is
    // refused, and the slice read no further.
    std::optional<int> notUtf8;
    QString fatal; // a bad header or an empty file
    bool readFailed = false;
    bool empty = false; // the first slice: whether it had no record
};

// Reads the rows of the CSV records that `next` hands on into slice, until
// `next` has no more or readFailed() says that reading failed; the first
// slice of a file starts with the header. The texts' stored forms are made
// into storage, on `threads`: a slice read on a thread of its own makes
// them as it goes, in room for about sliceBytes. `lasting` are the bytes the
// records' fields are views into when they stay valid to the end.
void readCsvSlice(CsvSlice &slice, bool first, const NextCsvRecord &next, const std::function<bool()> &readFailed,
                  QByteArrayView lasting, const QDir &baseDir, ByteArena &storage, Threads threads,
                  qsizetype sliceBytes)
{
    CsvFieldText fieldText;
    PendingTexts pending(lasting, threads == Threads::One ? PendingTexts::When::AtOnce : PendingTexts::When::Together);
    if (threads == Threads::One)
        pending.reserve(sliceBytes);
    SnippetMaker maker(baseDir);
    const QString &textWord = sharedKindName(SnippetKind::Text);
    const QString &pictureWord = sharedKindName(SnippetKind::Picture);
    CsvScanner::Record record;
    bool header = first;
    QStringList headerFields;
    QString name, numberText, kindText;
    QString checkedName; // the name last found good
    // A row at `line` is no UTF-8; a text of a row before it may be the
    // first that is none.
    const auto notUtf8 = [&slice, &pending](int line) { slice.notUtf8 = pending.firstInvalid().value_or(line); };
    // The index of the name of the row in names: mostly the one before.
    const auto nameIndex = [&slice, &name, &record] {
        if (slice.names.isEmpty() || !slice.names.constLast().isSharedWith(name)) {
            slice.names.append(name);
            slice.nameLines.push_back(record.line);
        }
        return int(slice.names.size() - 1);
    };
    while (next(record)) {
        if (record.fault != CsvReader::Fault::None) {
            if (header) {
                slice.fatal = QStringLiteral("第 %1 行（表头）：%2").arg(record.line).arg(faultMessage(record.fault));
                return;
            }
            slice.problems.add({record.line, {}, faultMessage(record.fault)});
            continue;
        }
        const auto &bytes = record.fields;
        // Every field must be UTF-8, whatever else is wrong with the row.
        if (header || bytes.size() != kCsvHeader.size()) {
            headerFields.clear();
            for (qsizetype i = 0; i < bytes.size(); ++i) {
                QString text;
                if (!fieldText.text(i, bytes[i], text))
                    return notUtf8(record.line);
                headerFields.append(text);
            }
        }
        if (header) {
            header = false;
            if (headerFields != kCsvHeader) {
                slice.fatal = QStringLiteral("第 %1 行：表头应为 %2").arg(record.line).arg(kCsvHeader.join(u','));
                return;
            }
            continue;
        }
        if (bytes.size() != kCsvHeader.size()) {
            slice.problems.add(
                {record.line, {}, QStringLiteral("应有 %1 列，实有 %2 列").arg(kCsvHeader.size()).arg(bytes.size())});
            continue;
        }
        const QByteArrayView numberBytes = bytes[1];
        const QByteArrayView kindBytes = bytes[2];
        const QByteArrayView contentBytes = bytes[3];
        if (!fieldText.text(0, bytes[0], name) || !fieldText.isValid(numberBytes) || !fieldText.isValid(kindBytes))
            return notUtf8(record.line);
        // A row left out for another fault is still checked as UTF-8: a
        // content that is none makes the whole file fail.
        const auto leaveOut = [&](const QString &fault) {
            if (!fieldText.isValid(contentBytes))
                return false;
            slice.problems.add({record.line, {}, fault});
            return true;
        };
        // A name is checked once for the rows of a category that follow one
        // another (they share its text).
        const bool checkedBefore =
            !name.isEmpty() && name.constData() == checkedName.constData() && name.size() == checkedName.size();
        if (const QString fault = checkedBefore ? QString() : nameFault(name); !fault.isEmpty()) {
            if (!leaveOut(fault))
                return notUtf8(record.line);
            continue;
        }
        if (!checkedName.isSharedWith(name))
            checkedName = name;
        // A row with only a name keeps a category that has no snippets.
        if (numberBytes.isEmpty() && kindBytes.isEmpty() && contentBytes.isEmpty()) {
            CsvSlice::Row &row = slice.rows.emplace_back();
            row.name = nameIndex();
            row.only = true;
            row.snippet.line = record.line;
            continue;
        }
        std::optional<qint64> number = plainNumber(numberBytes);
        if (!number || *number < 1) {
            fieldText.text(1, numberBytes, numberText);
            bool isNumber = false;
            number = numberText.toLongLong(&isNumber);
            if (!isNumber || *number < 1) {
                if (!leaveOut(QStringLiteral("序号「%1」不是正整数").arg(numberText)))
                    return notUtf8(record.line);
                continue;
            }
        }
        if (kindBytes == "text") {
            if (!kindText.isSharedWith(textWord))
                kindText = textWord;
        } else if (kindBytes == "picture") {
            if (!kindText.isSharedWith(pictureWord))
                kindText = pictureWord;
        } else
            fieldText.text(2, kindBytes, kindText);
        SourceSnippet snippet;
        snippet.line = record.line;
        QString fault;
        switch (maker.make(kindText, contentBytes, snippet, fault)) {
        case SnippetOutcome::Added: {
            if (snippet.kind == SnippetKind::Text)
                pending.add(contentBytes, qsizetype(slice.rows.size()), record.line);
            CsvSlice::Row &row = slice.rows.emplace_back();
            row.name = nameIndex();
            row.snippet = std::move(snippet);
            row.order = *number;
            break;
        }
        case SnippetOutcome::Fault:
            slice.problems.add({record.line, {}, fault});
            break;
        case SnippetOutcome::NotUtf8:
            return notUtf8(record.line);
        }
    }
    const auto put = [&slice](qsizetype row, const StoredText &text) {
        SourceSnippet &snippet = slice.rows[size_t(row)].snippet;
        snippet.stored = text.bytes;
        snippet.storedHash = text.hash;
    };
    if (const std::optional<int> line = pending.make(storage, threads, put))
        return notUtf8(*line);
    slice.readFailed = readFailed();
    if (header) {
        slice.empty = true;
        slice.fatal = QStringLiteral("文件是空的，没有表头");
    }
}

// Where the slices of CSV bytes read on several threads start: at the start
// of a line outside quotes (an even number of quotes before it), which in
// a file without faults is the start of a record. A file with faults may
// make a slice start inside a record; the slice is then read again from
// where the slice before it ended.
std::vector<qsizetype> csvSliceStarts(QByteArrayView bytes, int slices)
{
    std::vector<qsizetype> nominal;
    for (int k = 0; k < slices; ++k)
        nominal.push_back(bytes.size() * k / slices);
    // The quotes before each nominal start, counted on the threads.
    std::vector<qsizetype> quotes(size_t(slices), 0);
    forEachOnWorkers(slices, [&](qsizetype k) {
        const qsizetype end = k + 1 < slices ? nominal[size_t(k + 1)] : bytes.size();
        quotes[size_t(k)] = countQuotes(bytes.sliced(nominal[size_t(k)], end - nominal[size_t(k)]));
    });
    std::vector<qsizetype> starts{0};
    qsizetype before = 0; // quotes before nominal[k]
    for (int k = 1; k < slices; ++k) {
        before += quotes[size_t(k - 1)];
        // From the nominal start on, or when the slice before starts behind
        // it (after a long quoted field), from there: outside quotes.
        bool inside = before % 2 != 0;
        qsizetype at = nominal[size_t(k)];
        if (starts.back() > at) {
            at = starts.back();
            inside = false;
        }
        for (; at < bytes.size(); ++at) {
            const char c = bytes[at];
            if (c == '"')
                inside = !inside;
            else if (c == '\n' && !inside)
                break;
        }
        // No line end outside quotes is left: the last slice goes to the end.
        if (at + 1 >= bytes.size())
            break;
        starts.push_back(at + 1);
    }
    return starts;
}

// Gathers the rows of a slice into the gatherer and its problems into the
// source, its lines counted on from `lineBefore` (the lines before it).
void gatherSlice(CsvSlice &slice, int lineBefore, Gatherer &gatherer, ImportSource &source)
{
    for (ImportProblem &problem : slice.problems.listed) {
        problem.line += lineBefore;
        source.problems.add(std::move(problem));
    }
    source.problems.count += slice.problems.count - int(slice.problems.listed.size());
    for (CsvSlice::Row &row : slice.rows) {
        row.snippet.line += lineBefore;
        const int category = gatherer.category(std::as_const(slice.names)[row.name], row.snippet.line, {});
        if (!row.only)
            gatherer.add(category, std::move(row.snippet), row.order);
    }
}

} // namespace

ImportSource readCsvInSlices(QByteArrayView bytes, const QDir &baseDir, int slices)
{
    ImportSource source;
    source.storage = std::make_shared<ByteArena>();
    std::vector<qsizetype> starts = csvSliceStarts(bytes, qMax(1, slices));
    qsizetype count = qsizetype(starts.size());
    struct Read {
        CsvSlice slice;
        ByteArena storage;
        qsizetype from = 0, end = 0; // where it started and ended
        int lines = 0;               // the lines it went over
    };
    std::vector<Read> reads(static_cast<size_t>(count));
    const auto readSlice = [&](qsizetype k, qsizetype from, Threads threads) {
        Read &read = reads[size_t(k)];
        read = Read();
        read.from = from;
        const qsizetype stop = k + 1 < count ? starts[size_t(k + 1)] : bytes.size();
        CsvScanner scanner(bytes, from, stop);
        const auto next = [&scanner](CsvScanner::Record &record) { return scanner.next(record); };
        readCsvSlice(
            read.slice, k == 0, next, [] { return false; }, bytes, baseDir, read.storage, threads, stop - from);
        read.end = scanner.position();
        read.lines = scanner.line() - 1;
    };
    forEachOnWorkers(count, [&](qsizetype k) { readSlice(k, starts[size_t(k)], Threads::One); });
    // The first slice had no record (only blank lines): the header is in a
    // later one, so the file is read as one slice.
    if (count > 1 && reads[0].slice.empty) {
        starts = {0};
        count = 1;
        reads.resize(1);
        readSlice(0, 0, Threads::Several);
    }
    int lineBefore = 0;
    std::vector<int> linesBefore(static_cast<size_t>(count));
    for (qsizetype k = 0; k < count; ++k) {
        // A slice that did not start where the one before it ended is read
        // again from there.
        if (k > 0 && reads[size_t(k)].from != reads[size_t(k - 1)].end)
            readSlice(k, reads[size_t(k - 1)].end, Threads::Several);
        Read &read = reads[size_t(k)];
        if (!read.slice.fatal.isEmpty() || read.slice.notUtf8) {
            if (read.slice.notUtf8)
                source.fatal =
                    QStringLiteral("第 %1 行：不是有效的 UTF-8 文本，整个文件未导入（请以 UTF-8 编码保存后再导入）")
                        .arg(*read.slice.notUtf8 + lineBefore);
            else
                source.fatal = read.slice.fatal;
            source.categories.clear();
            source.problems = {};
            source.storage.reset();
            return source;
        }
        for (ImportProblem &problem : read.slice.problems.listed) {
            problem.line += lineBefore;
            source.problems.add(std::move(problem));
        }
        source.problems.count += read.slice.problems.count - int(read.slice.problems.listed.size());
        source.storage->adopt(std::move(read.storage));
        linesBefore[size_t(k)] = lineBefore;
        lineBefore += read.lines;
    }
    // The categories in the order their names first come, then the place
    // of each snippet in its category, in the order of the file; then the
    // snippets are put there on a few threads.
    Gatherer gatherer;
    std::vector<std::vector<int>> categoryOf(static_cast<size_t>(count));    // per slice, per name
    std::vector<std::vector<qsizetype>> placeOf(static_cast<size_t>(count)); // per slice, per row
    std::vector<qsizetype> filled;                                           // per category
    for (qsizetype k = 0; k < count; ++k) {
        const CsvSlice &slice = reads[size_t(k)].slice;
        std::vector<int> &categories = categoryOf[size_t(k)];
        for (qsizetype n = 0; n < slice.names.size(); ++n) {
            const int line = slice.nameLines[size_t(n)] + linesBefore[size_t(k)];
            categories.push_back(gatherer.category(std::as_const(slice.names)[n], line, {}));
            if (filled.size() <= size_t(categories.back()))
                filled.resize(size_t(categories.back()) + 1, 0);
        }
        std::vector<qsizetype> &places = placeOf[size_t(k)];
        places.reserve(slice.rows.size());
        for (const CsvSlice::Row &row : slice.rows)
            places.push_back(row.only ? -1 : filled[size_t(categories[size_t(row.name)])]++);
    }
    std::vector<Gatherer::Room> rooms;
    for (size_t c = 0; c < filled.size(); ++c)
        gatherer.grow(int(c), filled[c]);
    for (size_t c = 0; c < filled.size(); ++c)
        rooms.push_back(gatherer.room(int(c)));
    forEachOnWorkers(count, [&](qsizetype k) {
        CsvSlice &slice = reads[size_t(k)].slice;
        const std::vector<int> &categories = categoryOf[size_t(k)];
        const std::vector<qsizetype> &places = placeOf[size_t(k)];
        for (size_t r = 0; r < slice.rows.size(); ++r) {
            if (places[r] < 0)
                continue;
            CsvSlice::Row &row = slice.rows[r];
            const Gatherer::Room &room = rooms[size_t(categories[size_t(row.name)])];
            row.snippet.line += linesBefore[size_t(k)];
            room.snippets[places[r]] = std::move(row.snippet);
            room.order[places[r]] = row.order;
        }
    });
    source.categories = gatherer.take();
    return source;
}

ImportSource readCsv(const QString &path)
{
    ImportSource source;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        source.fatal = QStringLiteral("无法读取 %1：%2").arg(path, file.errorString());
        return source;
    }
    const auto readFailed = [&] {
        source = ImportSource();
        source.fatal = QStringLiteral("读取 %1 时出错：%2").arg(path, file.errorString());
        return source;
    };
    const QDir baseDir = QFileInfo(path).absoluteDir();
    // A file of the usual size is read whole, its fields views into its
    // bytes; a larger one (it may have grown since its size was looked at)
    // as a stream.
    if (file.size() <= kMaxCsvInMemoryBytes) {
        const std::optional<QByteArray> bytes = readWhole(file, kMaxCsvInMemoryBytes);
        if (file.error() != QFileDevice::NoError)
            return readFailed();
        // A slice for each megabyte, a few for each thread at most; a small
        // file is read in one.
        constexpr qsizetype kBytesPerSlice = 1 << 20;
        if (bytes)
            return readCsvInSlices(
                *bytes, baseDir, int(qBound<qsizetype>(1, bytes->size() / kBytesPerSlice, qsizetype(kMaxWorkers) * 4)));
        if (!file.seek(0))
            return readFailed();
    }
    CsvReader reader(&file);
    CsvReader::Record read;
    const auto next = [&reader, &read](CsvScanner::Record &record) {
        if (!reader.next(read))
            return false;
        record.line = read.line;
        record.fault = read.fault;
        record.fields.clear();
        for (const QByteArray &field : std::as_const(read.fields))
            record.fields.append(field);
        return true;
    };
    source.storage = std::make_shared<ByteArena>();
    CsvSlice slice;
    readCsvSlice(
        slice, true, next, [&reader] { return reader.readFailed(); }, {}, baseDir, *source.storage, Threads::Several,
        file.size());
    if (slice.notUtf8) {
        source.fatal = QStringLiteral("第 %1 行：不是有效的 UTF-8 文本，整个文件未导入（请以 UTF-8 编码保存后再导入）")
                           .arg(*slice.notUtf8);
        return source;
    }
    if (slice.readFailed)
        return readFailed();
    if (!slice.fatal.isEmpty()) {
        source.fatal = slice.fatal;
        return source;
    }
    Gatherer gatherer;
    gatherSlice(slice, 0, gatherer, source);
    source.categories = gatherer.take();
    return source;
}

} // namespace exchange
