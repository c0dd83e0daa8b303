#include "exchange/importsource.h"

#include "exchange/csv.h"
#include "exchange/csvscan.h"
#include "exchange/exporter.h"
#include "exchange/jsonlibrary.h"
#include "exchange/jsonparts.h"
#include "exchange/storedtexts.h"
#include "exchange/utf8text.h"
#include "exchange/workers.h"
#include "store/datadir.h"
#include "store/gbk.h"
#include "store/profilefile.h"
#include "store/settings.h"
#include "store/snippets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>

#include <algorithm>
#include <charconv>
#include <functional>
#include <numeric>
#include <optional>

namespace exchange {

QString SourceSnippet::where(const QString &name) const
{
    if (position == 0)
        return QString();
    return QStringLiteral("第 %1 个分类「%2」第 %3 条").arg(fileCategory).arg(name).arg(position);
}

QString ImportProblem::text() const
{
    if (line > 0)
        return QStringLiteral("第 %1 行：%2").arg(line).arg(message);
    return where + QStringLiteral("：") + message;
}

void ImportProblems::add(ImportProblem problem)
{
    ++count;
    if (listed.size() < kMaxListedProblems)
        listed.append(std::move(problem));
}

QStringList ImportProblems::lines() const
{
    QStringList out;
    for (const ImportProblem &problem : listed)
        out.append(problem.text());
    if (count > listed.size())
        out.append(QStringLiteral("……另有 %1 处问题未列出").arg(count - listed.size()));
    return out;
}

namespace {

// Gathers snippets under their category names, in the order names first
// appear; `order` sorts the snippets of a category (CSV: their number).
class Gatherer
{
public:
    // The index of the category of that name, made when it is new; rows of
    // one category mostly come one after another, so the last one is tried
    // first.
    int category(const QString &name, int line, const QString &where)
    {
        if (m_last >= 0) {
            const QString &last = m_categories[m_last].category.name;
            if ((last.constData() == name.constData() && last.size() == name.size()) || last == name)
                return m_last;
        }
        auto it = m_index.constFind(name);
        if (it == m_index.constEnd()) {
            it = m_index.insert(name, static_cast<int>(m_categories.size()));
            m_categories.append({SourceCategory{name, {}, line, where}, {}});
        }
        m_last = *it;
        return m_last;
    }
    SourceCategory &at(int index) { return m_categories[index].category; }
    // Makes room for `more` snippets at the end of a category, to be put
    // there through place() (on several threads at once, each for snippets
    // of its own) once every category has its room.
    void grow(int index, qsizetype more)
    {
        Entry &entry = m_categories[index];
        entry.category.snippets.resize(entry.category.snippets.size() + more);
        entry.order.resize(entry.category.snippets.size());
    }
    // Where the snippets of a category and their order are, for place().
    struct Room {
        SourceSnippet *snippets = nullptr;
        qint64 *order = nullptr;
    };
    Room room(int index)
    {
        Entry &entry = m_categories[index];
        return {entry.category.snippets.data(), entry.order.data()};
    }
    // Adds a snippet to a category; returns its index there until take().
    qsizetype add(int index, SourceSnippet snippet, qint64 order)
    {
        Entry &entry = m_categories[index];
        entry.category.snippets.append(std::move(snippet));
        entry.order.append(order);
        return entry.category.snippets.size() - 1;
    }
    QList<SourceCategory> take()
    {
        QList<SourceCategory> out;
        for (Entry &entry : m_categories) {
            if (!std::is_sorted(entry.order.begin(), entry.order.end())) {
                QList<int> positions(entry.order.size());
                std::iota(positions.begin(), positions.end(), 0);
                std::stable_sort(positions.begin(), positions.end(),
                                 [&](int a, int b) { return entry.order[a] < entry.order[b]; });
                QList<SourceSnippet> sorted;
                for (int p : positions)
                    sorted.append(entry.category.snippets[p]);
                entry.category.snippets = std::move(sorted);
            }
            out.append(std::move(entry.category));
        }
        return out;
    }

private:
    struct Entry {
        SourceCategory category;
        QList<qint64> order;
    };

    QHash<QString, int> m_index;
    QList<Entry> m_categories;
    int m_last = -1; // the category used last
};

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Checks a category name; the message of what is wrong, or empty.
QString nameFault(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("分类名为空");
    if (hasLineBreak(name))
        return QStringLiteral("分类名中有换行");
    return QString();
}

// How adding a snippet of the file ended.
enum class SnippetOutcome {
    Added,
    Fault,   // the snippet is bad; the message says why
    NotUtf8, // its content is no valid UTF-8
};

// The texts of a file's snippets, made into their stored form together
// once the file (or a part of it) is read: a text's bytes are kept as they
// are when they stay valid that long (in the file's bytes read whole), else
// copied. Each text comes with a tag that tells its snippet.
class PendingTexts
{
public:
    // When texts are made: all together in make(), those in bytes `lasting`
    // (none when empty) kept as they are and the others copied, or at once
    // as they are added (on one thread, while the bytes are at hand).
    enum class When { Together, AtOnce };
    explicit PendingTexts(QByteArrayView lasting, When when = When::Together)
        : m_lasting(lasting), m_atOnce(when == When::AtOnce)
    {
    }

