// Putting snippets on the clipboard, on the offscreen platform's clipboard.
#include "send/clipboardwriter.h"

#include "clipboardpicture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using send::ClipboardWriter;

Q_DECLARE_METATYPE(send::LineBreaks)

namespace {

// A small image with distinct pixels, so a wrong copy shows.
QImage patternImage(int seed)
{
    // The tests convert clipboard images back to ARGB32 before comparing, so this format has to
    // stay in step with them.
    QImage image(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Red follows x, green follows y and blue is the seed: with seed 3, pixel (6, 4) gets red
        // 243, green 200, blue 3. For the seeds used here red peaks at 249, so nothing wraps and
        // no two pixels of an image are equal.
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba((x * 40 + seed) % 256, (y * 50) % 256, seed % 256, 255));
    }
    return image;
}

} // namespace

class TestClipboardWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void textRoundTrip_data();
    void textRoundTrip();
    void imageRoundTrip();
    void sameContentLeavesClipboardAlone_data();
    void sameContentLeavesClipboardAlone();
    void newContentReplaces_data();
    void newContentReplaces();
    void retakesClipboardAfterSomeoneElseWrote();
    void somethingPutWhileAPictureIsEncodedWins();
    void nullImageIsRefused();
    void clearEmptiesAndForgets();

private:
    QClipboard *clipboard() const { return QGuiApplication::clipboard(); }
};

void TestClipboardWriter::init()
{
    // The clipboard belongs to the application and outlives each writer, so it is emptied before
    // every test function and data row. Otherwise content from an earlier row could satisfy a
    // later check.
    clipboard()->clear();
}

void TestClipboardWriter::textRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<send::LineBreaks>("breaks");
    QTest::addColumn<QString>("copied");
    using send::LineBreaks;
    // clang-format off
    QTest::newRow("CR LF as LF (X11)") << QStringLiteral("Hello,\r\nthanks for waiting.\r\n") << LineBreaks::Lf
                                       << QStringLiteral("Hello,\nthanks for waiting.\n");
    QTest::newRow("CR LF kept (Windows)") << QStringLiteral("Hello,\r\nthanks.\r\n") << LineBreaks::CrLf
                                          << QStringLiteral("Hello,\r\nthanks.\r\n");
    QTest::newRow("lone LF and CR as CR LF") << QStringLiteral("one\ntwo\rthree") << LineBreaks::CrLf
                                             << QStringLiteral("one\r\ntwo\r\nthree");
    QTest::newRow("lone CR as LF") << QStringLiteral("one\rtwo\r\r\n") << LineBreaks::Lf << QStringLiteral("one\ntwo\n\n");
    QTest::newRow("non-Latin") << QStringLiteral("您好\r\n欢迎光临") << LineBreaks::Lf << QStringLiteral("您好\n欢迎光临");
    QTest::newRow("no break") << QStringLiteral("亲") << LineBreaks::CrLf << QStringLiteral("亲");
    // clang-format on
}

void TestClipboardWriter::textRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(send::LineBreaks, breaks);
    QFETCH(QString, copied);
    ClipboardWriter writer(nullptr, breaks);
    QVERIFY(writer.putText(text));
    QCOMPARE(clipboard()->text(), copied);
    QVERIFY(!clipboard()->mimeData()->hasFormat(send::kClipboardPngType));
}

void TestClipboardWriter::imageRoundTrip()
{
    const QImage image = patternImage(3);
    ClipboardWriter writer;
    QVERIFY(writer.putImage(image));
    // The clipboard is emptied at once and holds the picture once its PNG
    // is made, on another thread.
    QVERIFY(writer.pending());
    QVERIFY(!clipboard()->mimeData() || clipboard()->mimeData()->formats().isEmpty());
    QSignalSpy placed(&writer, &ClipboardWriter::placed);
    QTRY_COMPARE(placed.count(), 1);
    QVERIFY(!writer.pending());
    // Other programs get that PNG: these bytes, and they hold the picture
    // exactly.
    QCOMPARE(clipboard()->mimeData()->data(send::kClipboardPngType), send::clipboardPng(image));
    QCOMPARE(clipboardPicture().convertToFormat(image.format()), image);
#if !defined(Q_OS_WIN)
    // Nothing else: Qt would encode any other image type on this thread
    // when a program asked for it.
    QCOMPARE(clipboard()->mimeData()->formats(), QStringList{send::kClipboardPngType});
#endif
}

void TestClipboardWriter::sameContentLeavesClipboardAlone_data()
{
    QTest::addColumn<bool>("isImage");
    QTest::newRow("text") << false;
    QTest::newRow("image") << true;
}

