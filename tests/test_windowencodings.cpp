// Libraries as editors save them, in the main window: UTF-8 with a mark,
// UTF-16 LE and BE, and UTF-8 without a mark are shown as they read, a reply
// added through the item editor and the window closed leave both files in
// their own encoding, every other line with its bytes. A file in UTF-8
// without a mark is named on the red line, whose "转换为 GBK" backs the
// library up and writes both files in GBK.
#include "backup/backupfolder.h"
#include "dialogs/snippeteditor.h"
#include "encodedtext.h"
#include "formfixture.h"
#include "mainwin/commands.h"
#include "mainwin/editcommands.h"
#include "store/datadir.h"
#include "store/fileencoding.h"
#include "testutil.h"
#include "typetext.h"
#include "widgets/safetextedit.h"

#include <QRegularExpression>
#include <QTest>

using mainwin::MainWindow;
using mainwin::MenuItem;
using store::FileEncoding;
using testutil::readBytes;
using testutil::writeBytes;

using namespace formtest;

Q_DECLARE_METATYPE(store::FileEncoding)

namespace {

const QString kLibrary = QStringLiteral("[1]\r\n1=\"亲，您好！\"\r\n2=\"稍等😀\"\r\n[2]\r\n1=\"七天无理由退货\"\r\n");
const QString kSettings = QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"常用语\"\r\nh2=\"售后\"\r\n; 手写的注释\r\n");

} // namespace

class TestWindowEncodings : public QObject
{
    Q_OBJECT
private slots:
    void editedAndClosedKeepsEncoding_data();
    void editedAndClosedKeepsEncoding();
    void unmarkedUtf8IsNamedAndConverted();
};

void TestWindowEncodings::editedAndClosedKeepsEncoding_data()
{
    QTest::addColumn<FileEncoding>("encoding");
    QTest::newRow("UTF-8 with mark") << FileEncoding::Utf8WithMark;
    QTest::newRow("UTF-16 LE") << FileEncoding::Utf16Le;
    QTest::newRow("UTF-16 BE") << FileEncoding::Utf16Be;
    QTest::newRow("UTF-8 without mark") << FileEncoding::Utf8NoMark;
}

void TestWindowEncodings::editedAndClosedKeepsEncoding()
{
    QFETCH(FileEncoding, encoding);
    FormFixture f{QString(), QString()};
    writeBytes(f.path(QStringLiteral("kj.ini")), inEncoding(kLibrary, encoding));
    writeBytes(f.path(QStringLiteral("set.ini")), inEncoding(kSettings, encoding));
    MainWindow &w = *f.form;
    w.setDialogRunner([](QDialog &dialog) {
        dialog.show();
        if (qobject_cast<dialogs::SnippetEditor *>(&dialog)) {
            typeText(childNamed<SafePlainTextEdit>(dialog, QStringLiteral("snippetText")), QStringLiteral("马上发货"));
            QTest::mouseClick(childNamed<GradientButton>(dialog, QStringLiteral("okButton")), Qt::LeftButton);
        }
        if (dialog.isVisible())
            dialog.reject();
        return dialog.result();
    });
    w.load();
    // Read as they are: the first category (right after the mark) too.
    QCOMPARE(captions(w), (QStringList{QStringLiteral("常用语"), QStringLiteral("售后")}));
    QCOMPARE(entries(itemList(w)), (QStringList{QStringLiteral("亲，您好！"), QStringLiteral("稍等😀")}));

    w.commands().choose(MenuItem::AddSnippet);
    QTRY_VERIFY(!w.edits().busy());
    QCOMPARE(entries(itemList(w)).size(), 3);
    w.close();

    const QString library =
        QString(kLibrary).replace(QStringLiteral("😀\"\r\n"), QStringLiteral("😀\"\r\n3=\"马上发货\"\r\n"));
    COMPARE_BYTES(readBytes(f.path(QStringLiteral("kj.ini"))), inEncoding(library, encoding));
    // set.ini got the window's place and size, in its own encoding: without
    // those lines its text is what it was (and its bytes, as the encoding
    // gives every text one form).
    const QByteArray settings = readBytes(f.path(QStringLiteral("set.ini")));
    QCOMPARE(store::detectEncoding(settings), encoding);
    const store::StoreForm read = store::toStoreForm(settings);
    QVERIFY(read.lossless);
    QString text = store::decodeGbk(read.bytes);
    QVERIFY(text.contains(QStringLiteral("showTxt=\"False\"")));
    text.remove(QRegularExpression(QStringLiteral("(width|height|left|top|showTxt)=\"[^\"]*\"\r\n")));
    QCOMPARE(text, kSettings);
}

void TestWindowEncodings::unmarkedUtf8IsNamedAndConverted()
{
    FormFixture f{QString(), QString()};
    writeBytes(f.path(QStringLiteral("kj.ini")), kLibrary.toUtf8());
    writeBytes(f.path(QStringLiteral("set.ini")), store::encodeGbk(kSettings));
    MainWindow &w = *f.form;
    w.load();
    auto *line = widget<QLabel>(w, QStringLiteral("statusLine"));
    auto *convert = widget<QPushButton>(w, QStringLiteral("convertToGbkButton"));
    QVERIFY(!line->isHidden());
    QVERIFY2(line->text().contains(QStringLiteral("kj.ini 是不带标记的 UTF-8 文件")), qPrintable(line->text()));
    QVERIFY(!convert->isHidden());
    QCOMPARE(convert->focusPolicy(), Qt::NoFocus);

    QTest::mouseClick(convert, Qt::LeftButton);
    COMPARE_BYTES(readBytes(f.path(QStringLiteral("kj.ini"))), store::encodeGbk(kLibrary));
    COMPARE_BYTES(readBytes(f.path(QStringLiteral("set.ini"))), store::encodeGbk(kSettings));
    // The files as they were are in a backup.
    const QList<backup::BackupEntry> backups = backup::listBackups(f.dir.path());
    QCOMPARE(backups.size(), 1);
    COMPARE_BYTES(readBytes(store::libraryPath(backups.first().path)), kLibrary.toUtf8());
    QVERIFY(line->isHidden());
    QVERIFY(convert->isHidden());
    QCOMPARE(entries(itemList(w)), (QStringList{QStringLiteral("亲，您好！"), QStringLiteral("稍等😀")}));
}

QTEST_MAIN(TestWindowEncodings)
#include "test_windowencodings.moc"