    // Room for texts of about `bytes` bytes made at once.
    void reserve(qsizetype bytes) { m_made.reserve(bytes + bytes / 8); }

    void add(QByteArrayView text, qsizetype tag, int line)
    {
        if (m_atOnce) {
            if (m_invalidLine)
                return;
            const qsizetype start = m_made.size();
            if (!m_utf8.appendStoredForm(text, m_made)) {
                m_invalidLine = line;
                return;
            }
            m_ends.push_back(m_made.size());
            m_hashes.push_back(storedTextHash(QByteArrayView(m_made).sliced(start)));
            m_tags.push_back({tag, line});
            return;
        }
        const bool lasts = !m_lasting.isEmpty() && text.data() >= m_lasting.data() &&
                           text.data() + text.size() <= m_lasting.data() + m_lasting.size();
        m_texts.push_back(lasts ? text : m_copies.keep(text));
        m_tags.push_back({tag, line});
    }
    // The line of the first text added that is no valid UTF-8; nothing
    // when all are.
    std::optional<int> firstInvalid()
    {
        if (m_atOnce)
            return m_invalidLine;
        Utf8Text utf8;
        for (size_t i = 0; i < m_texts.size(); ++i)
            if (!utf8.isValid(m_texts[i]))
                return m_tags[i].line;
        return std::nullopt;
    }
    // Makes every text's stored form into storage and hands it to
    // put(tag, text); the line of the first text that is no valid UTF-8
    // when there is one (then nothing is handed on).
    template <typename Put> std::optional<int> make(ByteArena &storage, Threads threads, const Put &put)
    {
        if (m_atOnce) {
            if (m_invalidLine)
                return m_invalidLine;
            const char *data = m_made.constData();
            storage.adopt(std::move(m_made));
            qsizetype from = 0;
            for (size_t i = 0; i < m_tags.size(); ++i) {
                put(m_tags[i].tag, StoredText{QByteArrayView(data + from, m_ends[i] - from), m_hashes[i]});
                from = m_ends[i];
            }
            return std::nullopt;
        }
        std::vector<StoredText> stored;
        const qsizetype failed = makeStoredTexts(m_texts, stored, storage, threads);
        if (failed >= 0)
            return m_tags[size_t(failed)].line;
        for (size_t i = 0; i < m_texts.size(); ++i)
            put(m_tags[i].tag, stored[i]);
        return std::nullopt;
    }

private:
    struct Tag {
        qsizetype tag = 0;
        int line = 0;
    };
    QByteArrayView m_lasting;
    const bool m_atOnce;
    std::vector<Tag> m_tags;
    // Made together: the texts, some copied.
    ByteArena m_copies;
    std::vector<QByteArrayView> m_texts;
    // Made at once: their stored forms one after another, where each ends
    // and its hash, and the line of the first that is no UTF-8.
    Utf8Text m_utf8;
    QByteArray m_made;
    std::vector<qsizetype> m_ends;
    std::vector<size_t> m_hashes;
    std::optional<int> m_invalidLine;
};

// Makes the snippets of the file's rows: checks kind and content and fills
// in the snippet, a relative picture path taken from baseDir. A text's
// UTF-8 is checked when its stored form is made.
class SnippetMaker
{
public:
    explicit SnippetMaker(const QDir &baseDir) : m_baseDir(baseDir) {}

    // Fills in the snippet unless it is bad.
    SnippetOutcome make(const QString &kindText, QByteArrayView content, SourceSnippet &snippet, QString &fault)
    {
        // The kind is mostly the word the readers share.
        const std::optional<SnippetKind> kind = kindText.isSharedWith(m_textWord)      ? SnippetKind::Text
                                                : kindText.isSharedWith(m_pictureWord) ? SnippetKind::Picture
                                                                                       : kindFromName(kindText);
        if (!kind)
            return faultOf(content, QStringLiteral("未知类型「%1」（应为 text 或 picture）").arg(kindText), fault);
        if (content.isEmpty())
            return faultOf(content, QStringLiteral("内容为空"), fault);
        snippet.kind = *kind;
        if (*kind == SnippetKind::Text) {
            // Line breaks don't touch the prefix: the stored form starts alike.
            // The first byte tells for nearly every text.
            if (content.size() >= m_picturePrefix.size() && content.front() == m_picturePrefix.front() &&
                content.startsWith(m_picturePrefix))
                return faultOf(content, QStringLiteral("文字内容以「%1」开头，会被当作图片").arg(store::kPicturePrefix),
                               fault);
            return SnippetOutcome::Added;
        }
        QString path;
        if (!m_utf8.decode(content, path))
            return SnippetOutcome::NotUtf8;
        if (hasLineBreak(path)) {
            fault = QStringLiteral("图片路径中有换行");
            return SnippetOutcome::Fault;
        }
        snippet.content = QDir::cleanPath(m_baseDir.absoluteFilePath(path));
        return SnippetOutcome::Added;
    }

