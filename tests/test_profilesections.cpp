// Sections of a profile file found and loaded alone: they must read exactly
// as the whole document reads, however the file's lines end, whatever GBK
// bytes it holds and wherever the scan's buffer ends; and a file changed by
// another program is read as it is now.
#include "store/gbk.h"
#include "store/library.h"
#include "store/profile.h"
#include "store/sectionindex.h"
#include "store/snippets.h"
#include "testutil.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#ifdef Q_OS_UNIX
#include <unistd.h>
#else
#include <io.h>
#include <windows.h>
#endif

using store::ProfileDocument;
using store::ProfileName;
using store::SectionIndex;
using testutil::readBytes;
using testutil::writeBytes;

namespace {

// Files whose sections are easy to get wrong, each with a name.
struct SampleFile {
    const char *name;
    QByteArray bytes;
};

const std::vector<SampleFile> &sampleFiles()
{
    static const std::vector<SampleFile> files = {
        {"empty", ""},
        {"no header", "1=\"a\"\r\nk=v"},
        {"crlf", "[1]\r\n1=\"a\"\r\n2=\"b\"\r\n[2]\r\n1=\"c\"\r\n[3]\r\n1=\"d\"\r\n2=\"\"\r\n3=\"e\"\r\n"},
        {"lf, cr, crlf mixed", "[1]\n1=\"a\"\n[2]\r1=\"b\"\r[3]\r\n1=\"c\"\n\r[k]\r\r\nk=1"},
        {"no final terminator", "[1]\r\n1=\"a\"\r\n[2]\r\n1=\"b\""},
        {"header last, unterminated", "[1]\r\n1=\"a\"\r\n[last]"},
        {"empty section last", "[1]\r\n1=\"a\"\r\n[last]\r\n"},
        {"lines before the first header", "k=0\r\n;note\r\n[1]\r\nk=1\r\n"},
        {"duplicates in other case",
         "[Abc]\r\nk=1\r\n[aBC]\r\nk=2\r\n[1]\r\n1=\"x\"\r\n[abc]\r\nk=3\r\n[1]\r\n1=\"y\"\r\n"},
        {"duplicate keys", "[1]\r\n1=\"a\"\r\n1=\"b\"\r\nK=1\r\nk=2\r\n2=\"c\"\r\n"},
        // 0x81 0x5D is one character: the "]" is a trail byte and closes
        // nothing, so the first line is an ordinary line of no section.
        {"gbk trail byte like ]", "[\x81]x\r\n1=\"a\"\r\n[\x81]]\r\n1=\"b\"\r\n[2]\r\n1=\"c\"\r\n"},
        // A lead byte before "[" makes that "[" a trail byte: no header.
        {"gbk trail byte like [", "[1]\r\n1=\"a\"\r\n\x81[2]\r\n1=\"b\"\r\n[2]\r\n1=\"c\"\r\n"},
        {"gbk names", "[\xC4\xE3\xBA\xC3]\r\n1=\"\xCA\xC0\"\r\n[\xA3\xC1]\r\n1=\"x\"\r\n[\xA3\xE1]\r\n1=\"y\"\r\n"},
        {"blanks around headers", "  [ 1 ]  \r\n1=\"a\"\r\n\t[2]\x1A\r\n1=\"b\"\r\n\x1A[3]\r\n1=\"c\"\r\n"},
        {"[ without ]", "[1]\r\n1=\"a\"\r\n[2\r\n2=\"b\"\r\n[a]]\r\n1=\"c\"\r\n[]\r\nk=\"e\"\r\n"},
        {"long plain line", "[1]\r\n1=\"" + QByteArray(300, 'x') + "\"\r\n[2]\r\n1=\"b\"\r\n"},
        {"long header", "[1]\r\n1=\"a\"\r\n[" + QByteArray(200, 'h') + "]\r\n1=\"b\"\r\n[2]\r\n1=\"c\"\r\n"},
        {"long blank start",
         "[1]\r\n" + QByteArray(150, ' ') + "[2]\r\n1=\"b\"\r\n" + QByteArray(150, ' ') + "x=1\r\n"},
        {"cr at every place", "[1]\r\r\r\n[2]\n\r1=\"b\"\r\r[3]\r"},
    };
    return files;
}

// Names every file is asked for: present and absent, in other case, GBK.
QStringList probeNames()
{
    return {QStringLiteral("1"),
            QStringLiteral("2"),
            QStringLiteral("3"),
            QStringLiteral("ABC"),
            QStringLiteral("last"),
            QStringLiteral("k"),
            QStringLiteral("a]"),
            QString(),
            QStringLiteral("h").repeated(200),
            QStringLiteral("zz"),
            store::decodeGbk("\x81]"),
            store::decodeGbk("\xC4\xE3\xBA\xC3"),
            store::decodeGbk("\xA3\xC1")};
}

// The bytes of section `section` of doc: its header line to the next header.
QByteArray sectionBytes(const ProfileDocument &doc, int section)
{
    if (section < 0)
        return {};
    const ProfileDocument::Section &sec = doc.sections()[size_t(section)];
    const qint32 start = doc.lines()[size_t(sec.header)].start();
    return doc.bytes().mid(start, doc.lineEnd(sec.end - 1) - start);
}

// A reader over bytes in memory that counts how far it was asked to read.
struct MemoryReader {
    QByteArray bytes;
    qint64 furthest = 0;
    qint64 operator()(qint64 offset, char *into, qint64 max)
    {
        const qint64 n = qBound<qint64>(0, bytes.size() - offset, max);
        std::memcpy(into, bytes.constData() + offset, size_t(n));
        furthest = qMax(furthest, offset + n);
        return n;
    }
};

// What the whole document gives for key in section, as readValue does.
std::optional<QString> wholeValue(const ProfileDocument &doc, const QString &section, const QString &key)
{
    const int s = doc.findSection(ProfileName(section));
    const int line = s >= 0 ? doc.findEntry(s, ProfileName(key)) : -1;
    return line >= 0 ? std::optional<QString>(doc.value(line)) : std::nullopt;
}

QStringList wholeCategoryItems(const ProfileDocument &doc, int category)
{
    QStringList items;
    for (int line : store::categoryItemLines(doc, category))
        items << doc.value(line);
    return items;
}

} // namespace

