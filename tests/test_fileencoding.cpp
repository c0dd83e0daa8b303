// Data files as editors save them: the encoding is told as the Windows
// version tells it (byte order marks; GBK otherwise, and UTF-8 without a
// mark only where GBK can't be meant), the store reads such files and writes
// them back in their own encoding with their mark, every line it does not
// change keeping its bytes, and a file that would not come back as it is is
// never written.
#include "encodedtext.h"
#include "store/fileencoding.h"
#include "store/gbk.h"
#include "store/profile.h"
#include "store/snippets.h"
#include "testutil.h"

#include <QTemporaryDir>
#include <QTest>

using store::FileEncoding;
using testutil::readBytes;
using testutil::writeBytes;

Q_DECLARE_METATYPE(store::FileEncoding)

class TestFileEncoding : public QObject
{
    Q_OBJECT

private slots:
    void detection_data();
    void detection();
    void editsKeepEncodingAndBytes_data();
    void editsKeepEncodingAndBytes();
    void fileThatWouldNotComeBackIsNotWritten_data();
    void fileThatWouldNotComeBackIsNotWritten();

private:
    QTemporaryDir m_dir;
};

void TestFileEncoding::detection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FileEncoding>("encoding");
    const QString library = QStringLiteral("[1]\r\n1=\"亲，您好！\"\r\n2=\"常用语\"\r\n");
    // clang-format off
    QTest::newRow("ASCII only")                 << QByteArray("[1]\r\n1=\"hello\"\r\n")            << FileEncoding::Gbk;
    QTest::newRow("empty")                      << QByteArray()                                     << FileEncoding::Gbk;
    QTest::newRow("GBK")                        << store::encodeGbk(library)                        << FileEncoding::Gbk;
    QTest::newRow("GBK with GB18030 emoji")     << store::encodeGbk(QStringLiteral("1=\"好😀\""))   << FileEncoding::Gbk;
    // GBK bytes that are valid UTF-8 as well: "隆隆" reads "¡¡", no Chinese.
    QTest::newRow("GBK, valid UTF-8 of Latin")  << QByteArray("1=\"\xC2\xA1\xC2\xA1\"")             << FileEncoding::Gbk;
    // GBK "洹颁啊", all GB2312, is UTF-8 "䡰䰡" (CJK extension A): still GBK.
    QTest::newRow("GBK, valid UTF-8 of hanzi")  << QByteArray("1=\"\xE4\xA1\xB0\xE4\xB0\xA1\"")     << FileEncoding::Gbk;
    QTest::newRow("UTF-8 with mark")            << inEncoding(library, FileEncoding::Utf8WithMark)  << FileEncoding::Utf8WithMark;
    QTest::newRow("UTF-16 LE")                  << inEncoding(library, FileEncoding::Utf16Le)       << FileEncoding::Utf16Le;
    QTest::newRow("UTF-16 BE")                  << inEncoding(library, FileEncoding::Utf16Be)       << FileEncoding::Utf16Be;
    // Without a mark: "常用语" ends in a byte no GBK pair takes.
    QTest::newRow("UTF-8, no GBK")              << QStringLiteral("h1=\"常用语\"").toUtf8()         << FileEncoding::Utf8NoMark;
    // "你好" is valid GBK too ("浣犲ソ"), but with a character outside GB2312.
    QTest::newRow("UTF-8, also GBK")            << QStringLiteral("h1=\"你好\"").toUtf8()           << FileEncoding::Utf8NoMark;
    QTest::newRow("UTF-8 library")              << library.toUtf8()                                 << FileEncoding::Utf8NoMark;
    // clang-format on
}

void TestFileEncoding::detection()
{
    QFETCH(QByteArray, bytes);
    QFETCH(FileEncoding, encoding);
    QCOMPARE(store::detectEncoding(bytes), encoding);
    // A file read piece by piece tells GBK the same way.
    store::GbkScan scan;
    for (qsizetype at = 0; at < bytes.size(); at += 3)
        if (scan.feed(QByteArrayView(bytes).sliced(at, qMin<qsizetype>(3, bytes.size() - at))))
            break;
    if (scan.isGbk())
        QCOMPARE(encoding, FileEncoding::Gbk);
}

void TestFileEncoding::editsKeepEncodingAndBytes_data()
{
    QTest::addColumn<FileEncoding>("encoding");
    QTest::newRow("UTF-8 with mark") << FileEncoding::Utf8WithMark;
    QTest::newRow("UTF-16 LE") << FileEncoding::Utf16Le;
    QTest::newRow("UTF-16 BE") << FileEncoding::Utf16Be;
    QTest::newRow("UTF-8 without mark") << FileEncoding::Utf8NoMark;
}

void TestFileEncoding::editsKeepEncodingAndBytes()
{
    QFETCH(FileEncoding, encoding);
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".ini"));
    // Lines the program never writes (odd spacing, a comment, LF only)
    // must keep their bytes.
    const QString before = QStringLiteral("; 注释\n[1]\r\n1 = 亲，在的\r\n2=\"常用语😀\"\r\n[2]\r\n1=\"售后\"\r\n");
    writeBytes(path, inEncoding(before, encoding));
    // The first section is read (a mark is not taken for part of "[1]").
    QCOMPARE(store::readCategoryItems(path, 1), (QStringList{QStringLiteral("亲，在的"), QStringLiteral("常用语😀")}));
    QVERIFY(store::writeValue(path, QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("退货地址")));
    QVERIFY(store::removeKey(path, QStringLiteral("1"), QStringLiteral("2")));
    const QString after = QStringLiteral("; 注释\n[1]\r\n1 = 亲，在的\r\n[2]\r\n1=\"售后\"\r\n2=\"退货地址\"\r\n");
    COMPARE_BYTES(readBytes(path), inEncoding(after, encoding));
    QCOMPARE(store::readValue(path, QStringLiteral("2"), QStringLiteral("2"), QString()), QStringLiteral("退货地址"));
}

void TestFileEncoding::fileThatWouldNotComeBackIsNotWritten_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-8 mark, then an invalid byte") << QByteArray("\xEF\xBB\xBF[1]\r\n1=\"a\xFF\"\r\n");
    QTest::newRow("UTF-16 LE of odd size") << QByteArray::fromHex("fffe"
                                                                  "5b0031005d000d000a00"
                                                                  "78");
    QTest::newRow("UTF-16 LE lone surrogate") << QByteArray::fromHex("fffe"
                                                                     "5b0031005d000d000a00"
                                                                     "00d8");
}

void TestFileEncoding::fileThatWouldNotComeBackIsNotWritten()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("lossy.ini"));
    writeBytes(path, bytes);
    // Read as far as it goes, as Windows reads it...
    QVERIFY(store::loadProfile(path).readable);
    QVERIFY(store::loadProfile(path).doc->findSection(store::ProfileName(QStringLiteral("1"))) >= 0);
    // ... but never written.
    QVERIFY(!store::writeValue(path, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("b")));
    QVERIFY(store::lastWriteStatus().error.contains(QStringLiteral("无法原样写回")));
    COMPARE_BYTES(readBytes(path), bytes);
}

QTEST_GUILESS_MAIN(TestFileEncoding)
#include "test_fileencoding.moc"