    // Whether a content is valid UTF-8.
    bool isValid(QByteArrayView content) { return m_utf8.isValid(content); }

private:
    // A fault of a snippet whose content is valid UTF-8: a content that
    // isn't makes the whole file fail instead.
    SnippetOutcome faultOf(QByteArrayView content, const QString &message, QString &fault)
    {
        if (!m_utf8.isValid(content))
            return SnippetOutcome::NotUtf8;
        fault = message;
        return SnippetOutcome::Fault;
    }

    QDir m_baseDir;
    Utf8Text m_utf8;
    const QByteArray m_picturePrefix = store::kPicturePrefix.toUtf8();
    const QString m_textWord = sharedKindName(SnippetKind::Text);
    const QString m_pictureWord = sharedKindName(SnippetKind::Picture);
};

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

// Reads the open file whole when it has at most `limit` bytes: the bytes,
// or nothing when it has more (it may have grown since its size was looked
// at) or could not be read (file.error() tells). Read into room of its
// size, not of the limit: room that is never used costs nothing, but room
// first touched while reading does.
std::optional<QByteArray> readWhole(QFile &file, qint64 limit)
{
    const qint64 size = file.size();
    if (size > limit)
        return std::nullopt;
    // One byte more than expected tells a file that grew.
    QByteArray bytes(qsizetype(size) + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < bytes.size()) {
        const qint64 n = file.read(bytes.data() + got, bytes.size() - got);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += n;
    }
    if (got > size) {
        // Grown: the rest up to the limit, read in one go as before.
        const QByteArray rest = file.read(limit + 1 - got);
        if (file.error() != QFileDevice::NoError || got + rest.size() > limit)
            return std::nullopt;
        bytes.truncate(got);
        bytes += rest;
        return bytes;
    }
    bytes.truncate(got);
    return bytes;
}

// Hands on the next record of a CSV file; false at its end.
using NextCsvRecord = std::function<bool(CsvScanner::Record &record)>;

// What the rows of a part of a CSV file give, in the order of the file, with
// lines counted from the part's start: problems, and the categories and
// snippets to gather.
struct CsvPart {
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
    // refused, and the part read no further.
    std::optional<int> notUtf8;
    QString fatal; // a bad header or an empty file
    bool readFailed = false;
    bool empty = false; // the first part: whether it had no record
};

// Reads the rows of the CSV records that `next` hands on into part, until
// `next` has no more or readFailed() says that reading failed; the first
// part of a file starts with the header. The texts' stored forms are made
// into storage, on `threads`: a part read on a thread of its own makes
// them as it goes, in room for about partBytes. `lasting` are the bytes the
// records' fields are views into when they stay valid to the end.
void readCsvPart(CsvPart &part, bool first, const NextCsvRecord &next, const std::function<bool()> &readFailed,
                 QByteArrayView lasting, const QDir &baseDir, ByteArena &storage, Threads threads, qsizetype partBytes)
{
    CsvFieldText fieldText;
    PendingTexts pending(lasting, threads == Threads::One ? PendingTexts::When::AtOnce : PendingTexts::When::Together);
    if (threads == Threads::One)
        pending.reserve(partBytes);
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
    const auto notUtf8 = [&part, &pending](int line) { part.notUtf8 = pending.firstInvalid().value_or(line); };
    // The index of the name of the row in names: mostly the one before.
    const auto nameIndex = [&part, &name, &record] {
        if (part.names.isEmpty() || !part.names.constLast().isSharedWith(name)) {
            part.names.append(name);
            part.nameLines.push_back(record.line);
        }
        return int(part.names.size() - 1);
    };
    while (next(record)) {
        if (record.fault != CsvReader::Fault::None) {
            if (header) {
                part.fatal = QStringLiteral("第 %1 行（表头）：%2").arg(record.line).arg(faultMessage(record.fault));
                return;
            }
            part.problems.add({record.line, {}, faultMessage(record.fault)});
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
                part.fatal = QStringLiteral("第 %1 行：表头应为 %2").arg(record.line).arg(kCsvHeader.join(u','));
                return;
            }
            continue;
        }
        if (bytes.size() != kCsvHeader.size()) {
            part.problems.add(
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
            part.problems.add({record.line, {}, fault});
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
            CsvPart::Row &row = part.rows.emplace_back();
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
                pending.add(contentBytes, qsizetype(part.rows.size()), record.line);
            CsvPart::Row &row = part.rows.emplace_back();
            row.name = nameIndex();
            row.snippet = std::move(snippet);
            row.order = *number;
            break;
        }
        case SnippetOutcome::Fault:
            part.problems.add({record.line, {}, fault});
            break;
        case SnippetOutcome::NotUtf8:
            return notUtf8(record.line);
        }
    }
    const auto put = [&part](qsizetype row, const StoredText &text) {
        SourceSnippet &snippet = part.rows[size_t(row)].snippet;
        snippet.stored = text.bytes;
        snippet.storedHash = text.hash;
    };
    if (const std::optional<int> line = pending.make(storage, threads, put))
        return notUtf8(*line);
    part.readFailed = readFailed();
    if (header) {
        part.empty = true;
        part.fatal = QStringLiteral("文件是空的，没有表头");
    }
}

// Where the parts of CSV bytes read on several threads start: at the start
// of a line outside quotes (an even number of quotes before it), which in
// a file without faults is the start of a record. A file with faults may
// make a part start inside a record; the part is then read again from
// where the part before it ended.
std::vector<qsizetype> csvPartStarts(QByteArrayView bytes, int parts)
{
    std::vector<qsizetype> nominal;
    for (int k = 0; k < parts; ++k)
        nominal.push_back(bytes.size() * k / parts);
    // The quotes before each nominal start, counted on the threads.
    std::vector<qsizetype> quotes(size_t(parts), 0);
    forEachOnWorkers(parts, [&](qsizetype k) {
        const qsizetype end = k + 1 < parts ? nominal[size_t(k + 1)] : bytes.size();
        quotes[size_t(k)] = countQuotes(bytes.sliced(nominal[size_t(k)], end - nominal[size_t(k)]));
    });
    std::vector<qsizetype> starts{0};
    qsizetype before = 0; // quotes before nominal[k]
    for (int k = 1; k < parts; ++k) {
        before += quotes[size_t(k - 1)];
        bool inside = before % 2 != 0;
        qsizetype at = nominal[size_t(k)];
        for (; at < bytes.size(); ++at) {
            const char c = bytes[at];
            if (c == '"')
                inside = !inside;
            else if (c == '\n' && !inside)
                break;
        }
        // Past the line feed; a part that would start before the one before
        // it ended (a very long record) is left out.
        const qsizetype start = qMin(at + 1, bytes.size());
        if (start > starts.back())
            starts.push_back(start);
    }
    return starts;
}

// Gathers the rows of a part into the gatherer and its problems into the
// source, its lines counted on from `lineBefore` (the lines before it).
void gatherPart(CsvPart &part, int lineBefore, Gatherer &gatherer, ImportSource &source)
{
    for (ImportProblem &problem : part.problems.listed) {
        problem.line += lineBefore;
        source.problems.add(std::move(problem));
    }
    source.problems.count += part.problems.count - int(part.problems.listed.size());
    for (CsvPart::Row &row : part.rows) {
        row.snippet.line += lineBefore;
        const int category = gatherer.category(std::as_const(part.names)[row.name], row.snippet.line, {});
        if (!row.only)
            gatherer.add(category, std::move(row.snippet), row.order);
    }
}

} // namespace

