// What may be handed to the desktop to open: pictures, documents, links.
#include "picturefiles.h"
#include "platform/null/nullplatform.h"
#include "platform/openable.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace platform;

// QTest runs the private slots: initTestCase() first, to write the files the rows name, then each
// test once per row of its _data function. path() and put() are no slots, so they are not run as
// tests.
class TestOpenable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void picture_data();
    void picture();
    void document_data();
    void document();
    void url_data();
    void url();
    void nullOpenerRecordsOnlyAcceptedFiles();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Writes `bytes` to `name` in the test folder, executable if asked.
    void put(const QString &name, const QByteArray &bytes, bool executable = false);

    // Lives as long as the test object, so all tests share one set of files; the folder is removed
    // when the object is destroyed.
    QTemporaryDir m_dir;
};

void TestOpenable::put(const QString &name, const QByteArray &bytes, bool executable)
{
    testutil::writeBytes(path(name), bytes);
    if (executable) {
        QFile file(path(name));
        // Adds the execute bits to the existing permissions, so the file stays readable. A failed
        // QVERIFY returns from put() alone, but it counts against initTestCase(), and QTest then
        // runs no test function.
        QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    }
}

void TestOpenable::initTestCase()
{
    // Checked first, since every later path is built inside this folder.
    QVERIFY(m_dir.isValid());
    const QImage image = testfiles::solidImage(8, Qt::red);
    const QByteArray png = testfiles::pngBytes(image);
    const QByteArray script("#!/bin/sh\necho hello\n");

    put(QStringLiteral("pic.png"), png);
    // Where file names ignore case this is the same file as pic.png, which does no harm because
    // both get the same bytes.
    put(QStringLiteral("PIC.PNG"), png);
    put(QStringLiteral("shared.png"), png, true);
    QVERIFY(image.save(path(QStringLiteral("photo.Jpeg")), "JPEG"));
    // The format is named because save() would otherwise derive it from the suffix, here "dib".
    QVERIFY(image.save(path(QStringLiteral("bitmap.dib")), "BMP"));
    put(QStringLiteral("icon.ico"), testfiles::iconFile({image}));
    put(QStringLiteral("pointer.cur"), testfiles::iconFile({image}, 2));
    put(QStringLiteral("notimage.png"), QByteArray("just some words, no picture\n"));
    // Pairs with shared.png: both have a picture suffix and execute bits, but only shared.png
    // holds a picture, so the content must decide.
    put(QStringLiteral("x.png"), script, true);
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("y.png")));
    // Real picture bytes under other suffixes, here and in pic.png.sh, show that content alone is
    // not enough: the last suffix must be a picture's too.
    put(QStringLiteral("tool.exe"), png);
    put(QStringLiteral("run.sh"), script, true);
    put(QStringLiteral("pic.png.sh"), png);
    put(QStringLiteral("drawing.wmf"), QByteArray("\xd7\xcd\xc6\x9a", 4));
    // Filler bytes, not a drawing, yet the row expects true: metafiles must pass without being
    // decoded. With no content check to rely on, runnable.wmf is expected to fail although
    // shared.png with its execute bits passes.
    put(QStringLiteral("chart.EMF"), QByteArray(64, '\1'));
    put(QStringLiteral("runnable.wmf"), script, true);

    put(QStringLiteral("help.html"), QByteArray("<html></html>"));
    put(QStringLiteral("notes.txt"), QByteArray("notes"));
    put(QStringLiteral("setup.exe"), QByteArray("MZ"));
    put(QStringLiteral("start.bat"), QByteArray("echo hi"));
    put(QStringLiteral("script"), script, true);
}

