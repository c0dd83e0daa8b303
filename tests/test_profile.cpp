// Reading and writing single values of a profile file, byte for byte.
#include "store/gbk.h"
#include "store/profile.h"
#include "testutil.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using testutil::readBytes;
using testutil::writeBytes;

// Exercises the profile store through real files: a test writes raw bytes to a path in a temporary
// folder, calls the store's free functions, then compares either the decoded value or the exact
// bytes left on disk. Tables feed the read, write and delete tests, where a null byte array stands
// for a file that does not exist. Comparing bytes shows that lines outside a change stay as they
// were. The last tests go beyond single calls: unreadable targets, a folder without write
// permission, and a child process killed while it writes.
class TestProfile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void read_data();
    void read();
    void readLegacyFile_data();
    void readLegacyFile();
    void keysStartingWithSemicolonAreWrittenAndRead();
    void write_data();
    void write();
    void writeThenReadRoundTrip_data();
    void writeThenReadRoundTrip();
    void deletions_data();
    void deletions();
    void writeManyKeysInOneWrite();
    void writeTextFileReplacesLongerFile();
    void seesChangesMadeByAnotherProgram();
    void repeatedLookupsAgree();
    void hasKeyTellsAbsentFromStoredText();
    void lineBreakNeverSplitsAnEntry_data();
    void lineBreakNeverSplitsAnEntry();
    void refusesToOverwriteWhatItCannotRead_data();
    void refusesToOverwriteWhatItCannotRead();
    void failedWriteInReadOnlyFolderIsReported();
    void killedWriterLeavesOldOrNewFile();

