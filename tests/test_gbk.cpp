// Conversion between text and the GBK bytes of the data files.
#include "store/gbk.h"
#include "store/gbkconformance.h"
#include "store/gbkdigest.h"
#include "store/snippets.h"

#include <QRandomGenerator>
#include <QTest>

#include <string>

class TestGbk : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void decodesDamagedBytesWithoutLosingTheRest();
    void everyCodePointRoundTrips();
    void utf8AsDecoded_data();
    void utf8AsDecoded();
    void utf8ByTable_data();
    void utf8ByTable();
    void utf8ByTableAgreesForEveryCharacter();
    void tableRoundTrip_data();
    void tableRoundTrip();
    void givesWhatIcuGaveOnTheBuildMachine();
    void readsDamagedBytesAsIcu();
};

namespace {

// The stored form of UTF-8 text the long way: through QString.
QByteArray storedFormThroughText(const QByteArray &utf8)
{
    QByteArray out;
    store::appendGbk(out, store::toStoredForm(QString::fromUtf8(utf8)));
    return out;
}

} // namespace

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
    // GB18030 puts these on two-byte codes that code page 936 reads as
    // private-use characters: they take the four-byte code of that twin,
    // and the twin keeps its two-byte code.
    QTest::newRow("m with acute") << QStringLiteral("\u1E3F") << QByteArray::fromHex("8135f437");
    QTest::newRow("its private-use twin") << QStringLiteral("\uE7C7") << QByteArray::fromHex("a8bc");
    QTest::newRow("radical, ext A, ideographic") << QStringLiteral("\u2E81\u4DAE\u2FF0\u303E\u01F9")
                                                 << QByteArray::fromHex("8336c934"
                                                                        "8336cf39"
                                                                        "8336c832"
                                                                        "8336c831"
                                                                        "8336c830");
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

void TestGbk::everyCodePointRoundTrips()
{
    // U+0080..U+10FFFF without surrogates, encoded and decoded in chunks so a
    // failure names the first code point that comes back different.
    constexpr char32_t kChunk = 0x1000;
    for (char32_t first = 0x80; first <= 0x10FFFF; first += kChunk) {
        std::u32string codePoints;
        for (char32_t cp = first; cp < first + kChunk && cp <= 0x10FFFF; ++cp)
            if (cp < 0xD800 || cp > 0xDFFF)
                codePoints += cp;
        const QString text = QString::fromUcs4(codePoints.data(), static_cast<qsizetype>(codePoints.size()));
        const QString back = store::decodeGbk(store::encodeGbk(text));
        if (back == text)
            continue;
        for (char32_t cp : codePoints) {
            const QString one = QString::fromUcs4(&cp, 1);
            QVERIFY2(store::decodeGbk(store::encodeGbk(one)) == one,
                     qPrintable(QStringLiteral("U+%1 becomes %2")
                                    .arg(quint32(cp), 4, 16, QLatin1Char('0'))
                                    .arg(QString::fromLatin1(store::encodeGbk(one).toHex()))));
        }
        QFAIL(qPrintable(QStringLiteral("the chunk from U+%1 differs").arg(quint32(first), 4, 16)));
    }
}

void TestGbk::utf8AsDecoded_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // clang-format off
    QTest::newRow("ascii") << QByteArray("Hello, [fh] world");
    QTest::newRow("chinese") << QByteArray::fromHex("c7d7a3acd4dab5c4");
    QTest::newRow("euro sign") << QByteArray::fromHex("803541");
    QTest::newRow("four-byte forms among pairs") << QByteArray::fromHex("bac39439fc3661a3a18431a437");
    QTest::newRow("private-use twin") << QByteArray::fromHex("8135f437c4e3");
    QTest::newRow("lone lead byte inside") << QByteArray::fromHex("c4e3ff41c4e3");
    QTest::newRow("lone lead byte at the end") << QByteArray::fromHex("6162ba");
    QTest::newRow("pair with a bad trail byte") << QByteArray::fromHex("c422c4e3");
    QTest::newRow("empty") << QByteArray();
    // clang-format on
}

void TestGbk::utf8AsDecoded()
{
    QFETCH(QByteArray, bytes);
    const QByteArray expected = store::decodeGbk(bytes).toUtf8();
    QByteArray appended("before:");
    store::appendGbkAsUtf8(appended, bytes);
    QCOMPARE(appended, "before:" + expected);
    QByteArray room(store::maxUtf8Size(bytes), '\0');
    const qsizetype written = store::writeGbkAsUtf8(bytes, room.data());
    QCOMPARE(room.left(written), expected);
}

void TestGbk::utf8ByTable_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<bool>("byTable"); // whether the table alone converts it
    // clang-format off
    QTest::newRow("ascii with a tab") << QByteArray("Hello,\tworld 1") << true;
    QTest::newRow("chinese and ascii") << QStringLiteral("亲，在的 ok 好").toUtf8() << true;
    QTest::newRow("two-byte characters") << QStringLiteral("αЖé").toUtf8() << true;
    QTest::newRow("every kind of line break") << QByteArray("a\r\nb\rc\nd\n\re") << true;
    QTest::newRow("only line breaks") << QByteArray("\n\n\r\n\r\r\n\n") << true;
    QTest::newRow("euro sign, one byte") << QStringLiteral("€5").toUtf8() << true;
    QTest::newRow("yen sign, four bytes") << QStringLiteral("只要¥83，好").toUtf8() << true;
    QTest::newRow("no GBK code, three bytes: four") << QStringLiteral("a\u20A9b\u2EA5").toUtf8() << true;
    QTest::newRow("noncharacter") << QByteArray("a\xEF\xB7\x90" "b") << false;
    QTest::newRow("emoji") << QStringLiteral("好😀").toUtf8() << false;
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << false;
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF" "a") << false;
    QTest::newRow("overlong two bytes") << QByteArray("a\xC0\xAF" "b") << false;
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAFxyz") << false;
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80xyz") << false;
    QTest::newRow("cut off character") << QStringLiteral("您好").toUtf8().chopped(1) << false;
    QTest::newRow("lone continuation byte") << QByteArray("ab\x80" "cd") << false;
    QTest::newRow("empty") << QByteArray() << true;
    // clang-format on
}

