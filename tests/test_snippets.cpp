// The snippet library: stored and display forms, category listing and the
// whole-file rewrites that exchange and renumber categories.
#include "store/gbk.h"
#include "store/profile.h"
#include "store/snippets.h"
#include "testutil.h"

#include <QTemporaryDir>
#include <QTest>

using testutil::readBytes;
using testutil::writeBytes;

// Checks the store functions that convert snippet text and that read or rewrite the numbered
// category sections of an INI file. The _data slots fill tables, which the slots of the same name
// without the suffix then fetch one row at a time. The text tests pass strings straight to the
// store. The file tests write raw bytes to path(), call the store and compare either the returned
// list or the bytes left on disk. They share only m_dir, which init() replaces before each run, so
// no row sees a file that another one wrote.
class TestSnippets : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void displayString_data();
    void displayString();
    void storedAndMemoryForms_data();
    void storedAndMemoryForms();
    void pictureParts();
    void categoryItems_data();
    void categoryItems();
    void categoryItemsMatchKeyByKeyReading();
    void exchange_data();
    void exchange();
    void deleteAndRenumber_data();
    void deleteAndRenumber();
    void rewritesOfMissingFile();

private:
    // Only names the file; init() does not create it. A test that writes nothing first, such as
    // rewritesOfMissingFile(), therefore works on a missing file.
    QString path() const { return m_dir->filePath(QStringLiteral("kj.ini")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before every test slot and again before every data row. Assigning the new
// folder destroys the previous QTemporaryDir, which removes its folder from disk.
void TestSnippets::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSnippets::displayString_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("entry");
    // clang-format off
    QTest::newRow("picture") << QStringLiteral("`图`：D:\\pics\\hello.jpg")
                             << QStringLiteral("{图}:hello.jpg {地址}：D:\\pics\\hello.jpg");
    // With no separator in the path, the name shown is the whole content, marker included.
    QTest::newRow("picture without folder") << QStringLiteral("`图`：pic.jpg")
                                            << QStringLiteral("{图}:`图`：pic.jpg {地址}：pic.jpg");
    // Nothing follows the last backslash, so the name is empty instead of falling back to the
    // whole content as in the row above.
    QTest::newRow("picture path ends in folder") << QStringLiteral("`图`：D:\\pics\\")
                                                 << QStringLiteral("{图}: {地址}：D:\\pics\\");
    QTest::newRow("picture with slashes") << QStringLiteral("`图`：/home/u/图片/a b.png")
                                          << QStringLiteral("{图}:a b.png {地址}：/home/u/图片/a b.png");
    // The path starts right after the fourth character, whatever that is: here the x is dropped
    // and C:\a.bmp remains.
    QTest::newRow("any fourth character") << QStringLiteral("`图`xC:\\a.bmp")
                                          << QStringLiteral("{图}:a.bmp {地址}：C:\\a.bmp");
    QTest::newRow("marker only") << QStringLiteral("`图`") << QStringLiteral("{图}:`图` {地址}：");
    QTest::newRow("stored line breaks") << QStringLiteral("Hello[fh]world") << QStringLiteral("Hello world");
    QTest::newRow("memory line breaks") << QStringLiteral("你好\r\n世界\r\n") << QStringLiteral("你好 世界 ");
    // CR LF is one break but LF CR is two, so c and d end up two blanks apart while the final CR
    // LF leaves a single blank.
    QTest::newRow("lone CR and LF, CR LF once") << QStringLiteral("a\rb\nc\n\rd\r\n") << QStringLiteral("a b c  d ");
    // CR, token and LF give the three leading blanks. Replacing the inner token leaves "[f" and
    // "h]" with a blank between them, so the remains do not form a new token.
    QTest::newRow("token between breaks") << QStringLiteral("\r[fh]\n[f[fh]h]") << QStringLiteral("   [f h]");
    QTest::newRow("brackets that are no token") << QStringLiteral("[fh[fh][") << QStringLiteral("[fh [");
    QTest::newRow("200 characters whole") << QString(200, QChar(0x597D)) << QString(200, QChar(0x597D));
    QTest::newRow("201 characters cut") << QString(201, QChar(0x597D))
                                        << QString(200, QChar(0x597D)) + QStringLiteral("……");
    // The content has 199 + 4 + 2 = 205 units, but the limit counts the displayed text: the token
    // becomes one blank, 199 + 1 = 200 units are kept and "bc" is cut.
    QTest::newRow("cut counts a line break as one blank")
        << QString(199, QLatin1Char('a')) + QStringLiteral("[fh]bc") << QString(199, QLatin1Char('a')) + " ……";
    // 199 units, then an emoji (two units) across the cut.
    QTest::newRow("cut never splits an emoji") << QString(199, QLatin1Char('a')) + QStringLiteral("😀z")
                                               << QString(199, QLatin1Char('a')) + QStringLiteral("……");
    // The limit of 200 does not apply to pictures: the 300-character path appears in full both as
    // the name and as the address.
    QTest::newRow("long picture path not cut") << QStringLiteral("`图`：") + QString(300, QLatin1Char('p'))
                                               << QStringLiteral("{图}:`图`：") + QString(300, QLatin1Char('p')) +
                                                      QStringLiteral(" {地址}：") + QString(300, QLatin1Char('p'));
    // clang-format on
}

void TestSnippets::displayString()
{
    QFETCH(QString, content);
    QFETCH(QString, entry);
    QCOMPARE(store::listDisplayString(content), entry);
}

void TestSnippets::storedAndMemoryForms_data()
{
    QTest::addColumn<QString>("memory");
    QTest::addColumn<QString>("stored");
    // A column of its own because the way back is not an exact inverse: every token returns as CR
    // LF, even where the text began with a lone CR or LF.
    QTest::addColumn<QString>("memoryAgain");
    // clang-format off
    QTest::newRow("two lines") << "a\r\nb" << "a[fh]b" << "a\r\nb";
    QTest::newRow("lone LF and CR") << "a\nb\rc" << "a[fh]b[fh]c" << "a\r\nb\r\nc";
    // The first CR stands alone and the second pairs with the LF, which makes two breaks, not
    // three.
    QTest::newRow("CR CR LF") << "a\r\r\nb" << "a[fh][fh]b" << "a\r\n\r\nb";
    // The stored form has no escape for the token, so a typed one cannot be told from a line break
    // and comes back as CR LF.
    QTest::newRow("typed token") << "x[fh]y" << "x[fh]y" << "x\r\ny";
    QTest::newRow("plain") << "亲" << "亲" << "亲";
    QTest::newRow("break after four characters") << "abcd\nxyz" << "abcd[fh]xyz" << "abcd\r\nxyz";
    QTest::newRow("break late in a long text") << "亲爱的顾客您好，欢迎\r\n谢谢" << "亲爱的顾客您好，欢迎[fh]谢谢" << "亲爱的顾客您好，欢迎\r\n谢谢";
    // The CR is the last character, at index 9, so there is no next character to test for an LF.
    QTest::newRow("break at the very end") << "一二三四五六七八九\r" << "一二三四五六七八九[fh]" << "一二三四五六七八九\r\n";
    // Tab (9) lies just below LF (10), and form feed (12) between LF and CR (13). A range test in
    // place of two exact comparisons would take one or both for breaks.
    QTest::newRow("tab and form feed are no breaks") << "好\t好好好好\f好好好" << "好\t好好好好\f好好好" << "好\t好好好好\f好好好";
    // clang-format on
}

void TestSnippets::storedAndMemoryForms()
{
    QFETCH(QString, memory);
    QFETCH(QString, stored);
    QFETCH(QString, memoryAgain);
    QCOMPARE(store::toStoredForm(memory), stored);
    QCOMPARE(store::toMemoryForm(stored), memoryAgain);
}

void TestSnippets::pictureParts()
{
    const QString content = QStringLiteral("`图`：D:\\pics\\hello.jpg");
    QVERIFY(store::isPictureSnippet(content));
    QCOMPARE(store::picturePath(content), QStringLiteral("D:\\pics\\hello.jpg"));
    QCOMPARE(store::pictureFileName(content), QStringLiteral("hello.jpg"));
    // Without the closing backtick the marker is incomplete and the text counts as an ordinary
    // snippet.
    QVERIFY(!store::isPictureSnippet(QStringLiteral("`图")));
    QCOMPARE(store::picturePath(QStringLiteral("`图`")), QString());
}

void TestSnippets::categoryItems_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("category");
    QTest::addColumn<QStringList>("items");
    // clang-format off
    QTest::newRow("gap ends the list") << QByteArray("[3]\r\n1=\"a\"\r\n2=\"b\"\r\n4=\"d\"\r\n") << 3
                                       << QStringList{"a", "b"};
    // An empty value ends the list just as a missing number does, so item 3 is not reached.
    QTest::newRow("empty value ends the list") << QByteArray("[2]\r\n1=\"a\"\r\n2=\"\"\r\n3=\"c\"\r\n") << 2
                                               << QStringList{"a"};
    QTest::newRow("keys in any order") << QByteArray("[1]\r\n2=\"b\"\r\n1=\"a\"\r\n") << 1 << QStringList{"a", "b"};
    // The later 1="z" neither replaces the first value nor adds an item.
    QTest::newRow("first duplicate wins") << QByteArray("[1]\r\n1=\"a\"\r\n1=\"z\"\r\n2=\"b\"\r\n") << 1
                                          << QStringList{"a", "b"};
    QTest::newRow("no section") << QByteArray("[1]\r\n1=\"a\"\r\n") << 2 << QStringList{};
    // The file holds GBK bytes and the result is decoded text, but the [fh] token is left for
    // toMemoryForm() to turn into a break.
    QTest::newRow("stored form kept") << QByteArray("[1]\r\n1=\"\xC4\xE3[fh]\xBA\xC3\"\r\n") << 1
                                      << QStringList{QStringLiteral("你[fh]好")};
    QTest::newRow("sections out of order") << QByteArray("[2]\r\n1=\"b\"\r\n[1]\r\n1=\"a\"\r\n") << 1
                                           << QStringList{"a"};
    QTest::newRow("two single quotes end the list") << QByteArray("[1]\r\n1='a'\r\n2=''\r\n3='c'\r\n") << 1 << QStringList{"a"};
    // Eight bytes form four complete pairs, so the quote after them stands alone and closes the
    // value.
    QTest::newRow("quote after eight lead bytes closes") << QByteArray("[1]\r\n1=\"\xC4\xE3\xC4\xE3\xC4\xE3\xC4\xE3\"\r\n") << 1 << QStringList{QStringLiteral("你你你你")};
    // Nine bytes form four pairs and leave the last \xE3 over, which takes the quote as its second
    // byte. The value then has no closing quote, so the opening one is not stripped either, and
    // the expected item keeps both.
    QTest::newRow("quote after nine lead bytes is a trail byte") << QByteArray("[1]\r\n1=\"\xC4\xC4\xE3\xC4\xE3\xC4\xE3\xC4\xE3\"\r\n") << 1 << QStringList{store::decodeGbk("\"\xC4\xC4\xE3\xC4\xE3\xC4\xE3\xC4\xE3\"")};
    // clang-format on
}