private:
    // Only builds the name; no file exists there until a test or the store creates one.
    QString path() const { return m_dir->filePath(QStringLiteral("kj.ini")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test runs this before every test function and again for every data row, so no row sees a file
// left by another. Replacing the pointer destroys the previous temporary folder together with its
// contents.
void TestProfile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// A library as the Windows program writes it: GBK, quoted values, CR LF.
static const QByteArray kLibrary = "[1]\r\n"
                                   "1=\"\xC7\xD7\xA3\xAC\xD4\xDA\xB5\xC4\"\r\n"     // 亲，在的
                                   "2=\"\xC4\xE3\xBA\xC3[fh]\xCA\xC0\xBD\xE7\"\r\n" // 你好[fh]世界
                                   "3=\"\"\r\n"
                                   "[2]\r\n"
                                   "1=\"`\xCD\xBC`\xA3\xBA"
                                   "D:\\pics\\a.jpg\"\r\n"; // `图`：D:\pics\a.jpg

void TestProfile::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected");
    // Passed as the fallback, this text comes back only if the key is absent, which lets a row
    // tell an absent key from one stored with an empty value.
    const QString noData = QStringLiteral("没有数据");
    QTest::newRow("chinese") << kLibrary << "1"
                             << "1"
                             << "" << QStringLiteral("亲，在的");
    // The token comes back as stored; reading does not turn it into a line break.
    QTest::newRow("line-break token") << kLibrary << "1"
                                      << "2"
                                      << "" << QStringLiteral("你好[fh]世界");
    // Of two sections of one name, only the first is read (as Wine's
    // kernel32 reads them).
    QTest::newRow("key only in a second section of the name")
        << QByteArray("[A]\r\n1=x\r\n[B]\r\nb=1\r\n[A]\r\n2=y\r\n") << "A"
        << "2" << noData << noData;
    // Key 3 is stored as a pair of quotes with nothing between, so the result is empty and the
    // fallback must not replace it.
    QTest::newRow("empty value is not absent") << kLibrary << "1"
                                               << "3" << noData << QString();
    QTest::newRow("absent key, sentinel") << kLibrary << "1"
                                          << "4" << noData << noData;
    QTest::newRow("absent key, empty") << kLibrary << "1"
                                       << "4"
                                       << "" << QString();
    QTest::newRow("absent section") << kLibrary << "9"
                                    << "1"
                                    << "x"
                                    << "x";
    QTest::newRow("picture") << kLibrary << "2"
                             << "1"
                             << "" << QStringLiteral("`图`：D:\\pics\\a.jpg");
    // The null array makes read() skip creating the file, so this row covers a path with nothing
    // there, not an empty file.
    QTest::newRow("missing file") << QByteArray() << "1"
                                  << "1" << noData << noData;
    // Quotes are what protect blanks at the ends of a value; the next row shows the same kind of
    // value losing them without quotes.
    QTest::newRow("blanks kept inside quotes") << QByteArray("[a]\r\nk=\"  x y  \"\r\n") << "a"
                                               << "k"
                                               << ""
                                               << "  x y  ";
    QTest::newRow("unquoted value trimmed") << QByteArray("[a]\r\nk=  x y \t\r\n") << "a"
                                            << "k"
                                            << ""
                                            << "x y";
    QTest::newRow("single quotes") << QByteArray("[a]\r\nk='x'\r\n") << "a"
                                   << "k"
                                   << ""
                                   << "x";
    // A double quote at the start and a single one at the end are not a pair, so both remain part
    // of the value.
    QTest::newRow("unmatched quotes kept") << QByteArray("[a]\r\nk=\"x'\r\n") << "a"
                                           << "k"
                                           << ""
                                           << "\"x'";
    // Stripping happens once: two quotes on either side of q become one on either side.
    QTest::newRow("only the outer pair goes") << QByteArray("[a]\r\nk=\"\"q\"\"\r\n") << "a"
                                              << "k"
                                              << ""
                                              << "\"q\"";
    // The name ends at the first equals sign, so a later one belongs to the value.
    QTest::newRow("equals sign in value") << QByteArray("[a]\r\nk=\"1=2\"\r\n") << "a"
                                          << "k"
                                          << ""
                                          << "1=2";
    QTest::newRow("names ignore ascii case") << QByteArray("[KJ]\r\nSun=\"3\"\r\n") << "kj"
                                             << "SUN"
                                             << "0"
                                             << "3";
    // Blanks are dropped on both sides of the comparison: the stored section " 1 " matches the
    // requested " 1", and the stored key " 2 " matches "2 ".
    QTest::newRow("names trimmed") << QByteArray("  [ 1 ]  \r\n 2 = \"v\" \r\n") << " 1"
                                   << "2 "
                                   << ""
                                   << "v";
    // 0x81 0x41 and 0x81 0x61 are two different characters, not a case pair.
    QTest::newRow("no case folding inside GBK")
        << QByteArray("[\x81\x41]\r\nk=\"v\"\r\n") << store::decodeGbk("\x81\x61") << "k"
        << "none"
        << "none";
    QTest::newRow("first section wins") << QByteArray("[1]\r\n1=\"a\"\r\n[1]\r\n1=\"b\"\r\n") << "1"
                                        << "1"
                                        << ""
                                        << "a";
    QTest::newRow("first key wins") << QByteArray("[1]\r\n1=\"a\"\r\n1=\"b\"\r\n") << "1"
                                    << "1"
                                    << ""
                                    << "a";
    // Section 1 is empty because the next header ends it; the lookup must not run on into section
    // 2.
    QTest::newRow("key of another section") << QByteArray("[1]\r\n[2]\r\n5=\"a\"\r\n") << "1"
                                            << "5"
                                            << "-"
                                            << "-";
    // The entry before the first header belongs to no section, and the line without an equals sign
    // is skipped. Inside the section, ";5" is a name of its own, so asking for "5" passes over it
    // and finds "a" on the next line.
    QTest::newRow("comment and junk lines") << QByteArray(";5=\"c\"\r\njunk\r\n[1]\r\n;5=\"c\"\r\n5=\"a\"\r\n") << "1"
                                            << "5"
                                            << ""
                                            << "a";
    // A lone CR ends a line as well; if it did not, the whole file would be one line and key 2
    // could not be found.
    QTest::newRow("CR line ends") << QByteArray("[1]\r1=\"a\"\r2=\"b\"\r") << "1"
                                  << "2"
                                  << ""
                                  << "b";
    QTest::newRow("LF line ends") << QByteArray("[1]\n1=\"a\"\n2=\"b\"\n") << "1"
                                  << "2"
                                  << ""
                                  << "b";
    // The last entry counts even though the file stops right after its closing quote.
    QTest::newRow("no final line end") << QByteArray("[1]\r\n1=\"a\"") << "1"
                                       << "1"
                                       << ""
                                       << "a";
}

// Rows with a null array leave the path missing. Testing for null instead of empty keeps a
// zero-length file expressible as a different case.
void TestProfile::read()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    if (!file.isNull())
        writeBytes(path(), file);
    QCOMPARE(store::readValue(path(), section, key, fallback), expected);
}

// Lines written by hand or by other tools, read as the Windows profile
// service reads them in code page 936.
static const QByteArray kLegacyLibrary = "[U]\r\n"
                                         "k1=u1\r\n"
                                         "[broken\r\n" // no closing bracket: not a header
                                         "k2=after broken header\r\n"
                                         "[\x81\x5D]\r\n" // 乚: its second byte is "]"
                                         "k=yi\r\n"
                                         "[a\x81\x5D"
                                         "b]\r\n"
                                         "k=ayib\r\n"
                                         "[h]x] \r\n" // the name ends at the last "]"
                                         "k=hx\r\n"
                                         "[V]\r\n"
                                         ";c=commented\r\n"
                                         " ;c2=commented2\r\n"
                                         "\xA3\xCB\xA3\xC5\xA3\xD9=fullwidth\r\n" // ＫＥＹ
                                         "\xA7\xA7=cyrillic\r\n"                  // Ё
                                         "ctrlz=\x1Av\x1A\r\n"
                                         "k\x81=v\r\n"    // the lead byte takes "=" with it
                                         "[\xA3\xC1]\r\n" // Ａ
                                         "k=fullwidth section\r\n";