class TestProfileSections : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void indexFindsWhatTheWholeDocumentFinds_data();
    void indexFindsWhatTheWholeDocumentFinds();
    void indexReadsOnlyAsFarAsNeeded();
    void indexOfADocumentIsComplete();
    void readsEqualTheWholeDocument_data();
    void readsEqualTheWholeDocument();
    void sectionComesFromTheWholeDocumentWhenHeld();
    void seesChangesBetweenLookups_data();
    void seesChangesBetweenLookups();
    void seesChangeBetweenScanAndRead_data();
    void seesChangeBetweenScanAndRead();
    void largeDocumentIsKeptOnlyWhileHeld();
    void missingAndUnreadableFiles();

private:
    QString path() const { return m_dir->filePath(QStringLiteral("kj.ini")); }
    // Every file takes the way of a large one: read by sections.
    void readBySections(qint64 bufferBytes) { store::setProfileCacheLimits({0, bufferBytes}); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestProfileSections::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    readBySections(store::ProfileCacheLimits().scanBufferBytes);
}

void TestProfileSections::cleanup()
{
    store::setProfileCacheLimits(store::ProfileCacheLimits());
}

void TestProfileSections::indexFindsWhatTheWholeDocumentFinds_data()
{
    QTest::addColumn<QByteArray>("file");
    for (const SampleFile &file : sampleFiles())
        QTest::newRow(file.name) << file.bytes;
}

void TestProfileSections::indexFindsWhatTheWholeDocumentFinds()
{
    QFETCH(QByteArray, file);
    const ProfileDocument whole(file);
    // Every buffer size up to past the file's size: each line end, CR LF
    // pair and header falls on a buffer's edge in one of them.
    for (qint64 buffer = 1; buffer <= file.size() + 2; ++buffer) {
        // The names asked for in order and in reverse: an index goes on
        // from where the lookup before it stopped.
        for (const bool reversed : {false, true}) {
            QStringList names = probeNames();
            if (reversed)
                std::reverse(names.begin(), names.end());
            SectionIndex index(buffer);
            MemoryReader reader{file};
            for (const QString &name : names) {
                const ProfileName wanted(name);
                const std::optional<int> found = index.find(wanted, std::ref(reader));
                const QByteArray where = QStringLiteral("buffer %1, section \"%2\"").arg(buffer).arg(name).toUtf8();
                QVERIFY2(found, where.constData());
                QVERIFY2(*found == whole.findSection(wanted), where.constData());
                if (*found < 0)
                    continue;
                const SectionIndex::Span &span = index.span(*found);
                QVERIFY2(span.length >= 0, where.constData());
                QCOMPARE(file.mid(span.offset, span.length), sectionBytes(whole, *found));
                QCOMPARE(QByteArrayView(span.name), whole.name(whole.sections()[size_t(*found)].header));
                QCOMPARE(index.findKnown(wanted), found);
            }
        }
    }
}