ImportSource readCsvInParts(QByteArrayView bytes, const QDir &baseDir, int parts)
{
    ImportSource source;
    source.storage = std::make_shared<ByteArena>();
    std::vector<qsizetype> starts = csvPartStarts(bytes, qMax(1, parts));
    qsizetype count = qsizetype(starts.size());
    struct Read {
        CsvPart part;
        ByteArena storage;
        qsizetype from = 0, end = 0; // where it started and ended
        int lines = 0;               // the lines it went over
    };
    std::vector<Read> reads(static_cast<size_t>(count));
    const auto readPart = [&](qsizetype k, qsizetype from, Threads threads) {
        Read &read = reads[size_t(k)];
        read = Read();
        read.from = from;
        const qsizetype stop = k + 1 < count ? starts[size_t(k + 1)] : bytes.size();
        CsvScanner scanner(bytes, from, stop);
        const auto next = [&scanner](CsvScanner::Record &record) { return scanner.next(record); };
        readCsvPart(
            read.part, k == 0, next, [] { return false; }, bytes, baseDir, read.storage, threads, stop - from);
        read.end = scanner.position();
        read.lines = scanner.line() - 1;
    };
    forEachOnWorkers(count, [&](qsizetype k) { readPart(k, starts[size_t(k)], Threads::One); });
    // The first part had no record (only blank lines): the header is in a
    // later one, so the file is read as one part.
    if (count > 1 && reads[0].part.empty) {
        starts = {0};
        count = 1;
        reads.resize(1);
        readPart(0, 0, Threads::Several);
    }
    int lineBefore = 0;
    std::vector<int> linesBefore(static_cast<size_t>(count));
    for (qsizetype k = 0; k < count; ++k) {
        // A part that did not start where the one before it ended is read
        // again from there.
        if (k > 0 && reads[size_t(k)].from != reads[size_t(k - 1)].end)
            readPart(k, reads[size_t(k - 1)].end, Threads::Several);
        Read &read = reads[size_t(k)];
        if (!read.part.fatal.isEmpty() || read.part.notUtf8) {
            if (read.part.notUtf8)
                source.fatal =
                    QStringLiteral("第 %1 行：不是有效的 UTF-8 文本，整个文件未导入（请以 UTF-8 编码保存后再导入）")
                        .arg(*read.part.notUtf8 + lineBefore);
            else
                source.fatal = read.part.fatal;
            source.categories.clear();
            source.problems = {};
            source.storage.reset();
            return source;
        }
        for (ImportProblem &problem : read.part.problems.listed) {
            problem.line += lineBefore;
            source.problems.add(std::move(problem));
        }
        source.problems.count += read.part.problems.count - int(read.part.problems.listed.size());
        source.storage->adopt(std::move(read.storage));
        linesBefore[size_t(k)] = lineBefore;
        lineBefore += read.lines;
    }
    // The categories in the order their names first come, then the place
    // of each snippet in its category, in the order of the file; then the
    // snippets are put there on a few threads.
    Gatherer gatherer;
    std::vector<std::vector<int>> categoryOf(static_cast<size_t>(count));    // per part, per name
    std::vector<std::vector<qsizetype>> placeOf(static_cast<size_t>(count)); // per part, per row
    std::vector<qsizetype> filled;                                           // per category
    for (qsizetype k = 0; k < count; ++k) {
        const CsvPart &part = reads[size_t(k)].part;
        std::vector<int> &categories = categoryOf[size_t(k)];
        for (qsizetype n = 0; n < part.names.size(); ++n) {
            const int line = part.nameLines[size_t(n)] + linesBefore[size_t(k)];
            categories.push_back(gatherer.category(std::as_const(part.names)[n], line, {}));
            if (filled.size() <= size_t(categories.back()))
                filled.resize(size_t(categories.back()) + 1, 0);
        }
        std::vector<qsizetype> &places = placeOf[size_t(k)];
        places.reserve(part.rows.size());
        for (const CsvPart::Row &row : part.rows)
            places.push_back(row.only ? -1 : filled[size_t(categories[size_t(row.name)])]++);
    }
    std::vector<Gatherer::Room> rooms;
    for (size_t c = 0; c < filled.size(); ++c)
        gatherer.grow(int(c), filled[c]);
    for (size_t c = 0; c < filled.size(); ++c)
        rooms.push_back(gatherer.room(int(c)));
    forEachOnWorkers(count, [&](qsizetype k) {
        CsvPart &part = reads[size_t(k)].part;
        const std::vector<int> &categories = categoryOf[size_t(k)];
        const std::vector<qsizetype> &places = placeOf[size_t(k)];
        for (size_t r = 0; r < part.rows.size(); ++r) {
            if (places[r] < 0)
                continue;
            CsvPart::Row &row = part.rows[r];
            const Gatherer::Room &room = rooms[size_t(categories[size_t(row.name)])];
            row.snippet.line += linesBefore[size_t(k)];
            room.snippets[places[r]] = std::move(row.snippet);
            room.order[places[r]] = row.order;
        }
    });
    source.categories = gatherer.take();
    return source;
}