// All rows query the one legacy file. An expected "-" means the key must be absent, because
// readLegacyFile() passes that same text as the fallback and derives the expected hasKey() result
// from it.
void TestProfile::readLegacyFile_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("header whose trail byte is ]") << QStringLiteral("乚") << "k" << "yi";
    // The header bytes are a, 0x81 0x5D, b. A search by single bytes could take 0x5D for the
    // closing bracket and cut the name short, so the parser has to step over two-byte characters.
    QTest::newRow("trail byte ] inside a header") << QStringLiteral("a乚b") << "k" << "ayib";
    // In "[h]x] " the first bracket is part of the name and the blank after the last one is
    // ignored, which gives "h]x".
    QTest::newRow("header ends at its last ]") << "h]x" << "k" << "hx";
    // A leading semicolon does not make a comment if the line has an equals sign: the semicolon is
    // simply the first character of the key's name.
    QTest::newRow("semicolon key") << "V" << ";c" << "commented";
    QTest::newRow("indented semicolon key") << "V" << ";c2" << "commented2";
    QTest::newRow("semicolon key asked with a blank") << "V" << " ;c2" << "commented2";
    // Since "[broken" has no closing bracket it does not end section U, and the entry below it
    // still belongs there. The next row checks the other half, that no section called "broken"
    // comes into being.
    QTest::newRow("line without ] stays in the section before") << "U" << "k2" << "after broken header";
    QTest::newRow("line without ] opens no section") << "broken" << "k2" << "-";
    // Case is ignored for full-width letters too, not just for ASCII, and the Cyrillic and
    // full-width section rows below extend this to other letters and to headers. Folding works on
    // whole characters, which is why the 0x81 0x41 row in read_data() still finds no match.
    QTest::newRow("full-width key, other case") << "V" << QStringLiteral("ｋｅｙ") << "fullwidth";
    QTest::newRow("full-width key, same case") << "V" << QStringLiteral("ＫＥＹ") << "fullwidth";
    QTest::newRow("cyrillic key, other case") << "v" << QStringLiteral("ё") << "cyrillic";
    QTest::newRow("full-width section, other case") << QStringLiteral("ａ") << "K" << "fullwidth section";
    // The stored value is 0x1A, v, 0x1A; the control characters are trimmed from both ends like
    // spaces.
    QTest::newRow("ctrl-z is a blank at the ends") << "V" << "ctrlz" << "v";
    // The byte 0x81 pairs with the "=" after it, which leaves the line without a separator, so it
    // defines no key at all.
    QTest::newRow("no = after a lead byte") << "V" << "k" << "-";
    // clang-format on
}

// Asks the same question twice on purpose, since the first lookup and later ones take different
// routes to the answer, and then checks that hasKey() agrees with them.
void TestProfile::readLegacyFile()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    writeBytes(path(), kLegacyLibrary);
    QCOMPARE(store::readValue(path(), section, key, QStringLiteral("-")), expected);
    // The same answer through the key index that later lookups use.
    QCOMPARE(store::readValue(path(), section, key, QStringLiteral("-")), expected);
    QCOMPARE(store::hasKey(path(), section, key), expected != QLatin1String("-"));
}

// The second write has to recognise the line made by the first. If the writer took it for a
// comment, the file would end up with two ";c" lines instead of one changed line. Removing the key
// leaves its section header in place.
void TestProfile::keysStartingWithSemicolonAreWrittenAndRead()
{
    QVERIFY(store::writeValue(path(), "V", ";c", "new"));
    QVERIFY(store::writeValue(path(), "V", ";c", "newer"));
    COMPARE_BYTES(readBytes(path()), "[V]\r\n;c=\"newer\"\r\n");
    QCOMPARE(store::readValue(path(), "V", ";c", "-"), QStringLiteral("newer"));
    QVERIFY(store::removeKey(path(), "V", ";c"));
    COMPARE_BYTES(readBytes(path()), "[V]\r\n");
}