void TestProfileSections::indexReadsOnlyAsFarAsNeeded()
{
    // Section 1 at the start of a large file is found without reading the
    // rest; a section further on is found by reading on from there, and a
    // section that isn't there by reading to the end.
    QByteArray file = "[1]\r\n1=\"a\"\r\n[2]\r\n";
    const qint64 secondEnds = file.size();
    for (int i = 0; i < 20000; ++i)
        file += "1=\"" + QByteArray::number(i) + "\"\r\n";
    file += "[3]\r\n1=\"c\"\r\n";
    SectionIndex index(64);
    MemoryReader reader{file};
    QCOMPARE(index.find(ProfileName(QStringLiteral("1")), std::ref(reader)), std::optional<int>(0));
    QVERIFY2(reader.furthest <= secondEnds + 64, qPrintable(QString::number(reader.furthest)));
    QVERIFY(!index.complete());
    QCOMPARE(index.findKnown(ProfileName(QStringLiteral("3"))), std::nullopt);
    QCOMPARE(index.find(ProfileName(QStringLiteral("3")), std::ref(reader)), std::optional<int>(2));
    QCOMPARE(index.find(ProfileName(QStringLiteral("9")), std::ref(reader)), std::optional<int>(-1));
    QVERIFY(index.complete());
    QCOMPARE(index.findKnown(ProfileName(QStringLiteral("9"))), std::optional<int>(-1));

    // A failed read answers nothing, and what was found before stays.
    SectionIndex failing(64);
    MemoryReader partial{file};
    QVERIFY(failing.find(ProfileName(QStringLiteral("1")), std::ref(partial)));
    QCOMPARE(failing.find(ProfileName(QStringLiteral("3")), [](qint64, char *, qint64) { return qint64(-1); }),
             std::nullopt);
    QCOMPARE(failing.findKnown(ProfileName(QStringLiteral("1"))), std::optional<int>(0));
}

void TestProfileSections::indexOfADocumentIsComplete()
{
    for (const SampleFile &file : sampleFiles()) {
        const ProfileDocument whole(file.bytes);
        const SectionIndex index = SectionIndex::of(whole);
        QVERIFY(index.complete());
        QCOMPARE(index.count(), int(whole.sections().size()));
        for (const QString &name : probeNames()) {
            const std::optional<int> found = index.findKnown(ProfileName(name));
            QVERIFY(found);
            QCOMPARE(*found, whole.findSection(ProfileName(name)));
            if (*found >= 0)
                QCOMPARE(file.bytes.mid(index.span(*found).offset, index.span(*found).length),
                         sectionBytes(whole, *found));
        }
    }
}

void TestProfileSections::readsEqualTheWholeDocument_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("buffer");
    for (const SampleFile &file : sampleFiles())
        for (const qint64 buffer : {qint64(3), qint64(1) << 20})
            QTest::newRow(QStringLiteral("%1, buffer %2").arg(file.name).arg(buffer).toUtf8().constData())
                << file.bytes << buffer;
}

void TestProfileSections::readsEqualTheWholeDocument()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, buffer);
    readBySections(buffer);
    writeBytes(path(), file);
    const ProfileDocument whole(file);
    const QStringList keys = {"1", "2", "3", "k", "K", "x"};
    for (int round = 0; round < 2; ++round) { // the second from what is kept
        for (const QString &name : probeNames()) {
            const store::LoadedProfile section = store::loadProfileSection(path(), name);
            QVERIFY(section.readable);
            QVERIFY(section.exists);
            COMPARE_BYTES(section.doc->bytes(), sectionBytes(whole, whole.findSection(ProfileName(name))));
            for (const QString &key : keys) {
                QCOMPARE(store::readValue(path(), name, key), wholeValue(whole, name, key));
                QCOMPARE(store::hasKey(path(), name, key), wholeValue(whole, name, key).has_value());
            }
        }
        for (int category = 1; category <= 3; ++category) {
            QCOMPARE(store::readCategoryItems(path(), category), wholeCategoryItems(whole, category));
            const auto range = store::readItemRange(path(), category, 1, 3);
            for (int k = 0; k < 3; ++k)
                QCOMPARE(range[size_t(k)], wholeValue(whole, QString::number(category), QString::number(k + 1)));
        }
    }
}