void TestSnippets::categoryItems()
{
    QFETCH(QByteArray, file);
    QFETCH(int, category);
    QFETCH(QStringList, items);
    writeBytes(path(), file);
    QCOMPARE(store::readCategoryItems(path(), category), items);
}

void TestSnippets::categoryItemsMatchKeyByKeyReading()
{
    // Odd spellings that the profile rules still match: blanks, quotes.
    writeBytes(path(), "[1]\r\n 1 = 'a' \r\n2=b\r\n 3=\"  c  \"\r\n4 =\"\"\"\r\n5=\"e\"\r\n");
    QStringList keyByKey;
    for (int n = 1;; ++n) {
        const QString v = store::readValue(path(), "1", QString::number(n), "");
        if (v.isEmpty())
            break;
        keyByKey << v;
    }
    QCOMPARE(keyByKey.size(), 5);
    QCOMPARE(store::readCategoryItems(path(), 1), keyByKey);
}

// Each section holds a different letter, so the result shows which body ended up under which
// number. The exchange swaps only the header numbers; the bodies stay where they are in the file.
static const QByteArray kFour = "[1]\r\n1=\"a\"\r\n"
                                "[2]\r\n1=\"b\"\r\n"
                                "[3]\r\n1=\"c\"\r\n"
                                "[4]\r\n1=\"d\"\r\n";