// Each row gives the whole file before and after, so a row fails on any byte moved, lost or added
// outside the intended change.
void TestProfile::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");
    // With no file to start from, the write creates one, with the header, the value in double
    // quotes and CR LF line ends.
    QTest::newRow("missing file") << QByteArray() << "A"
                                  << "k1"
                                  << "v1" << QByteArray("[A]\r\nk1=\"v1\"\r\n");
    // The copy is needed because replace() edits the array it is called on, and the shared
    // constant must stay as it is for the other tests.
    QTest::newRow("replace in place") << kLibrary << "1"
                                      << "2" << QStringLiteral("客服")
                                      << QByteArray(kLibrary).replace("\xC4\xE3\xBA\xC3[fh]\xCA\xC0\xBD\xE7",
                                                                      "\xBF\xCD\xB7\xFE");
    // The new entry goes directly below 1="a", ahead of the blank line and the note, not just
    // before the next header.
    QTest::newRow("new key after last entry")
        << QByteArray("[1]\r\n1=\"a\"\r\n\r\n; note\r\n[2]\r\n") << "1"
        << "2"
        << "b" << QByteArray("[1]\r\n1=\"a\"\r\n2=\"b\"\r\n\r\n; note\r\n[2]\r\n");
    // With no entry to follow, the new one goes directly below its header.
    QTest::newRow("key into empty section") << QByteArray("[1]\r\n[2]\r\n1=\"x\"\r\n") << "1"
                                            << "1"
                                            << "a" << QByteArray("[1]\r\n1=\"a\"\r\n[2]\r\n1=\"x\"\r\n");
    QTest::newRow("new section at end, no blank line") << QByteArray("[1]\r\n1=\"a\"\r\n") << "kj"
                                                       << "sun"
                                                       << "1" << QByteArray("[1]\r\n1=\"a\"\r\n[kj]\r\nsun=\"1\"\r\n");
    // The unfinished last line first gets its CR LF; without it the new header would be glued to
    // the end of 1="a".
    QTest::newRow("last line without line end") << QByteArray("[1]\r\n1=\"a\"") << "2"
                                                << "1"
                                                << "b" << QByteArray("[1]\r\n1=\"a\"\r\n[2]\r\n1=\"b\"\r\n");
    // A changed line keeps its own line end, whichever it is.
    QTest::newRow("changed line ended by LF") << QByteArray("[1]\n1=\"a\"\n2=\"b\"\n") << "1"
                                              << "1"
                                              << "c" << QByteArray("[1]\n1=\"c\"\n2=\"b\"\n");
    // The changed line keeps its CR, and the last line, which has no line end, is not given one
    // because nothing is added after it.
    QTest::newRow("changed line ended by CR") << QByteArray("[1]\r1=\"a\"\r2=\"b\"") << "1"
                                              << "1"
                                              << "c" << QByteArray("[1]\r1=\"c\"\r2=\"b\"");
    QTest::newRow("changed last line without line end") << QByteArray("[1]\r\n1=\"a\"") << "1"
                                                        << "1"
                                                        << "c" << QByteArray("[1]\r\n1=\"c\"");
    // Only the value changes: the file keeps "KJ" and "Sun" although the caller asked for "kj" and
    // "sun".
    QTest::newRow("other case keeps stored spelling") << QByteArray("[KJ]\r\nSun=\"3\"\r\n") << "kj"
                                                      << "sun"
                                                      << "4" << QByteArray("[KJ]\r\nSun=\"4\"\r\n");
    // The first of the two lines is the one reads return, so changing the second would make the
    // write appear lost.
    QTest::newRow("first duplicate changes") << QByteArray("[1]\r\n1=\"a\"\r\n1=\"b\"\r\n") << "1"
                                             << "1"
                                             << "c" << QByteArray("[1]\r\n1=\"c\"\r\n1=\"b\"\r\n");
    QTest::newRow("empty value") << QByteArray("[1]\r\n1=\"a\"\r\n") << "1"
                                 << "1"
                                 << "" << QByteArray("[1]\r\n1=\"\"\r\n");
    // Lines the program never writes keep their bytes, invalid GBK included.
    QTest::newRow("untouched lines keep bytes")
        << QByteArray("; \xFF\x80 comment\n  odd = spacing  \r\n[1]\r\n1=\"a\"\r\n2 =  'x' \r\n\xC4\r\n") << "1"
        << "1"
        << "b" << QByteArray("; \xFF\x80 comment\n  odd = spacing  \r\n[1]\r\n1=\"b\"\r\n2 =  'x' \r\n\xC4\r\n");
    QTest::newRow("header whose trail byte is ]")
        << QByteArray("[\x81\x5D]\r\nk=\"a\"\r\n") << QStringLiteral("乚") << "k"
        << "b" << QByteArray("[\x81\x5D]\r\nk=\"b\"\r\n");
    // The line "[x" opens no section, so key 2 is found in section 1 and changed where it stands.
    // Treating that line as a header would add a second key 2 above it.
    QTest::newRow("entries after a line without ]") << QByteArray("[1]\r\n1=\"a\"\r\n[x\r\n2=\"b\"\r\n") << "1"
                                                    << "2"
                                                    << "c" << QByteArray("[1]\r\n1=\"a\"\r\n[x\r\n2=\"c\"\r\n");
    // The two hanzi take two bytes each and the emoji takes the four-byte GB18030 form, 0x94 0x39
    // 0xFC 0x36, so characters beyond plain GBK are stored instead of being replaced.
    QTest::newRow("emoji kept") << QByteArray() << "1"
                                << "1" << QStringLiteral("好的😀")
                                << QByteArray("[1]\r\n1=\"\xBA\xC3\xB5\xC4\x94\x39\xFC\x36\"\r\n");
}