void TestGbk::utf8ByTable()
{
    QFETCH(QByteArray, utf8);
    QFETCH(bool, byTable);
    QByteArray out("before:");
    QCOMPARE(store::appendUtf8AsGbkByTable(out, utf8, store::kLineBreakTokenBytes), byTable);
    // What the table converts is what the way through QString makes of it;
    // what it doesn't leaves out as it was.
    QCOMPARE(out.toHex(), ("before:" + (byTable ? storedFormThroughText(utf8) : QByteArray())).toHex());
}

void TestGbk::utf8ByTableAgreesForEveryCharacter()
{
    // Every character of the basic plane but the surrogates, between two
    // Chinese characters so the quick path for three bytes is taken too.
    const QByteArray around = QStringLiteral("好").toUtf8();
    int taken = 0;
    for (char32_t cp = 1; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const QByteArray utf8 = around + QString::fromUcs4(&cp, 1).toUtf8() + around + "xyz";
        QByteArray out;
        if (!store::appendUtf8AsGbkByTable(out, utf8, store::kLineBreakTokenBytes))
            continue;
        ++taken;
        QVERIFY2(out == storedFormThroughText(utf8), qPrintable(QStringLiteral("U+%1").arg(quint32(cp), 4, 16)));
    }
    QVERIFY(taken > 20000); // the characters of GBK
}

void TestGbk::tableRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("roundTrip");
    // clang-format off
    QTest::newRow("ascii") << QByteArray("abc [fh] 1") << true;
    QTest::newRow("chinese") << QByteArray::fromHex("c7d7a3acd4dab5c4") << true;
    QTest::newRow("euro sign at 0x80") << QByteArray::fromHex("8035") << false;
    QTest::newRow("lone lead byte inside") << QByteArray::fromHex("c4e3ff41") << false;
    QTest::newRow("four-byte form") << QByteArray::fromHex("bac39439fc36") << false;
    QTest::newRow("lone lead byte at the end") << QByteArray::fromHex("6162ba") << false;
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << false;
    QTest::newRow("empty") << QByteArray() << true;
    // clang-format on
}

void TestGbk::tableRoundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, roundTrip);
    QCOMPARE(store::isTableRoundTrip(bytes), roundTrip);
    // Whatever the table says is so.
    if (roundTrip)
        QCOMPARE(store::encodeGbk(store::decodeGbk(bytes)).toHex(), bytes.toHex());
}

void TestGbk::givesWhatIcuGaveOnTheBuildMachine()
{
    // Every byte string of one and two bytes, every four-byte form and
    // every code point, through the compiled-in tables, against the digest
    // of ICU's results that the tables' generator wrote: the same here as
    // on the build machine, on every platform.
    namespace gc = store::gbkconformance;
    const auto decode = [](QByteArrayView bytes) { return store::decodeGbk(bytes); };
    const auto encode = [](const QString &text) { return store::encodeGbk(text); };
    const QByteArray digest = gc::digest(decode, encode).toHex();
    gc::IcuReference icu;
    if (digest != kIcuGbkDigest && icu.available()) {
        // Where ICU is at hand, name the first input that differs.
        QString first;
        const auto note = [&first](const QString &what) {
            if (first.isEmpty())
                first = what;
        };
        gc::forEachInput(
            [&](QByteArrayView bytes) {
                if (decode(bytes) != icu.decode(bytes))
                    note(QStringLiteral("bytes %1").arg(QString::fromLatin1(bytes.toByteArray().toHex(' '))));
            },
            [&](const QString &text) {
                if (encode(text) != icu.encode(text))
                    note(QStringLiteral("U+%1").arg(text.toUcs4().value(0), 4, 16, QLatin1Char('0')));
            });
        QFAIL(qPrintable(QStringLiteral("not as ICU reads or writes: ") + first));
    }
    QCOMPARE(digest, QByteArray(kIcuGbkDigest));
}

void TestGbk::readsDamagedBytesAsIcu()
{
    // Runs of bytes, mostly broken, as ICU reads them (where Qt here has
    // ICU's converters): lead bytes before bytes that are no trail bytes,
    // at the end, beside single high bytes and NUL. No digits, so no
    // four-byte form.
    store::gbkconformance::IcuReference icu;
    if (!icu.available())
        QSKIP("Qt here has no GBK converter to compare with");
    const QByteArray alphabet =
        QByteArray::fromHex("00 0a 0d 20 3f 40 41 5b 7e 7f 80 81 82 a1 a3 b0 c4 d7 e3 f7 fe ff");
    QRandomGenerator random(30);
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        const int length = random.bounded(1, 12);
        for (int i = 0; i < length; ++i)
            bytes += alphabet[random.bounded(alphabet.size())];
        QVERIFY2(store::decodeGbk(bytes) == icu.decodeRun(bytes), bytes.toHex(' ').constData());
    }
}

QTEST_APPLESS_MAIN(TestGbk)
#include "test_gbk.moc"