void TestSnippets::exchange_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QByteArray>("after");
    // clang-format off
    QTest::newRow("1 and 2") << kFour << 1 << 2
                             << QByteArray("[2]\r\n1=\"a\"\r\n[1]\r\n1=\"b\"\r\n[3]\r\n1=\"c\"\r\n[4]\r\n1=\"d\"\r\n");
    QTest::newRow("3 and 2") << kFour << 3 << 2
                             << QByteArray("[1]\r\n1=\"a\"\r\n[3]\r\n1=\"b\"\r\n[2]\r\n1=\"c\"\r\n[4]\r\n1=\"d\"\r\n");
    QTest::newRow("one has no section") << QByteArray("[1]\r\n1=\"a\"\r\n[3]\r\n1=\"c\"\r\n") << 2 << 3
                                        << QByteArray("[1]\r\n1=\"a\"\r\n[2]\r\n1=\"c\"\r\n");
    // Reads take "[ 1 ]" for category 1, so the exchange does too (left
    // alone, category 2 would vanish behind it).
    QTest::newRow("header with blanks is exchanged")
        << QByteArray("[ 1 ]\r\n1=\"a\"\r\n[2]\r\n1=\"b\"\r\n") << 1 << 2
        << QByteArray("[2]\r\n1=\"a\"\r\n[1]\r\n1=\"b\"\r\n");
    // Every section of each name, so a read finds what it found before.
    QTest::newRow("duplicates keep their order")
        << QByteArray("[1]\r\n1=\"a\"\r\n[1]\r\n1=\"dup\"\r\n[2]\r\n1=\"b\"\r\n") << 1 << 2
        << QByteArray("[2]\r\n1=\"a\"\r\n[2]\r\n1=\"dup\"\r\n[1]\r\n1=\"b\"\r\n");
    QTest::newRow("other lines keep their bytes") << QByteArray("; x\n[1]\r\n1=\"\xFF\"\n[2]") << 1 << 2
                                                  << QByteArray("; x\n[2]\r\n1=\"\xFF\"\n[1]");
    // clang-format on
}