// A null array leaves the file missing before the write. Success is checked twice, by the return
// value and by the status kept for the last write, so the two cannot drift apart.
void TestProfile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    if (!before.isNull())
        writeBytes(path(), before);
    QVERIFY(store::writeValue(path(), section, key, value));
    COMPARE_BYTES(readBytes(path()), after);
    QVERIFY(store::lastWriteStatus().ok);
}

void TestProfile::writeThenReadRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("chinese") << QStringLiteral("欢迎光临本店，有什么可以帮您？");
    // These blanks survive only because the writer adds quotes, as reading trims an unquoted
    // value.
    QTest::newRow("blanks at the ends") << QStringLiteral("  两头有空格  ");
    // The value's own quotes end up inside the pair added by the writer. Reading removes one pair,
    // so these must still be there afterwards.
    QTest::newRow("quotes at the ends") << QStringLiteral("\"引号\"");
    QTest::newRow("single quotes at the ends") << QStringLiteral("'x'");
    QTest::newRow("emoji") << QStringLiteral("好的👍🏻马上发货🚚");
    // Both characters lie outside plain GBK, and the first is also a surrogate pair in a QString.
    QTest::newRow("rare hanzi") << QStringLiteral("𠀀㐀");
    QTest::newRow("euro and private use") << QStringLiteral("€\uE000");
    // 3000 characters at two bytes each make 6000 bytes on disk, well beyond the length named in
    // the row.
    QTest::newRow("long, past 2255 bytes") << QString(3000, QChar(0x597D));
    QTest::newRow("empty") << QString();
}

// The fallback is a text no row uses, so losing the entry cannot pass for the empty value. The
// second read checks that a longer or shorter value leaves the next section intact.
void TestProfile::writeThenReadRoundTrip()
{
    QFETCH(QString, value);
    writeBytes(path(), kLibrary);
    store::writeValue(path(), QStringLiteral("1"), QStringLiteral("1"), value);
    QCOMPARE(store::readValue(path(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("没有数据")), value);
    QCOMPARE(store::readValue(path(), QStringLiteral("2"), QStringLiteral("1"), QString()),
             QStringLiteral("`图`：D:\\pics\\a.jpg"));
}

// The operation column holds a function name and its arguments separated by single spaces, which
// deletions() splits again; names used here therefore cannot contain a space.
void TestProfile::deletions_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    const QByteArray file = "[1]\r\n1=\"a\"\r\n2=\"b\"\r\n\r\n[2]\r\n1=\"c\"\r\n";
    QTest::newRow("removeKey") << "removeKey 1 1" << file << QByteArray("[1]\r\n2=\"b\"\r\n\r\n[2]\r\n1=\"c\"\r\n");
    // Removing a key that is not there counts as success and leaves the bytes unchanged.
    QTest::newRow("removeKey absent") << "removeKey 1 9" << file << file;
    // A section reaches up to the next header, so the blank line after its entries goes with it.
    // In the following row that same blank line stays, because it belongs to section 1 and only
    // section 2 is removed.
    QTest::newRow("removeSection") << "removeSection 1" << file << QByteArray("[2]\r\n1=\"c\"\r\n");
    QTest::newRow("removeSection last") << "removeSection 2" << file << QByteArray("[1]\r\n1=\"a\"\r\n2=\"b\"\r\n\r\n");
    // Removing the last content leaves an empty file, not a missing one; deletions() checks that
    // the file still exists.
    QTest::newRow("removeSection only section")
        << "removeSection 1" << QByteArray("[1]\r\n1=\"a\"\r\n") << QByteArray("");
    // Cutting out the entry alone would put the header's CR next to the LF of the empty line, and
    // the two would then read as one line end, losing that line. The expected bytes have a full CR
    // LF after the header followed by the separate LF. The second key 1 stays, since only the
    // first is removed.
    QTest::newRow("removeKey between CR and LF line ends")
        << "removeKey 2 1" << QByteArray("[2]\r1=\"x\"\r\n\n1=\"dup\"\r\n") << QByteArray("[2]\r\n\n1=\"dup\"\r\n");
    // The header survives, while the entries and the blank line below them go.
    QTest::newRow("clearSection") << "clearSection 1" << file << QByteArray("[1]\r\n[2]\r\n1=\"c\"\r\n");
    // Two sections of one name, as the profile service treats them (the
    // same cases run through Wine's kernel32 give these files): emptying
    // empties both, deleting a section deletes the first, the one reads
    // find; deleting a key deletes it where a read finds it, and when the
    // first section has no such key, in the first later one that has.
    const QByteArray twice = "[A]\r\nx=1\r\n[B]\r\ny=2\r\n[a]\r\nx=3\r\n";
    // The lower-case "[a]" counts as the same name, so x=1 and x=3 both go and both headers stay.
    QTest::newRow("clearSection, two of the name")
        << "clearSection A" << twice << QByteArray("[A]\r\n[B]\r\ny=2\r\n[a]\r\n");
    QTest::newRow("removeSection, two of the name")
        << "removeSection A" << twice << QByteArray("[B]\r\ny=2\r\n[a]\r\nx=3\r\n");
    QTest::newRow("removeKey, in the first of the name")
        << "removeKey A x" << twice << QByteArray("[A]\r\n[B]\r\ny=2\r\n[a]\r\nx=3\r\n");
    // Here a removal reaches further than a read: read_data() has the same layout and gets the
    // fallback for key 2, yet removeKey() finds it in the second section and deletes it.
    const QByteArray apart = "[A]\r\n1=x\r\n[B]\r\nb=1\r\n[A]\r\n2=y\r\n";
    QTest::newRow("removeKey, only in the second of the name")
        << "removeKey A 2" << apart << QByteArray("[A]\r\n1=x\r\n[B]\r\nb=1\r\n[A]\r\n");
}