namespace {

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
        // A part for each megabyte, a few for each thread at most; a small
        // file is read in one.
        constexpr qsizetype kBytesPerPart = 1 << 20;
        if (bytes)
            return readCsvInParts(*bytes, baseDir,
                                  int(qBound<qsizetype>(1, bytes->size() / kBytesPerPart, qsizetype(kMaxWorkers) * 2)));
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
    CsvPart part;
    readCsvPart(
        part, true, next, [&reader] { return reader.readFailed(); }, {}, baseDir, *source.storage, Threads::Several,
        file.size());
    if (part.notUtf8) {
        source.fatal = QStringLiteral("第 %1 行：不是有效的 UTF-8 文本，整个文件未导入（请以 UTF-8 编码保存后再导入）")
                           .arg(*part.notUtf8);
        return source;
    }
    if (part.readFailed)
        return readFailed();
    if (!part.fatal.isEmpty()) {
        source.fatal = part.fatal;
        return source;
    }
    Gatherer gatherer;
    gatherPart(part, 0, gatherer, source);
    source.categories = gatherer.take();
    return source;
}

// Gathers the categories and snippets of a JSON file as they are read: a
// category with a bad name is listed as a problem and its snippets are left
// out (their contents still checked as UTF-8).
class JsonGatherer : public JsonLibrarySink
{
public:
    JsonGatherer(const QString &path, ImportSource &source, PendingTexts &pending)
        : m_maker(QFileInfo(path).absoluteDir()), m_pending(pending), m_source(source)
    {
    }