void TestSnippets::exchange()
{
    QFETCH(QByteArray, before);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QByteArray, after);
    writeBytes(path(), before);
    QVERIFY(store::exchangeCategorySections(path(), a, b));
    COMPARE_BYTES(readBytes(path()), after);
}

void TestSnippets::deleteAndRenumber_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("k");
    QTest::addColumn<QByteArray>("after");
    // clang-format off
    QTest::newRow("2 of 4") << kFour << 2 << QByteArray("[1]\r\n1=\"a\"\r\n[2]\r\n1=\"c\"\r\n[3]\r\n1=\"d\"\r\n");
    QTest::newRow("the last") << kFour << 4 << QByteArray("[1]\r\n1=\"a\"\r\n[2]\r\n1=\"b\"\r\n[3]\r\n1=\"c\"\r\n");
    QTest::newRow("the only one") << QByteArray("[1]\r\n1=\"a\"\r\n") << 1 << QByteArray("");
    QTest::newRow("without a section") << QByteArray("[1]\r\n1=\"a\"\r\n[3]\r\n1=\"c\"\r\n") << 2
                                       << QByteArray("[1]\r\n1=\"a\"\r\n[2]\r\n1=\"c\"\r\n");
    QTest::newRow("10 becomes 9") << QByteArray("[10]\r\n1=\"j\"\r\n[9]\r\n1=\"i\"\r\n[2]\r\n") << 9
                                  << QByteArray("[9]\r\n1=\"j\"\r\n[2]\r\n");
    QTest::newRow("other sections untouched") << QByteArray("[kj]\r\nsun=\"3\"\r\n[1]\r\n[2]\r\n1=\"b\"\r\n") << 1
                                              << QByteArray("[kj]\r\nsun=\"3\"\r\n[1]\r\n1=\"b\"\r\n");
    // A second [2] (a hand edit) goes with the first: left, it would be
    // what category 2 shows, before the former [3].
    QTest::newRow("duplicate goes too") << QByteArray("[1]\r\n1=\"a\"\r\n[2]\r\n1=\"b\"\r\n[2]\r\n1=\"old\"\r\n[3]\r\n1=\"c\"\r\n") << 2
                                        << QByteArray("[1]\r\n1=\"a\"\r\n[2]\r\n1=\"c\"\r\n");
    QTest::newRow("blanks, as reads see it") << QByteArray("[ 2 ]\r\n1=\"b\"\r\n[3]\r\n1=\"c\"\r\n") << 2
                                             << QByteArray("[2]\r\n1=\"c\"\r\n");
    // "[03]" is no category to a read: renumbered, it would become one.
    QTest::newRow("leading zero is no category") << QByteArray("[1]\r\n1=\"a\"\r\n[03]\r\n1=\"x\"\r\n[3]\r\n1=\"c\"\r\n") << 1
                                                 << QByteArray("[03]\r\n1=\"x\"\r\n[2]\r\n1=\"c\"\r\n");
    // clang-format on
}

void TestSnippets::deleteAndRenumber()
{
    QFETCH(QByteArray, before);
    QFETCH(int, k);
    QFETCH(QByteArray, after);
    writeBytes(path(), before);
    QVERIFY(store::deleteCategorySection(path(), k));
    COMPARE_BYTES(readBytes(path()), after);
}

// A missing file counts as success with nothing to do, and none of the three calls may create it.
void TestSnippets::rewritesOfMissingFile()
{
    QVERIFY(store::exchangeCategorySections(path(), 1, 2));
    QVERIFY(store::deleteCategorySection(path(), 1));
    QVERIFY(store::readCategoryItems(path(), 1).isEmpty());
    QVERIFY(!QFile::exists(path()));
}

QTEST_GUILESS_MAIN(TestSnippets)
#include "test_snippets.moc"