// Only removeKey has a third word, so op[2] must not be touched for the section operations. An
// unknown operation name would run clearSection.
void TestProfile::deletions()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    writeBytes(path(), before);
    const QStringList op = operation.split(QLatin1Char(' '));
    bool ok = false;
    if (op[0] == QLatin1String("removeKey"))
        ok = store::removeKey(path(), op[1], op[2]);
    else if (op[0] == QLatin1String("removeSection"))
        ok = store::removeSection(path(), op[1]);
    else
        ok = store::clearSection(path(), op[1]);
    QVERIFY(ok);
    QVERIFY(QFile::exists(path()));
    COMPARE_BYTES(readBytes(path()), after);
}

// One call changes three entries and adds a fourth. The empty text for key 3 is stored as an empty
// value and does not delete the key. Key 4 is listed twice, and the later "e" wins on a single
// line instead of producing two.
void TestProfile::writeManyKeysInOneWrite()
{
    writeBytes(path(), "[1]\r\n1=\"a\"\r\n2=\"b\"\r\n3=\"c\"\r\n[2]\r\n");
    QVERIFY(
        store::writeValues(path(), QStringLiteral("1"), {{"1", "b"}, {"2", "c"}, {"3", ""}, {"4", "d"}, {"4", "e"}}));
    COMPARE_BYTES(readBytes(path()), "[1]\r\n1=\"b\"\r\n2=\"c\"\r\n3=\"\"\r\n4=\"e\"\r\n[2]\r\n");
}

// The old file is much longer than the new text, so anything left of its 10000 bytes would show up
// at the end. The text is passed without a final line end and the stored file has one.
void TestProfile::writeTextFileReplacesLongerFile()
{
    writeBytes(path(), QByteArray(10000, 'x'));
    QVERIFY(store::writeTextFile(path(), QStringLiteral("[1]\r\n1=\"好\"")));
    COMPARE_BYTES(readBytes(path()), "[1]\r\n1=\"\xBA\xC3\"\r\n");
}

// The store must notice changes made behind its back. All three versions have the same length, so
// a remembered copy checked by size alone would keep answering with the old value.
void TestProfile::seesChangesMadeByAnotherProgram()
{
    writeBytes(path(), "[1]\r\n1=\"aaaa\"\r\n");
    QCOMPARE(store::readValue(path(), "1", "1", ""), QStringLiteral("aaaa"));
    // Same size, same inode, rewritten in place.
    writeBytes(path(), "[1]\r\n1=\"bbbb\"\r\n");
    QCOMPARE(store::readValue(path(), "1", "1", ""), QStringLiteral("bbbb"));
    // Replaced by another file.
    const QString other = m_dir->filePath(QStringLiteral("other"));
    // Prepared under another name and then renamed into place, so the path now leads to a
    // different file.
    writeBytes(other, "[1]\r\n1=\"cccc\"\r\n");
    QFile::remove(path());
    QVERIFY(QFile::rename(other, path()));
    QCOMPARE(store::readValue(path(), "1", "1", ""), QStringLiteral("cccc"));
    // And a write starts from what is there now.
    store::writeValue(path(), "1", "2", "d");
    // Finding "cccc" here shows that the write did not bring back older content the store had read
    // before.
    COMPARE_BYTES(readBytes(path()), "[1]\r\n1=\"cccc\"\r\n2=\"d\"\r\n");
    // Once the file is gone the answer must be the fallback, not the value last read from it.
    QFile::remove(path());
    QCOMPARE(store::readValue(path(), "1", "1", "gone"), QStringLiteral("gone"));
}

void TestProfile::repeatedLookupsAgree()
{
    // Later lookups in a section go through an index: same answers.
    writeBytes(path(),
               "[1]\r\n A =\"x\"\r\na=\"y\"\r\n1=\"one\"\r\n\x81\x41=\"gbk\"\r\n;b=\"c\"\r\n[2]\r\nb=\"z\"\r\n");
    // The keys "A" and "a" are one name, so the first line's "x" wins. "b" is absent because
    // section 1 only has ";b" and the plain one is in section 2. The last two entries differ in
    // one trail byte and must not be folded together.
    const QList<QPair<QString, QString>> cases = {{"a", "x"},
                                                  {" A ", "x"},
                                                  {"1", "one"},
                                                  {"2", "-"},
                                                  {"b", "-"},
                                                  {";b", "c"},
                                                  {store::decodeGbk("\x81\x41"), "gbk"},
                                                  {store::decodeGbk("\x81\x61"), "-"}};
    // Several rounds over the same unchanged file let every key be asked both early and after the
    // index is in use.
    for (int round = 0; round < 3; ++round)
        for (const auto &[key, value] : cases)
            QCOMPARE(store::readValue(path(), "1", key, "-"), value);
}