    bool category(const QString &name) override
    {
        ++m_category;
        m_position = 0;
        m_name = name;
        m_where = QStringLiteral("第 %1 个分类").arg(m_category);
        const QString fault = nameFault(name);
        m_leftOut = !fault.isEmpty();
        if (m_leftOut)
            m_source.problems.add({0, m_where, fault});
        else
            m_gatherer.category(name, 0, m_where);
        return true;
    }
    bool snippet(const QString &kind, QByteArrayView content) override
    {
        ++m_position;
        if (m_leftOut) {
            return m_maker.isValid(content);
        }
        SourceSnippet snippet;
        snippet.fileCategory = m_category;
        snippet.position = m_position;
        QString fault;
        switch (m_maker.make(kind, content, snippet, fault)) {
        case SnippetOutcome::Added: {
            const bool text = snippet.kind == SnippetKind::Text;
            const int category = m_gatherer.category(m_name, 0, m_where);
            const qsizetype index = m_gatherer.add(category, std::move(snippet), 0);
            if (text)
                m_pending.add(content, qsizetype(category) << 32 | index, 0);
            return true;
        }
        case SnippetOutcome::NotUtf8:
            return false;
        case SnippetOutcome::Fault:
            m_source.problems.add({0, snippet.where(m_name), fault});
            return true;
        }
        return true;
    }
    // The categories gathered, into the source, their texts made; false
    // when a text is no valid UTF-8.
    bool finish()
    {
        const auto put = [this](qsizetype tag, const StoredText &text) {
            SourceSnippet &snippet = m_gatherer.at(int(tag >> 32)).snippets[tag & 0xFFFFFFFF];
            snippet.stored = text.bytes;
            snippet.storedHash = text.hash;
        };
        if (m_pending.make(*m_source.storage, Threads::Several, put))
            return false;
        m_source.categories = m_gatherer.take();
        return true;
    }

private:
    SnippetMaker m_maker;
    PendingTexts &m_pending;
    Gatherer m_gatherer;
    ImportSource &m_source;
    int m_category = 0; // the category read last, from 1
    int m_position = 0; // the snippet read last in it, from 1
    QString m_name, m_where;
    bool m_leftOut = false; // whether its snippets are left out
};

