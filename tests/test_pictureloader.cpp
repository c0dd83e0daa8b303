// Reading picture files: whole for the clipboard and decoded at a box's
// size for the preview; big photos, icons and cursors, and what can't be
// read (missing, not a picture, too big, decompression bombs).
#include "picturefiles.h"
#include "send/pictureloader.h"
#include "send/picturesaver.h"
#include "testutil.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using send::PictureStatus;

// Writes a set of small, huge, broken and misleading picture files into a temporary folder once,
// then reads them back in two ways. readPicture must return the full size or a status that says
// why not; readPictureForBox must return an image already reduced for the preview. Colours in the
// generated images show which icon entry was used and whether a photo was scaled or cropped. The
// last test goes the other way: it picks a free file name, saves a picture and reads it again.
Q_DECLARE_METATYPE(PictureStatus)

class TestPictureLoader : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests. The big JPEGs are costly to make, so the tests share these
    // files and must not change them.
    void initTestCase();
    void readsWhole_data();
    void readsWhole();
    void readsForBox_data();
    void readsForBox();
    void savesClipboardPictures();

private:
    // The folder and the files in it are removed when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestPictureLoader::initTestCase()
{
    using namespace testfiles;
    using testutil::writeBytes;
    QVERIFY(m_dir.isValid());
    // Size and colour both tell the entries apart: a 16-pixel red result means the small one was
    // picked, a blue one the large.
    const QImage small = solidImage(16, Qt::red);
    const QImage large = solidImage(48, Qt::blue);
    writeBytes(m_dir.filePath(QStringLiteral("pic.png")), pngBytes(large));
    // Qt reads the first entry by default: put the largest one second.
    writeBytes(m_dir.filePath(QStringLiteral("sizes.ico")), iconFile({small, large}));
    writeBytes(m_dir.filePath(QStringLiteral("sizes.cur")), iconFile({small, large}, 2));
    writeBytes(m_dir.filePath(QStringLiteral("drawing.wmf")), QByteArray("\xd7\xcd\xc6\x9a", 4));
    writeBytes(m_dir.filePath(QStringLiteral("words.png")), QByteArray("no picture"));
    // The first 60 bytes keep the start of a real PNG but not the rest. It must count as
    // NotPicture and not come back as a half-filled image.
    writeBytes(m_dir.filePath(QStringLiteral("cut.png")), pngBytes(large).left(60));
    // The name looks like a picture, but a folder has nothing to read and must be reported as
    // Missing.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.png")));
    // The content is a good PNG, so the leading dot of the name is what makes the expected status
    // Missing.
    writeBytes(m_dir.filePath(QStringLiteral(".hidden.png")), pngBytes(large));
    writeBytes(m_dir.filePath(QStringLiteral("one.gif")), gifClaiming(1, 1));
    // Phone photos: 36 and 96 megapixels, red left half, blue right half.
    writeBytes(m_dir.filePath(QStringLiteral("6000x6000.jpg")), jpegBytes(halvesImage(6000, 6000, Qt::red, Qt::blue)));
    // 12000 x 8000 is 96 million pixels, just under the limit of 100 million, so it must still
    // load whole.
    writeBytes(m_dir.filePath(QStringLiteral("12000x8000.jpg")),
               jpegBytes(halvesImage(12000, 8000, Qt::red, Qt::blue)));
    // Headers that claim more than 100 megapixels, in files of a few bytes.
    const QImage tiny = halvesImage(8, 8, Qt::red, Qt::blue);
    // 10001 x 10000 is 100,010,000 pixels, barely over the limit. Together with the 96-megapixel
    // photo it holds the limit in place from both sides.
    writeBytes(m_dir.filePath(QStringLiteral("10001x10000.jpg")), withJpegSize(jpegBytes(tiny), 10001, 10000));
    // 2.5 billion pixels at four bytes each would need about 10 GB. The size therefore has to be
    // judged from the header, before memory is set aside for the image.
    writeBytes(m_dir.filePath(QStringLiteral("bomb.png")), withPngSize(pngBytes(tiny), 50000, 50000));
    // 65535 is the largest side a GIF header can state. The product, about 4.29 billion, does not
    // fit a signed 32-bit integer, so the pixel count needs a wider type.
    writeBytes(m_dir.filePath(QStringLiteral("bomb.gif")), gifClaiming(65535, 65535));
}

void TestPictureLoader::readsWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<PictureStatus>("status");
    QTest::addColumn<QSize>("size");

    // A default QSize is invalid, and the test reads it as "no image expected".
    const QSize none;
    // clang-format off
    QTest::newRow("png") << "pic.png" << PictureStatus::Loaded << QSize(48, 48);
    QTest::newRow("icon: the largest size") << "sizes.ico" << PictureStatus::Loaded << QSize(48, 48);
    QTest::newRow("cursor: the largest size") << "sizes.cur" << PictureStatus::Loaded << QSize(48, 48);
    QTest::newRow("gif") << "one.gif" << PictureStatus::Loaded << QSize(1, 1);
    QTest::newRow("jpeg 6000 x 6000") << "6000x6000.jpg" << PictureStatus::Loaded << QSize(6000, 6000);
    QTest::newRow("jpeg 12000 x 8000") << "12000x8000.jpg" << PictureStatus::Loaded << QSize(12000, 8000);
    QTest::newRow("wmf: unreadable") << "drawing.wmf" << PictureStatus::NotPicture << none;
    QTest::newRow("not an image") << "words.png" << PictureStatus::NotPicture << none;
    QTest::newRow("cut-off png") << "cut.png" << PictureStatus::NotPicture << none;
    QTest::newRow("missing") << "missing.png" << PictureStatus::Missing << none;
    QTest::newRow("a folder") << "folder.png" << PictureStatus::Missing << none;
    QTest::newRow("hidden") << ".hidden.png" << PictureStatus::Missing << none;
    QTest::newRow("jpeg over 100 megapixels") << "10001x10000.jpg" << PictureStatus::TooBig << none;
    QTest::newRow("png bomb 50000 x 50000") << "bomb.png" << PictureStatus::TooBig << none;
    QTest::newRow("gif bomb 65535 x 65535") << "bomb.gif" << PictureStatus::TooBig << none;
    // clang-format on
}

