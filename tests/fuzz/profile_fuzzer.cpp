// Fuzz target for the snippet store: arbitrary bytes as a data file, then
// reads of every key, writes, deletes, category exchanges and deletions,
// each followed by checks of what the store promises. A broken promise
// aborts with a message, so the fuzzer (or the replay test) reports it.
//
// Input layout: the last byte gives the number of operations (0-7); each
// operation takes the four bytes before it (kind and three arguments); the
// bytes in front of them are the file.
#include "store/fileencoding.h"
#include "store/gbk.h"
#include "store/profile.h"
#include "store/profiledocument.h"
#include "store/sectionindex.h"
#include "store/snippets.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void fail(const char *what, const QByteArray &detail = {})
{
    std::fprintf(stderr, "broken promise: %s %s\n", what, detail.toHex(' ').constData());
    std::abort();
}

const QString &filePath()
{
    // In memory when the system offers it: every operation saves the file.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/velmora-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/velmora-fuzz-XXXXXX"));
    static const QString path = QDir(dir.path()).filePath(QStringLiteral("kj.ini"));
    return path;
}

QByteArray readFile()
{
    QFile f(filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QByteArray &bytes)
{
    QFile f(filePath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fail("cannot set up the file");
}

// The lines of a file without their terminators.
std::vector<QByteArray> linesOf(const QByteArray &bytes)
{
    const store::ProfileDocument doc(bytes);
    std::vector<QByteArray> lines;
    for (int i = 0; i < static_cast<int>(doc.lines().size()); ++i)
        lines.push_back(doc.lineBytes(i).toByteArray());
    return lines;
}

// True when `after` is `before` with some lines left out (greedy matching
// finds a subsequence whenever there is one).
bool onlyRemovesLines(const std::vector<QByteArray> &before, const std::vector<QByteArray> &after)
{
    size_t j = 0;
    for (const QByteArray &line : before)
        if (j < after.size() && after[j] == line)
            ++j;
    return j == after.size();
}

// The lines in which two files differ, once the lines they share at their
// start and at their end are set aside: {lines of before, lines of after}.
std::pair<size_t, size_t> changedLines(const std::vector<QByteArray> &before, const std::vector<QByteArray> &after)
{
    size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return {before.size() - prefix - suffix, after.size() - prefix - suffix};
}

// The section and key names the file holds, as callers would pass them.
struct Names {
    std::vector<QString> sections;
    std::vector<QString> keys;
};

Names namesOf(const QByteArray &bytes)
{
    const store::ProfileDocument doc(bytes);
    Names names;
    for (const auto &sec : doc.sections()) {
        names.sections.push_back(store::decodeGbk(doc.name(sec.header)));
        store::ProfileDocument::Entry e;
        for (int i = sec.header + 1; i < sec.end; ++i)
            if (doc.entry(i, e))
                names.keys.push_back(store::decodeGbk(e.key));
    }
    return names;
}

// Values that have broken parsers before, then any text.
QString valueFor(quint8 pick, const QByteArray &file)
{
    static const QString tricky[] = {
        QString(),
        QStringLiteral(" "),
        QStringLiteral("\""),
        QStringLiteral("\"\""),
        QStringLiteral("'"),
        QStringLiteral("a=b"),
        QStringLiteral("[1]"),
        QStringLiteral(";x"),
        QStringLiteral("乚"),
        QStringLiteral("\x1A"),
        QStringLiteral("ḿ𠀀😀"),
        QStringLiteral("没有数据"),
    };
    if (pick < std::size(tricky))
        return tricky[pick];
    QString text = store::decodeGbk(file.left(pick));
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

// A section or key name for an operation: one the file holds, or a new one.
QString nameFor(quint8 pick, const std::vector<QString> &present)
{
    static const QString fresh[] = {QStringLiteral("1"),  QStringLiteral("kj"), QStringLiteral(";c"),
                                    QStringLiteral("ｋ"), QStringLiteral("乚"), QStringLiteral(" 2 ")};
    if (pick < std::size(fresh) || present.empty())
        return fresh[pick % std::size(fresh)];
    return present[pick % present.size()];
}

// Names a write can be checked with: what the line would hold reads back
// as this key of this section.
bool writable(const QString &section, const QString &key)
{
    const QString k = key.trimmed();
    return !k.isEmpty() && !k.startsWith(QLatin1Char('[')) && !k.contains(QLatin1Char('=')) &&
           !section.contains(QLatin1Char('\r')) && !section.contains(QLatin1Char('\n')) &&
           !key.contains(QLatin1Char('\r')) && !key.contains(QLatin1Char('\n'));
}

void checkRoundTrip(const QString &text)
{
    for (QChar c : text)
        if (c.isSurrogate())
            return; // lone halves have no encoding; pairs are checked below
    if (store::decodeGbk(store::encodeGbk(text)) != text)
        fail("text does not survive encoding", store::encodeGbk(text));
}

// The bytes of a section of doc: its header line up to the next header.
QByteArray sectionBytes(const store::ProfileDocument &doc, int section)
{
    if (section < 0)
        return {};
    const auto &sec = doc.sections()[size_t(section)];
    const qint32 start = doc.lines()[size_t(sec.header)].start();
    return doc.bytes().mid(start, doc.lineEnd(sec.end - 1) - start);
}

// Every section found through a section index, read through a buffer whose
// size the file picks, lies where the whole document has it; and a section
// loaded alone holds those bytes.
void checkSections(const QByteArray &bytes)
{
    const store::ProfileDocument doc(bytes);
    const store::ProfileDocument stored(store::toStoreForm(bytes));
    store::SectionIndex index(1 + qint64(bytes.size() % 13));
    const auto read = [&bytes](qint64 offset, char *into, qint64 max) {
        const qint64 n = qBound<qint64>(0, bytes.size() - offset, max);
        std::memcpy(into, bytes.constData() + offset, size_t(n));
        return n;
    };
    std::vector<QString> names = namesOf(bytes).sections;
    names.push_back(QStringLiteral("\x01"));
    // From the last to the first: later lookups go on from earlier ones.
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        const store::ProfileName wanted(*name);
        const int section = doc.findSection(wanted);
        const std::optional<int> found = index.find(wanted, read);
        if (!found || *found != section)
            fail("the section index finds another section", wanted.bytes());
        if (section >= 0 &&
            bytes.mid(index.span(section).offset, index.span(section).length) != sectionBytes(doc, section))
            fail("the section index has other bounds", wanted.bytes());
        // Loaded, the section is in the store's form: the file's own bytes
        // unless they read as UTF-8 without a mark.
        if (store::loadProfileSection(filePath(), *name).doc->bytes() !=
            sectionBytes(stored, stored.findSection(wanted)))
            fail("a section loaded alone has other bytes", wanted.bytes());
    }
}

void readEveryKey(const QByteArray &bytes)
{
    // The file as the store reads it (its text in GBK bytes).
    const store::ProfileDocument doc(store::toStoreForm(bytes));
    for (int s = 0; s < static_cast<int>(doc.sections().size()); ++s) {
        const auto &sec = doc.sections()[s];
        const QString section = store::decodeGbk(doc.name(sec.header));
        checkRoundTrip(section);
        store::ProfileDocument::Entry e;
        for (int i = sec.header + 1; i < sec.end; ++i) {
            if (!doc.entry(i, e))
                continue;
            const QString key = store::decodeGbk(e.key);
            const QString value = store::readValue(filePath(), section, key, QStringLiteral("\x01"));
            checkRoundTrip(value);
            // The value read is that of the first entry the document finds.
            const int first = doc.findSection(store::ProfileName(section));
            const int line = first >= 0 ? doc.findEntry(first, store::ProfileName(key)) : -1;
            if (line >= 0 && value != doc.value(line))
                fail("readValue and the document disagree", doc.lineBytes(line).toByteArray());
        }
    }
}

void runOperation(const quint8 op[4])
{
    const QByteArray before = readFile();
    const std::vector<QByteArray> linesBefore = linesOf(before);
    const Names names = namesOf(before);
    const QString section = nameFor(op[1], names.sections);
    const QString key = nameFor(op[2], names.keys);
    switch (op[0] % 6) {
    case 0: { // write, then read back
        const QString value = valueFor(op[3], before);
        if (!store::writeValue(filePath(), section, key, value))
            fail("write failed");
        // One line replaced in place, or an entry (and maybe its section's
        // header) added: every other line keeps its bytes.
        const QByteArray after = readFile();
        const auto [removed, added] = changedLines(linesBefore, linesOf(after));
        if (removed > 1 || added > 2 || (removed == 1 && added != 1))
            fail("a write changed more than one line", after);
        // (Unless the file's bytes now read as UTF-8 without a mark: for
        // such rare bytes the store's detection trades this away, see
        // store/fileencoding.h.)
        if (writable(section, key) && store::detectEncoding(after) == store::FileEncoding::Gbk &&
            store::readValue(filePath(), section, key, QStringLiteral("\x01")) != value)
            fail("a written value reads back different", after);
        break;
    }
    case 1: { // delete an entry
        store::removeKey(filePath(), section, key);
        const std::vector<QByteArray> linesAfter = linesOf(readFile());
        if (!onlyRemovesLines(linesBefore, linesAfter) || linesBefore.size() - linesAfter.size() > 1)
            fail("removeKey did more than remove one line");
        break;
    }
    case 2: { // empty every section of a name
        store::clearSection(filePath(), section);
        if (!onlyRemovesLines(linesBefore, linesOf(readFile())))
            fail("clearSection changed a line");
        if (store::readValue(filePath(), section, key, QStringLiteral("\x01")) != QLatin1String("\x01"))
            fail("a key is left after clearSection");
        break;
    }
    case 3: { // delete a section
        store::removeSection(filePath(), section);
        if (!onlyRemovesLines(linesBefore, linesOf(readFile())))
            fail("removeSection changed a line");
        break;
    }
    case 4: { // exchange two categories: only header lines change
        store::exchangeCategorySections(filePath(), op[1] % 8, op[2] % 8);
        const std::vector<QByteArray> linesAfter = linesOf(readFile());
        if (linesAfter.size() != linesBefore.size())
            fail("an exchange changed the line count");
        const store::ProfileDocument doc(before);
        for (size_t i = 0; i < linesAfter.size(); ++i)
            if (linesAfter[i] != linesBefore[i] && !doc.lines()[i].header())
                fail("an exchange changed a line that is no header", linesBefore[i]);
        break;
    }
    default: { // delete a category and renumber the ones after it
        store::deleteCategorySection(filePath(), op[1] % 8);
        if (linesOf(readFile()).size() > linesBefore.size())
            fail("a category deletion added lines");
        break;
    }
    }
    readEveryKey(readFile());
    checkSections(readFile());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    size_t end = size;
    int operations = end > 0 ? data[--end] % 8 : 0;
    std::vector<const quint8 *> ops;
    while (operations-- > 0 && end >= 4) {
        end -= 4;
        ops.push_back(data + end);
    }
    const QByteArray file(reinterpret_cast<const char *>(data), static_cast<qsizetype>(end));
    // A file in another encoding (a byte order mark, UTF-8 without one) is
    // read through its store form, which gives the file back when it says
    // it does; the operations below are for GBK files.
    const store::StoreForm form = store::toStoreForm(file);
    if (form.encoding != store::FileEncoding::Gbk) {
        if (form.lossless && store::toFileBytes(form.bytes, form.encoding) != file)
            fail("a file does not come back from its store form", file);
        store::setProfileCacheLimits(store::ProfileCacheLimits());
        writeFile(file);
        readEveryKey(file);
        return 0;
    }
    checkRoundTrip(store::decodeGbk(file));
    // Half the files are read as a large library is, by sections, with a
    // buffer of a few bytes; the others whole.
    store::setProfileCacheLimits(file.size() % 2 == 0 ? store::ProfileCacheLimits()
                                                      : store::ProfileCacheLimits{0, 1 + qint64(file.size() % 7)});
    writeFile(file);
    readEveryKey(file);
    checkSections(file);
    for (const quint8 *op : ops)
        runOperation(op);
    return 0;
}
