// Reading picture files for the clipboard, icons and cursors included.
#include "picturefiles.h"
#include "send/pictureloader.h"
#include "testutil.h"

#include <QTemporaryDir>
#include <QTest>

class TestPictureLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loads_data();
    void loads();

private:
    QTemporaryDir m_dir;
};

void TestPictureLoader::initTestCase()
{
    using namespace testfiles;
    using testutil::writeBytes;
    QVERIFY(m_dir.isValid());
    const QImage small = solidImage(16, Qt::red);
    const QImage large = solidImage(48, Qt::blue);
    writeBytes(m_dir.filePath(QStringLiteral("pic.png")), pngBytes(large));
    // Qt reads the first entry by default: put the largest one second.
    writeBytes(m_dir.filePath(QStringLiteral("sizes.ico")), iconFile({small, large}));
    writeBytes(m_dir.filePath(QStringLiteral("sizes.cur")), iconFile({small, large}, 2));
    writeBytes(m_dir.filePath(QStringLiteral("drawing.wmf")), QByteArray("\xd7\xcd\xc6\x9a", 4));
    writeBytes(m_dir.filePath(QStringLiteral("words.png")), QByteArray("no picture"));
}

void TestPictureLoader::loads_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size"); // invalid for a null image

    QTest::newRow("png") << "pic.png" << QSize(48, 48);
    QTest::newRow("icon: the largest size") << "sizes.ico" << QSize(48, 48);
    QTest::newRow("cursor: the largest size") << "sizes.cur" << QSize(48, 48);
    QTest::newRow("wmf: unreadable") << "drawing.wmf" << QSize();
    QTest::newRow("not an image") << "words.png" << QSize();
    QTest::newRow("missing") << "missing.png" << QSize();
}

void TestPictureLoader::loads()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QImage image = send::loadPicture(m_dir.filePath(name));
    QCOMPARE(image.isNull(), !size.isValid());
    if (size.isValid()) {
        QCOMPARE(image.size(), size);
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::blue));
    }
}

QTEST_GUILESS_MAIN(TestPictureLoader)
#include "test_pictureloader.moc"