void TestClipboardWriter::sameContentLeavesClipboardAlone()
{
    QFETCH(bool, isImage);
    ClipboardWriter writer;
    // The second put uses an equal copy, not the same object.
    auto put = [&] { isImage ? writer.putImage(patternImage(9)) : writer.putText(QStringLiteral("Hi\r\nthere")); };
    put();
    QTRY_VERIFY(!writer.pending());
    const QMimeData *first = clipboard()->mimeData();
    QSignalSpy changed(clipboard(), &QClipboard::dataChanged);

    put();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(clipboard()->mimeData(), first);
}

void TestClipboardWriter::newContentReplaces_data()
{
    QTest::addColumn<int>("firstKind"); // 0 text, 1 image
    QTest::addColumn<int>("secondKind");
    QTest::newRow("other text") << 0 << 0;
    QTest::newRow("text, then image") << 0 << 1;
    QTest::newRow("other image") << 1 << 1;
    // Checks that the old picture does not stay on the clipboard beside the new text.
    QTest::newRow("image, then text") << 1 << 0;
}

void TestClipboardWriter::newContentReplaces()
{
    QFETCH(int, firstKind);
    QFETCH(int, secondKind);
    ClipboardWriter writer;
    firstKind == 0 ? writer.putText(QStringLiteral("first")) : writer.putImage(patternImage(1));
    QTRY_VERIFY(!writer.pending());
    QSignalSpy changed(clipboard(), &QClipboard::dataChanged);

    secondKind == 0 ? writer.putText(QStringLiteral("second")) : writer.putImage(patternImage(2));
    QTRY_VERIFY(!writer.pending());
    // A picture empties the clipboard at once and fills it once encoded.
    QCOMPARE(changed.count(), secondKind == 0 ? 1 : 2);
    if (secondKind == 0) {
        QCOMPARE(clipboard()->text(), QStringLiteral("second"));
        QVERIFY(!clipboard()->mimeData()->hasFormat(send::kClipboardPngType));
    } else {
        QCOMPARE(clipboardPicture().convertToFormat(QImage::Format_ARGB32), patternImage(2));
    }
}

void TestClipboardWriter::retakesClipboardAfterSomeoneElseWrote()
{
    // Another writer in this program (a text field's copy, say) replaced the
    // data: the same snippet must go on again although we still own the
    // clipboard.
    ClipboardWriter writer;
    writer.putText(QStringLiteral("snippet"));
    // This goes past the writer. If it compared only with its own last text, the next putText()
    // would be skipped and the foreign text would stay.
    clipboard()->setText(QStringLiteral("copied elsewhere"));

    writer.putText(QStringLiteral("snippet"));
    QCOMPARE(clipboard()->text(), QStringLiteral("snippet"));
}

void TestClipboardWriter::somethingPutWhileAPictureIsEncodedWins()
{
    // Text put while a picture's PNG is still being made: the picture never
    // comes, the text stays.
    ClipboardWriter writer;
    QSignalSpy dropped(&writer, &ClipboardWriter::dropped);
    QVERIFY(writer.putImage(patternImage(4)));
    QVERIFY(writer.putText(QStringLiteral("typed after")));
    QVERIFY(!writer.pending());
    QCOMPARE(dropped.count(), 1);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(clipboard()->text(), QStringLiteral("typed after"));
    QVERIFY(clipboardPicture().isNull());
    // And the same picture put twice is encoded once.
    QVERIFY(writer.putImage(patternImage(5)));
    QVERIFY(writer.putImage(patternImage(5)));
    QCOMPARE(dropped.count(), 1);
    QTRY_VERIFY(!writer.pending());
    QCOMPARE(clipboardPicture().convertToFormat(QImage::Format_ARGB32), patternImage(5));
}

void TestClipboardWriter::nullImageIsRefused()
{
    ClipboardWriter writer;
    // Text is put on first so that a refusal can be told from a writer that empties the clipboard
    // on a null image.
    writer.putText(QStringLiteral("keep me"));
    QSignalSpy changed(clipboard(), &QClipboard::dataChanged);

    QVERIFY(!writer.putImage(QImage()));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(clipboard()->text(), QStringLiteral("keep me"));
}

void TestClipboardWriter::clearEmptiesAndForgets()
{
    ClipboardWriter writer;
    writer.putText(QStringLiteral("gone soon"));
    writer.clear();
    QVERIFY(clipboard()->text().isEmpty());

    // After clearing, the same text goes on again.
    writer.putText(QStringLiteral("gone soon"));
    // Fails if clear() empties the clipboard but the writer still takes the text as already there.
    QCOMPARE(clipboard()->text(), QStringLiteral("gone soon"));
}

QTEST_MAIN(TestClipboardWriter)
#include "test_clipboardwriter.moc"