void TestProfileSections::sectionComesFromTheWholeDocumentWhenHeld()
{
    writeBytes(path(), "[Abc]\r\nk=1\r\n[aBC]\r\nk=2\r\n");
    const store::LoadedProfile whole = store::loadProfile(path());
    // Rewritten with its stamp kept (same size, time put back): a read of
    // the file would see "k=9", the document held still says "k=1".
#ifdef Q_OS_UNIX
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(path()).constData(), &before), 0);
#else
    WIN32_FILE_ATTRIBUTE_DATA before;
    QVERIFY(::GetFileAttributesExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path()).utf16()),
                                   GetFileExInfoStandard, &before));
#endif
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(10));
        QCOMPARE(file.write("9"), qint64(1));
#ifndef Q_OS_UNIX
        QVERIFY(file.flush());
        const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()));
        QVERIFY(::SetFileTime(handle, nullptr, nullptr, &before.ftLastWriteTime));
#endif
    }
#ifdef Q_OS_UNIX
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path()).constData(), times, 0), 0);
#endif
    const store::LoadedProfile section = store::loadProfileSection(path(), QStringLiteral("ABC"));
    COMPARE_BYTES(section.doc->bytes(), QByteArray("[Abc]\r\nk=1\r\n"));
    QVERIFY(section.doc != whole.doc);
    // For reading values, the whole document itself.
    QCOMPARE(store::loadProfileForSection(path(), QStringLiteral("abc")).doc, whole.doc);
}

void TestProfileSections::seesChangesBetweenLookups_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("rewritten in place, same size, new time") << "in place";
    QTest::newRow("replaced by another file") << "replaced";
    QTest::newRow("shortened") << "shortened";
}

void TestProfileSections::seesChangesBetweenLookups()
{
    QFETCH(QString, change);
    readBySections(4);
    const QByteArray before = "[1]\r\n1=\"a\"\r\n[2]\r\n1=\"b\"\r\n[3]\r\n1=\"c\"\r\n";
    writeBytes(path(), before);
    // The index stops after section 1; the next lookup would go on from there.
    QCOMPARE(store::readValue(path(), "1", "1"), std::optional<QString>("a"));
    QByteArray after;
    if (change == QLatin1String("in place")) {
        after = "[1]\r\n1=\"a\"\r\n[3]\r\n1=\"c\"\r\n[2]\r\n1=\"b\"\r\n";
        QCOMPARE(after.size(), before.size());
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(after), after.size());
        QVERIFY(file.flush()); // a write at the close would stamp the file anew
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    } else if (change == QLatin1String("replaced")) {
        after = "[0]\r\n[3]\r\n1=\"new\"\r\n[1]\r\n1=\"z\"\r\n";
        const QString other = m_dir->filePath(QStringLiteral("other"));
        writeBytes(other, after);
        QFile::remove(path());
        QVERIFY(QFile::rename(other, path()));
    } else {
        after = before.left(before.indexOf("[3]") + 5);
        QFile file(path());
        QVERIFY(file.resize(after.size()));
    }
    QCOMPARE(readBytes(path()), after);
    const ProfileDocument whole(after);
    for (const char *name : {"3", "2", "1"}) {
        QCOMPARE(store::readValue(path(), name, "1"), wholeValue(whole, name, "1"));
        COMPARE_BYTES(store::loadProfileSection(path(), name).doc->bytes(),
                      sectionBytes(whole, whole.findSection(ProfileName(name))));
    }
}

void TestProfileSections::seesChangeBetweenScanAndRead_data()
{
    seesChangesBetweenLookups_data();
}