// The stored text of key 1 equals the marker callers may pass as a fallback, so comparing a result
// with that marker could not tell the two apart. hasKey() and the overload without a fallback can:
// an empty optional means absent, while one holding an empty string means key 2's stored empty
// value.
void TestProfile::hasKeyTellsAbsentFromStoredText()
{
    writeBytes(path(), "[1]\r\n1=\"\xC3\xBB\xD3\xD0\xCA\xFD\xBE\xDD\"\r\n2=\"\"\r\n"); // 1="没有数据"
    QCOMPARE(store::readValue(path(), "1", "1", ""), QStringLiteral("没有数据"));
    QVERIFY(store::hasKey(path(), "1", "1"));
    QVERIFY(store::hasKey(path(), "1", "2"));
    QVERIFY(!store::hasKey(path(), "1", "3"));
    QVERIFY(!store::hasKey(path(), "2", "1"));
    // The C++ face tells an empty value from an absent key without a marker.
    QCOMPARE(store::readValue(path(), "1", "2"), std::optional<QString>(QString()));
    QCOMPARE(store::readValue(path(), "1", "3"), std::nullopt);
    QCOMPARE(store::readValue(path(), "2", "1"), std::nullopt);
}

// Each break becomes one "[fh]" token, whether it is LF, CR LF or a lone CR. Replacing CR and LF
// one at a time would give two tokens in the CR LF row.
void TestProfile::lineBreakNeverSplitsAnEntry_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    // clang-format off
    QTest::newRow("picture name with LF")    << QStringLiteral("`图`：/p/x\n[2]\n1=injected.png")     << QStringLiteral("`图`：/p/x[fh][2][fh]1=injected.png");
    QTest::newRow("picture name with CR LF") << QStringLiteral("`图`：/p/x\r\n[2]\r\n1=injected.png") << QStringLiteral("`图`：/p/x[fh][2][fh]1=injected.png");
    QTest::newRow("lone CR")                 << QStringLiteral("a\r[2]")                              << QStringLiteral("a[fh][2]");
    QTest::newRow("break at both ends")      << QStringLiteral("\n[2]\n")                             << QStringLiteral("[fh][2][fh]");
    // clang-format on
}

// Written with raw breaks, the picture rows would put a "[2]" header and a key 1 ahead of the real
// section 2. As the first section of a name wins, the final read would then return "injected.png".
// With tokens, key 4 stays on one line below key 3.
void TestProfile::lineBreakNeverSplitsAnEntry()
{
    QFETCH(QString, value);
    QFETCH(QString, stored);
    writeBytes(path(), kLibrary);
    QVERIFY(store::writeValue(path(), "1", "4", value));
    COMPARE_BYTES(readBytes(path()),
                  QByteArray(kLibrary).replace("3=\"\"\r\n", "3=\"\"\r\n4=\"" + store::encodeGbk(stored) + "\"\r\n"));
    QCOMPARE(store::readValue(path(), "2", "1", ""), QStringLiteral("`图`：D:\\pics\\a.jpg"));
}

void TestProfile::refusesToOverwriteWhatItCannotRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
#ifdef Q_OS_UNIX // Windows has no named pipes among its files
    QTest::newRow("a named pipe") << "pipe";
#endif
    QTest::newRow("over 2 GiB") << "huge";
}

void TestProfile::refusesToOverwriteWhatItCannotRead()
{
    QFETCH(QString, kind);
    // The cast has to come before the shift, since 1 << 31 does not fit a 32-bit int. The result,
    // 2147483658 bytes, is just beyond what a signed 32-bit size can hold.
    const qint64 hugeSize = (qint64(1) << 31) + 10; // sparse: takes no disk space
    if (kind == QLatin1String("folder")) {
        // The folder is created under the profile's own name, so the path exists but is not a
        // regular file.
        QVERIFY(QDir().mkpath(path()));
#ifdef Q_OS_UNIX
    } else if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
#endif
    } else {
        QFile huge(path());
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(hugeSize));
    }
    // Reported as unreadable with a reason, never opened (a pipe would block).
    const store::LoadedProfile loaded = store::loadProfile(path());
    QVERIFY(!loaded.readable);
    QVERIFY(!loaded.error.isEmpty());
    // A plain read gives the fallback, just as for a missing file; only loadProfile() tells the
    // caller that something is there and could not be read.
    QCOMPARE(store::readValue(path(), "1", "1", "none"), QStringLiteral("none"));
    // And never replaced.
    QVERIFY(!store::writeValue(path(), "1", "1", "a"));
    QVERIFY(!store::lastWriteStatus().ok);
    QVERIFY(!store::lastWriteStatus().error.isEmpty());
    QVERIFY(!store::writeTextFile(path(), "[1]"));
    QVERIFY(!store::removeSection(path(), "1"));
    // Taken after all the refused writes, to show that the object kept its kind. For the large
    // file the size is enough, as a replacement would be tiny.
    const QFileInfo after(path());
    if (kind == QLatin1String("folder"))
        QVERIFY(after.isDir());
    else if (kind == QLatin1String("pipe"))
        QVERIFY(!after.isFile() && !after.isDir() && after.exists());
    else
        QCOMPARE(after.size(), hugeSize);
}