void TestOpenable::picture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("openable");

    QTest::newRow("real png") << "pic.png" << true;
    QTest::newRow("upper-case extension") << "PIC.PNG" << true;
    QTest::newRow("real png with executable bit (shared drives)") << "shared.png" << true;
    QTest::newRow("jpeg, mixed-case extension") << "photo.Jpeg" << true;
    QTest::newRow("bmp content as dib") << "bitmap.dib" << true;
    QTest::newRow("icon") << "icon.ico" << true;
    QTest::newRow("cursor") << "pointer.cur" << true;
    QTest::newRow("png that is not an image") << "notimage.png" << false;
    QTest::newRow("executable script named png") << "x.png" << false;
    QTest::newRow("folder named png") << "y.png" << false;
    // The suffix is an accepted one, so only the file's absence can cause the refusal; missing.wmf
    // does the same for the metafile branch.
    QTest::newRow("missing file") << "missing.png" << false;
    QTest::newRow("exe holding a picture") << "tool.exe" << false;
    QTest::newRow("shell script") << "run.sh" << false;
    QTest::newRow("picture extension before the last dot") << "pic.png.sh" << false;
    QTest::newRow("wmf that exists") << "drawing.wmf" << true;
    QTest::newRow("emf, upper-case extension") << "chart.EMF" << true;
    QTest::newRow("executable wmf") << "runnable.wmf" << false;
    QTest::newRow("missing wmf") << "missing.wmf" << false;
}

void TestOpenable::picture()
{
    QFETCH(QString, name);
    QFETCH(bool, openable);
    QCOMPARE(isOpenablePicture(path(name)), openable);
}

void TestOpenable::document_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("openable");

    QTest::newRow("html help") << "help.html" << true;
    QTest::newRow("text") << "notes.txt" << true;
    QTest::newRow("windows program") << "setup.exe" << false;
    QTest::newRow("batch file") << "start.bat" << false;
    // Has no suffix to judge by; what marks it as a program is its execute bits and its script
    // content.
    QTest::newRow("executable without extension") << "script" << false;
    // Reuses the folder that initTestCase() made for the picture rows.
    QTest::newRow("folder") << "y.png" << false;
    QTest::newRow("missing") << "missing.html" << false;
}

void TestOpenable::document()
{
    QFETCH(QString, name);
    QFETCH(bool, openable);
    QCOMPARE(isOpenableDocument(path(name)), openable);
}

void TestOpenable::url_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("openable");

    QTest::newRow("http") << "http://example.com/help" << true;
    // QUrl turns the scheme into lower case while parsing, so a comparison with "https" still
    // matches.
    QTest::newRow("https, upper-case scheme") << "HTTPS://example.com" << true;
    QTest::newRow("mailto") << "mailto:someone@example.com" << true;
    QTest::newRow("local file") << "file:///bin/sh" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("ftp") << "ftp://example.com" << false;
    // Three slashes leave the host empty and make /etc/passwd the path, so a check of the scheme
    // alone would let this through.
    QTest::newRow("http without host") << "http:///etc/passwd" << false;
    // The QUrl constructor does not add a scheme; it reads this text as a relative path.
    QTest::newRow("no scheme") << "example.com" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("empty mailto") << "mailto:" << false;
}

void TestOpenable::url()
{
    QFETCH(QString, url);
    QFETCH(bool, openable);
    QCOMPARE(isOpenableUrl(QUrl(url)), openable);
}

// The opener and the test share one recording through the shared_ptr, so the test can read
// afterwards what the opener noted. Accepted and refused calls alternate, so a refused one that
// was recorded would show up in the list.
void TestOpenable::nullOpenerRecordsOnlyAcceptedFiles()
{
    auto recording = std::make_shared<NullRecording>();
    NullShellOpener opener(recording);

    QVERIFY(opener.openPicture(path(QStringLiteral("pic.png"))));
    QVERIFY(!opener.openPicture(path(QStringLiteral("x.png"))));
    QVERIFY(!opener.openDocument(path(QStringLiteral("setup.exe"))));
    QVERIFY(opener.openDocument(path(QStringLiteral("help.html"))));
    QVERIFY(!opener.openUrl(QUrl(QStringLiteral("file:///bin/sh"))));

    // Pictures and documents share one list in call order, so pic.png comes before help.html and
    // x.png and setup.exe are absent.
    QCOMPARE(recording->openedPaths(),
             (QStringList{path(QStringLiteral("pic.png")), path(QStringLiteral("help.html"))}));
    // The refused link must leave no trace either; its false return value alone would not prove
    // that.
    QVERIFY(recording->texts(NullRecording::Kind::Url).isEmpty());
}

// Unlike the appless variant, this creates a Qt application object before the tests run.
QTEST_MAIN(TestOpenable)
#include "test_openable.moc"