void TestPictureLoader::readsWhole()
{
    QFETCH(QString, name);
    QFETCH(PictureStatus, status);
    QFETCH(QSize, size);
    const send::Picture picture = send::readPicture(m_dir.filePath(name));
    QCOMPARE(picture.status, status);
    // Image and status must agree: a failed read leaves a null image, a successful one never does.
    QCOMPARE(picture.image.isNull(), !size.isValid());
    if (size.isValid())
        QCOMPARE(picture.image.size(), size);
}

void TestPictureLoader::readsForBox_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("size");

    // clang-format off
    QTest::newRow("6000 x 6000 into a box") << "6000x6000.jpg" << QSize(300, 100) << QSize(300, 100);
    // Both sides are cut down to the box, so the picture fills it and its proportions are not
    // kept.
    QTest::newRow("12000 x 8000 into a box") << "12000x8000.jpg" << QSize(307, 133) << QSize(307, 133);
    // Without a box the proportions are kept and the width becomes 1024: 1024 x 8000 / 12000 =
    // 682.67, rounded down to 682.
    QTest::newRow("12000 x 8000 without a box") << "12000x8000.jpg" << QSize() << QSize(1024, 682);
    // A picture that already fits keeps its size; it is never enlarged.
    QTest::newRow("smaller than the box") << "pic.png" << QSize(300, 100) << QSize(48, 48);
    // Each side is limited on its own: the width drops from 48 to 30 while the height, below 100,
    // stays 48.
    QTest::newRow("wider than the box only") << "pic.png" << QSize(30, 100) << QSize(30, 48);
    // The 48-pixel entry must be reduced to 20. Had the small entry been read, the result would be
    // 16 pixels wide and red.
    QTest::newRow("icon into a box") << "sizes.ico" << QSize(20, 20) << QSize(20, 20);
    // clang-format on
}

void TestPictureLoader::readsForBox()
{
    QFETCH(QString, name);
    QFETCH(QSize, box);
    QFETCH(QSize, size);
    const send::Picture picture = send::readPictureForBox(m_dir.filePath(name), box);
    QCOMPARE(picture.status, PictureStatus::Loaded);
    QCOMPARE(picture.image.size(), size);
    // The picture is stretched, not cut: both halves are there.
    const QColor left = picture.image.pixelColor(0, size.height() / 2);
    const QColor right = picture.image.pixelColor(size.width() - 1, size.height() / 2);
    if (name.endsWith(QLatin1String(".jpg"))) {
        // JPEG does not keep colours exactly, so the photos are checked by range; the icon and PNG
        // cases are compared exactly.
        QVERIFY2(left.red() > 200 && left.blue() < 60, qPrintable(left.name()));
        QVERIFY2(right.blue() > 200 && right.red() < 60, qPrintable(right.name()));
    } else {
        QCOMPARE(left, QColor(Qt::blue));
    }
}

void TestPictureLoader::savesClipboardPictures()
{
    QTemporaryDir data;
    // A fixed time makes the file name predictable: 2027-01-03 16:05:42 becomes 20270103-160542.
    const QDateTime now(QDate(2027, 1, 3), QTime(16, 5, 42));
    const QString first = send::freePicturePath(data.path(), now);
    // The path is expected with the platform's own separators, so the test's path is converted
    // before the two are compared.
    QCOMPARE(first, QDir::toNativeSeparators(data.filePath(QStringLiteral("pictures/截图-20270103-160542.png"))));
    QImage image(40, 30, QImage::Format_ARGB32);
    // Half-transparent on purpose: a save that dropped the alpha channel would fail the comparison
    // below.
    image.fill(QColor(10, 200, 30, 128));
    QString error;
    // The pictures folder does not exist in the new temporary folder yet, so saving has to create
    // it.
    QVERIFY2(send::savePicturePng(first, image, error), qPrintable(error));
    const send::Picture back = send::readPicture(first);
    QCOMPARE(back.status, PictureStatus::Loaded);
    // The reader may return another pixel format, so the image is converted to the original's
    // format first.
    QCOMPARE(back.image.convertToFormat(QImage::Format_ARGB32), image);
    // The name is taken now, and so is one reserved.
    const QString second = send::freePicturePath(data.path(), now);
    QVERIFY(second.endsWith(QStringLiteral("截图-20270103-160542-2.png")));
    // The second name is not on disk, just in the list of reserved names. Both sources must be
    // checked, or two pictures waiting to be saved could get the same path.
    QVERIFY(send::freePicturePath(data.path(), now, {second}).endsWith(QStringLiteral("-3.png")));
    // A folder that can't be made is told.
    testutil::writeBytes(data.filePath(QStringLiteral("blocked")), "x");
    // "blocked" is an ordinary file, so no folder of that name can be created above a.png. The
    // save must return false and fill in the error text.
    QVERIFY(!send::savePicturePng(data.filePath(QStringLiteral("blocked/a.png")), image, error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestPictureLoader)
#include "test_pictureloader.moc"