// Reads an exported JSON file in the export's layout in parts on a few
// threads (jsonparts.h), as the quick reader and JsonGatherer read it.
// Nothing when it is not in that layout or a content is no UTF-8 (the
// caller then reads it the way that tells what is wrong).
std::optional<ImportSource> readJsonInParts(QByteArrayView bytes, const QDir &baseDir)
{
    // A category of a part, or a snippet and what it came to.
    struct Row {
        bool category = false;
        QString name; // a category's
        SnippetOutcome outcome = SnippetOutcome::Added;
        SourceSnippet snippet;
        QString fault;
    };
    // About the bytes of a snippet's line, to make room for a part's rows.
    constexpr qsizetype kBytesPerSnippet = 128;
    // Makes the snippets of one part as they are read, each text's stored
    // form at once.
    class PartSink : public JsonLibrarySink
    {
    public:
        PartSink(const QDir &baseDir, qsizetype bytes) : m_maker(baseDir), m_pending({}, PendingTexts::When::AtOnce)
        {
            m_pending.reserve(bytes);
            rows.reserve(size_t(bytes / kBytesPerSnippet));
        }
        bool category(const QString &name) override
        {
            Row &row = rows.emplace_back();
            row.category = true;
            row.name = name;
            return true;
        }
        bool snippet(const QString &kind, QByteArrayView content) override
        {
            Row &row = rows.emplace_back();
            row.outcome = m_maker.make(kind, content, row.snippet, row.fault);
            if (row.outcome == SnippetOutcome::Added && row.snippet.kind == SnippetKind::Text)
                m_pending.add(content, qsizetype(rows.size() - 1), 0);
            // A content that is no UTF-8 sends the file the way that tells
            // what is wrong.
            return row.outcome != SnippetOutcome::NotUtf8 && !m_pending.firstInvalid();
        }
        // Puts the stored forms of the texts into their snippets.
        void finish()
        {
            const auto put = [this](qsizetype row, const StoredText &text) {
                rows[size_t(row)].snippet.stored = text.bytes;
                rows[size_t(row)].snippet.storedHash = text.hash;
            };
            m_pending.make(storage, Threads::One, put);
        }

        std::vector<Row> rows;
        ByteArena storage;

    private:
        SnippetMaker m_maker;
        PendingTexts m_pending;
    };
    const int wanted = jsonPartsFor(bytes.size());
    std::vector<std::unique_ptr<PartSink>> sinks;
    for (int k = 0; k < wanted; ++k)
        sinks.push_back(std::make_unique<PartSink>(baseDir, bytes.size() / wanted));
    if (!readJsonParts(bytes, wanted, [&sinks](qsizetype k) -> JsonLibrarySink & { return *sinks[size_t(k)]; }))
        return std::nullopt;
    forEachOnWorkers(qsizetype(sinks.size()), [&sinks](qsizetype k) { sinks[size_t(k)]->finish(); });
    ImportSource source;
    source.storage = std::make_shared<ByteArena>();
    // The categories and each snippet's place in its category, in the
    // order of the file; then the snippets are put there on a few threads.
    Gatherer gatherer;
    struct Place {
        int category = -1; // in the gatherer; -1: the snippet is not gathered
        int fileCategory = 0, position = 0;
        qsizetype at = 0;
    };
    std::vector<std::vector<Place>> places(sinks.size()); // per part, per row
    std::vector<qsizetype> filled;                        // per category
    int category = 0, position = 0;                       // the category read last, from 1, and its snippet
    int gathered = -1;                                    // its index in the gatherer
    bool leftOut = false;                                 // whether its snippets are left out
    QString name;
    for (size_t k = 0; k < sinks.size(); ++k) {
        std::vector<Row> &rows = sinks[k]->rows;
        std::vector<Place> &partPlaces = places[k];
        partPlaces.resize(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            Row &row = rows[i];
            if (row.category) {
                ++category;
                position = 0;
                name = row.name;
                const QString where = QStringLiteral("第 %1 个分类").arg(category);
                const QString fault = nameFault(name);
                leftOut = !fault.isEmpty();
                if (leftOut) {
                    source.problems.add({0, where, fault});
                } else {
                    gathered = gatherer.category(name, 0, where);
                    if (filled.size() <= size_t(gathered))
                        filled.resize(size_t(gathered) + 1, 0);
                }
                continue;
            }
            ++position;
            if (leftOut)
                continue;
            if (row.outcome == SnippetOutcome::Fault) {
                row.snippet.fileCategory = category;
                row.snippet.position = position;
                source.problems.add({0, row.snippet.where(name), row.fault});
                continue;
            }
            partPlaces[i] = {gathered, category, position, filled[size_t(gathered)]++};
        }
        source.storage->adopt(std::move(sinks[k]->storage));
    }
    std::vector<Gatherer::Room> rooms;
    for (size_t c = 0; c < filled.size(); ++c)
        gatherer.grow(int(c), filled[c]);
    for (size_t c = 0; c < filled.size(); ++c)
        rooms.push_back(gatherer.room(int(c)));
    forEachOnWorkers(qsizetype(sinks.size()), [&](qsizetype k) {
        std::vector<Row> &rows = sinks[size_t(k)]->rows;
        const std::vector<Place> &partPlaces = places[size_t(k)];
        for (size_t i = 0; i < rows.size(); ++i) {
            const Place &place = partPlaces[i];
            if (place.category < 0)
                continue;
            SourceSnippet &snippet = rooms[size_t(place.category)].snippets[place.at];
            snippet = std::move(rows[i].snippet);
            snippet.fileCategory = place.fileCategory;
            snippet.position = place.position;
        }
    });
    source.categories = gatherer.take();
    return source;
}