void TestProfileSections::seesChangeBetweenScanAndRead()
{
    QFETCH(QString, change);
    const QByteArray before = "[1]\r\n1=\"aaaa\"\r\n[2]\r\n1=\"bbbb\"\r\n";
    const QByteArray after = change == QLatin1String("shortened")
                                 ? QByteArray("[1]\r\n1=\"aaaa\"\r\n[2]\r\n1=\"b")
                                 : QByteArray("[1]\r\n1=\"aaaaaaaa\"\r\n[2]\r\n1=\"\"\r\n");
    // Of the same size, but section 2 starts elsewhere: read where it was
    // found, the file gives other bytes.
    QCOMPARE(after.size() == before.size(), change != QLatin1String("shortened"));
    writeBytes(path(), before);
    int calls = 0;
#ifndef Q_OS_UNIX
    if (change == QLatin1String("replaced"))
        QSKIP("Windows lets no program replace a file that the store has open");
#endif
    // Once section 2 was found and before it is read, the file changes.
    store::Library library(m_dir->path());
    connect(
        &library, &store::Library::aboutToReadSection, this,
        [&](const QString &) {
            if (calls++ > 0)
                return;
            if (change == QLatin1String("replaced")) {
                const QString other = m_dir->filePath(QStringLiteral("other"));
                writeBytes(other, after);
                QVERIFY(QFile::rename(other, path()) || (QFile::remove(path()) && QFile::rename(other, path())));
            } else {
                QFile file(path());
                QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
                QCOMPARE(file.write(after), after.size());
                QVERIFY(file.flush()); // a write at the close would stamp the file anew
                QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
            }
        },
        Qt::DirectConnection);
    const store::LoadedProfile section = store::loadProfileSection(path(), QStringLiteral("2"));
    QVERIFY(calls >= 1);
    // A file replaced meanwhile leaves the one opened whole and unchanged:
    // either version read consistently is right. A file changed under the
    // reader must be read again.
    const ProfileDocument now(after);
    if (change == QLatin1String("replaced"))
        QVERIFY(section.doc->bytes() == "[2]\r\n1=\"bbbb\"\r\n" || section.doc->bytes() == sectionBytes(now, 1));
    else
        COMPARE_BYTES(section.doc->bytes(), sectionBytes(now, 1));
    // And the next read sees the file as it is now.
    COMPARE_BYTES(store::loadProfileSection(path(), QStringLiteral("2")).doc->bytes(), sectionBytes(now, 1));
    QCOMPARE(store::readValue(path(), "2", "1"), wholeValue(now, "2", "1"));
}

void TestProfileSections::largeDocumentIsKeptOnlyWhileHeld()
{
    // Above the limit a whole document stays only while someone holds it;
    // at or below it, it stays cached.
    const QByteArray file = "[1]\r\n1=\"a\"\r\n[2]\r\n1=\"b\"\r\n";
    writeBytes(path(), file);
    store::setProfileCacheLimits({file.size() - 1, 4});
    std::weak_ptr<const ProfileDocument> large = store::loadProfile(path()).doc;
    QVERIFY(large.expired());
    std::shared_ptr<const ProfileDocument> held = store::loadProfile(path()).doc;
    QCOMPARE(store::loadProfile(path()).doc, held);
    held.reset();

    store::setProfileCacheLimits({file.size(), 4});
    std::weak_ptr<const ProfileDocument> small = store::loadProfile(path()).doc;
    QVERIFY(!small.expired());
    QCOMPARE(store::loadProfile(path()).doc, small.lock());

    // A section loaded alone doesn't keep the whole document either.
    store::setProfileCacheLimits({0, 4});
    const store::LoadedProfile section = store::loadProfileSection(path(), QStringLiteral("2"));
    COMPARE_BYTES(section.doc->bytes(), QByteArray("[2]\r\n1=\"b\"\r\n"));
    QCOMPARE(store::loadProfileSection(path(), QStringLiteral("2")).doc, section.doc);
}

void TestProfileSections::missingAndUnreadableFiles()
{
    const store::LoadedProfile missing = store::loadProfileSection(path(), QStringLiteral("1"));
    QVERIFY(missing.readable);
    QVERIFY(!missing.exists);
    QVERIFY(missing.doc->bytes().isEmpty());
    const store::ProfileAccess missingAccess = store::checkProfile(path());
    QVERIFY(missingAccess.readable);
    QVERIFY(!missingAccess.exists);

    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("kj.ini")));
    const store::LoadedProfile folder = store::loadProfileSection(path(), QStringLiteral("1"));
    QVERIFY(!folder.readable);
    QCOMPARE(store::checkProfile(path()).readable, false);
    QCOMPARE(store::checkProfile(path()).error, folder.error);
    QVERIFY(QDir(m_dir->path()).rmdir(QStringLiteral("kj.ini")));

    writeBytes(path(), "[1]\r\n1=\"a\"\r\n");
    QVERIFY(store::checkProfile(path()).exists);
#ifdef Q_OS_UNIX            // Windows has no permission that keeps its owner from reading
    if (::geteuid() != 0) { // root reads whatever the permissions say
        QFile::setPermissions(path(), QFileDevice::WriteOwner);
        const store::LoadedProfile locked = store::loadProfileSection(path(), QStringLiteral("1"));
        QVERIFY(!locked.readable);
        QCOMPARE(store::checkProfile(path()).readable, false);
        QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
#endif
}

QTEST_GUILESS_MAIN(TestProfileSections)
#include "test_profilesections.moc"
