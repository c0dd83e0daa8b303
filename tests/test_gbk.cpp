// Conversion between text and the GBK bytes of the data files.
#include "gbk.h"

#include <QTest>

class TestGbk : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void decodesDamagedBytesWithoutLosingTheRest();
};

void TestGbk::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("Hello, world") << QByteArray("Hello, world");
    QTest::newRow("chinese") << QStringLiteral("亲，在的") << QByteArray::fromHex("c7d7a3acd4dab5c4");
    QTest::newRow("picture marker") << QStringLiteral("`图`：") << QByteArray::fromHex("60cdbc60a3ba");
    // Code page 936 has the euro sign at 0x80 and maps private-use codes.
    QTest::newRow("euro") << QStringLiteral("€5") << QByteArray::fromHex("8035");
    QTest::newRow("private use") << QStringLiteral("\uE000") << QByteArray::fromHex("aaa1");
    // Characters GBK lacks take their GB18030 four-byte form.
    QTest::newRow("emoji") << QStringLiteral("好😀") << QByteArray::fromHex("bac39439fc36");
    QTest::newRow("extension A hanzi") << QStringLiteral("㐀客服") << QByteArray::fromHex("8139ee39bfcdb7fe");
    QTest::newRow("four-byte then ascii") << QStringLiteral("😀a") << QByteArray::fromHex("9439fc3661");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestGbk::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(store::encodeGbk(text).toHex(), bytes.toHex());
    QCOMPARE(store::decodeGbk(bytes), text);
}

void TestGbk::decodesDamagedBytesWithoutLosingTheRest()
{
    // A lone lead byte in the middle and a truncated pair at the end.
    const QString text = store::decodeGbk(QByteArray::fromHex("c4e3ff41c4"));
    QVERIFY(text.startsWith(QStringLiteral("你")));
    QVERIFY(text.contains(QLatin1Char('A')));
    // A lone lead byte at the end is not dropped: the value is not empty.
    QVERIFY(!store::decodeGbk("\x81").isEmpty());
    QCOMPARE(store::decodeGbk("ab\xBA").size(), 3);
}

QTEST_APPLESS_MAIN(TestGbk)
#include "test_gbk.moc"