// Sets up a folder where a user without write permission can read the profile but cannot create or
// replace files, and lets a child process try the write. The child reports on its standard output
// as a result, a bar and a reason.
void TestProfile::failedWriteInReadOnlyFolderIsReported()
{
#ifndef Q_OS_UNIX
    QSKIP("a folder its owner cannot write to, and a user to drop to, are POSIX's");
#endif
    // Root writes anywhere, so the child drops to an unprivileged user.
    const QString folder = m_dir->filePath(QStringLiteral("ro"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("kj.ini"));
    writeBytes(file, kLibrary);
    // A QTemporaryDir is open to its owner alone. The child's user needs the execute permission on
    // it to reach the folder inside.
    QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                             QFileDevice::ExeGroup | QFileDevice::ExeOther);
    // No one gets write permission, so no new file can be created here and nothing can be renamed
    // over the old one.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    QProcess child;
    child.start(QStringLiteral(STORE_CHILD), {QStringLiteral("write-unprivileged"), file});
    QVERIFY(child.waitForFinished(30000));
    const QByteArray out = child.readAllStandardOutput();
    // Restored before the checks, because a failing check returns from the function at once and
    // the temporary folder could then not delete what is in here.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(child.exitCode(), 0);
    // "0|" alone is two characters, so a longer text means a reason follows it.
    QVERIFY2(out.startsWith("0|") && out.trimmed().size() > 2, out.constData()); // failure with a reason
    COMPARE_BYTES(readBytes(file), kLibrary);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1); // no stray temporary file
}

// Kills a child at random moments while it rewrites the profile over and over, then checks that
// the file is byte for byte one of two complete versions. A writer that changed the file in place
// could leave a mixture or a cut-off file.
void TestProfile::killedWriterLeavesOldOrNewFile()
{
    // The two complete versions the child alternates between.
    QByteArray padding;
    // Adds about 470 kB of other sections, so that each rewrite moves a good deal of data and a
    // kill has a real chance of landing in the middle of one.
    for (int i = 1; i <= 20000; ++i)
        padding += "[p" + QByteArray::number(i) + "]\r\n1=\"\xC7\xD7\xA3\xAC\xD4\xDA\xB5\xC4\"\r\n";
    writeBytes(path(), padding);
    // Section 1 is not in the padding, as "p1" is another name, so it is added at the end. The
    // value is 150001 hanzi, about 300 kB, against 200 kB for the other version, so the two files
    // also differ in length. The values must match those the child writes, or the comparison below
    // fails on a complete file.
    store::writeValue(path(), "1", "1", QString(150000, QChar(0x597D)).prepend(QStringLiteral("短")));
    const QByteArray versionB = readBytes(path());
    store::writeValue(path(), "1", "1", QString(200000, QLatin1Char('a')));
    const QByteArray versionA = readBytes(path());

    // The file is not reset between rounds: each child starts from whatever the previous kill left
    // behind.
    for (int round = 0; round < 25; ++round) {
        QProcess child;
        child.start(QStringLiteral(STORE_CHILD), {QStringLiteral("loop"), path()});
        // The first output shows that the child is running; without this wait a short delay could
        // end before it had started.
        QVERIFY(child.waitForReadyRead(30000));
        // The upper bound is exclusive, so the pause is 5 to 119 ms and the kill falls at a
        // different point of the write each time.
        QTest::qSleep(QRandomGenerator::global()->bounded(5, 120));
        child.kill(); // SIGKILL; TerminateProcess on Windows
        // The process must be gone before the file is read, otherwise it could still change it.
        QVERIFY(child.waitForFinished(30000));
        // Reads the raw bytes directly, so nothing the store remembers from its own writes can
        // hide a damaged file.
        const QByteArray now = readBytes(path());
        QVERIFY2(now == versionA || now == versionB,
                 qPrintable(QStringLiteral("round %1: a torn file of %2 bytes").arg(round).arg(now.size())));
    }
}

// Nothing here needs a window, so the tests run on a core application without a display.
QTEST_GUILESS_MAIN(TestProfile)
#include "test_profile.moc"