ImportSource readJson(const QString &path)
{
    ImportSource source;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        source.fatal = QStringLiteral("无法读取 %1：%2").arg(path, file.errorString());
        return source;
    }
    const auto tooLarge = [&source](qint64 size) {
        source.fatal = QStringLiteral("文件过大（%1 MB）：JSON 文件最大 %2 MB，更大的库请用 CSV 导入")
                           .arg(size >> 20)
                           .arg(kMaxJsonBytes >> 20);
        return source;
    };
    if (file.size() > kMaxJsonBytes)
        return tooLarge(file.size());
    // Read whole, not mapped: a mapped file that another program shortens
    // while it is read would end the whole program.
    const std::optional<QByteArray> read = readWhole(file, kMaxJsonBytes);
    if (file.error() != QFileDevice::NoError) {
        source.fatal = QStringLiteral("读取 %1 时出错：%2").arg(path, file.errorString());
        return source;
    }
    if (!read)
        return tooLarge(kMaxJsonBytes + 1);
    const QByteArray &bytes = *read;
    if (std::optional<ImportSource> inParts = readJsonInParts(bytes, QFileInfo(path).absoluteDir()))
        return std::move(*inParts);
    // The quick reader leaves the contents' UTF-8 to the texts made of
    // them: a content that is none sends the file to QJsonDocument, which
    // tells what is wrong.
    {
        source.storage = std::make_shared<ByteArena>();
        PendingTexts pending(bytes);
        JsonGatherer gatherer(path, source, pending);
        if (readQuickJson(QByteArrayView(bytes), gatherer, ContentCheck::ByCaller) == QuickRead::Read &&
            gatherer.finish())
            return source;
    }
    source = ImportSource();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        const int line = static_cast<int>(bytes.left(error.offset).count('\n')) + 1;
        source.fatal =
            QStringLiteral("第 %1 行：JSON 格式错误（%2），整个文件未导入").arg(line).arg(error.errorString());
        return source;
    }
    const std::optional<QList<JsonCategory>> categories = jsonCategories(doc);
    if (!categories) {
        source.fatal = QStringLiteral("不是导出的库文件：缺少 categories 列表");
        return source;
    }
    source.storage = std::make_shared<ByteArena>();
    PendingTexts pending({});
    JsonGatherer gatherer(path, source, pending);
    const auto notUtf8 = [&source] {
        source = ImportSource();
        source.fatal = QStringLiteral("不是有效的 UTF-8 文本，整个文件未导入");
        return source;
    };
    for (const JsonCategory &category : *categories) {
        gatherer.category(category.name);
        for (const JsonSnippet &snippet : category.snippets) {
            // Contents of a parsed document are UTF-8 made from text: never bad.
            if (!gatherer.snippet(snippet.kind, snippet.content))
                return notUtf8();
        }
    }
    if (!gatherer.finish())
        return notUtf8();
    return source;
}

ImportSource readProfilePair(const QString &dir)
{
    ImportSource source;
    const QString kjPath = store::libraryPath(dir);
    const QString setPath = store::settingsPath(dir);
    if (!QFileInfo::exists(kjPath) && !QFileInfo::exists(setPath)) {
        source.fatal = QStringLiteral("%1 中没有 kj.ini 或 set.ini").arg(dir);
        return source;
    }
    for (const QString &file : {kjPath, setPath}) {
        const store::LoadedProfile loaded = store::loadProfile(file);
        if (!loaded.readable) {
            source.fatal = QStringLiteral("无法读取 %1：%2").arg(file, loaded.error);
            return source;
        }
    }
    const store::LoadedProfile library = store::loadProfile(kjPath);
    const QList<Category> categories = readLibrary(kjPath, setPath);
    source.storage = std::make_shared<ByteArena>();
    Gatherer gatherer;
    for (qsizetype c = 0; c < categories.size(); ++c) {
        const Category &category = categories[c];
        const QString where = QStringLiteral("set.ini 第 %1 个分类").arg(c + 1);
        const int index = gatherer.category(category.name, 0, where);
        const int section = library.doc->findSection(store::ProfileName(QString::number(c + 1)));
        // The category's texts in their stored form, one after another:
        // (snippet, end) for each.
        QByteArray stored;
        std::vector<std::pair<qsizetype, qsizetype>> ends;
        for (qsizetype k = 0; k < category.snippets.size(); ++k) {
            const Snippet &snippet = category.snippets[k];
            SourceSnippet item;
            item.kind = snippet.kind;
            if (snippet.kind == SnippetKind::Picture) {
                item.content = store::resolvePicturePath(dir, snippet.content);
                // Only a picture can fail later on; its line is looked up.
                item.line = library.doc->findEntry(section, store::ProfileName(QString::number(k + 1))) + 1;
            } else {
                store::appendGbk(stored, store::toStoredForm(snippet.content));
            }
            const qsizetype at = gatherer.add(index, std::move(item), 0);
            if (snippet.kind == SnippetKind::Text)
                ends.emplace_back(at, stored.size());
        }
        const char *data = stored.constData();
        source.storage->adopt(std::move(stored));
        qsizetype from = 0;
        for (const auto &[at, end] : ends) {
            SourceSnippet &item = gatherer.at(index).snippets[at];
            item.stored = QByteArrayView(data + from, end - from);
            item.storedHash = storedTextHash(item.stored);
            from = end;
        }
    }
    source.categories = gatherer.take();
    return source;
}

} // namespace

ImportSource readImportSource(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return readProfilePair(info.absoluteFilePath());
    if (!info.exists()) {
        ImportSource missing;
        missing.fatal = QStringLiteral("文件不存在：%1").arg(path);
        return missing;
    }
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return readCsv(path);
    if (suffix == QLatin1String("json"))
        return readJson(path);
    const QString name = info.fileName().toLower();
    if (name == store::kLibraryFile || name == store::kSettingsFile)
        return readProfilePair(info.absolutePath());
    ImportSource unknown;
    unknown.fatal = QStringLiteral("不认识的文件类型：%1（可导入 .csv、.json 文件，或 kj.ini 与 set.ini 所在的文件夹）")
                        .arg(info.fileName());
    return unknown;
}

} // namespace exchange
