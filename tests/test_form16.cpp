// The About box under the offscreen platform: texts, links, and keys that
// must not close it.
#include "dialogs/clicklabel.h"
#include "dialogs/form16.h"
#include "fakedialoghost.h"
#include "gradientbutton.h"
#include "platform/openable.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using dialogs::Form16;
using platform::NullRecording;

namespace {

// The literals in texts() and linksOpen_data() repeat these values, so a change here needs the
// same change there. The nickname is expected twice, in Label4 and in Label8.
const dialogs::MakerInfo kMaker = {QStringLiteral("https://maker.example.org/velmora"),
                                   QStringLiteral("help@maker.example.org"), QStringLiteral("123456"),
                                   QStringLiteral("maker_wx"), QStringLiteral("小明")};

} // namespace

// Each test builds its own host and box. The host is declared first, so it is destroyed after the
// box that was built on it.
class TestForm16 : public QObject
{
    Q_OBJECT
private slots:
    void texts();
    void bannerSpansTheBox();
    void builtInLinksCanBeOpened();
    void linksOpen_data();
    void linksOpen();
    void keysDoNotClose_data();
    void keysDoNotClose();
    void okCloses();
};

void TestForm16::texts()
{
    FakeDialogHost host;
    Form16 d(host, kMaker);
    QCOMPARE(d.windowTitle(), QStringLiteral(" 关于"));
    QCOMPARE(d.Label1->text(), QStringLiteral("Velmora\u30001.0"));
    QCOMPARE(d.Label2->text(), QStringLiteral("官方网站： "));
    QCOMPARE(d.Label6->text(), kMaker.url);
    QCOMPARE(d.Label3->text(), QStringLiteral("联系邮箱： "));
    QCOMPARE(d.Label5->text(), kMaker.email);
    QCOMPARE(d.Label4->text(), QStringLiteral("联系ＱＱ： 123456  昵称：小明"));
    QCOMPARE(d.Label8->text(), QStringLiteral("作者微信： maker_wx  昵称：小明"));
    QCOMPARE(d.Command1->caption(), QStringLiteral("确   定"));
    for (const QLabel *link : {static_cast<QLabel *>(d.Label5), static_cast<QLabel *>(d.Label6)}) {
        QVERIFY(link->font().underline());
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }
}

void TestForm16::bannerSpansTheBox()
{
    FakeDialogHost host;
    Form16 d(host, kMaker);
    d.show();
    QCOMPARE(d.Image1->x(), 0);
    // The banner may be wider than the box but not narrower, so no gap shows at the right edge.
    QVERIFY(d.Image1->width() >= d.width());
    // The focus holder lies below the visible area.
    QVERIFY(d.Command2->y() >= d.height());
}

void TestForm16::builtInLinksCanBeOpened()
{
    // Whatever the build sets, both links must pass the shell's checks.
    const dialogs::MakerInfo maker = dialogs::builtInMakerInfo();
    QVERIFY2(platform::isOpenableUrl(QUrl(maker.url)), qPrintable(maker.url));
    // The address is stored without a scheme, so the test adds the one a click is expected to
    // open.
    QVERIFY2(platform::isOpenableUrl(QUrl(QStringLiteral("mailto:") + maker.email)), qPrintable(maker.email));
    for (const QString &value : {maker.qq, maker.wechat, maker.nickname})
        QVERIFY(!value.isEmpty());
}

void TestForm16::linksOpen_data()
{
    QTest::addColumn<bool>("mail"); // the e-mail label, else the web label
    QTest::addColumn<QString>("opened");

    QTest::newRow("web") << false << kMaker.url;
    QTest::newRow("e-mail") << true << "mailto:help@maker.example.org";
}

void TestForm16::linksOpen()
{
    QFETCH(bool, mail);
    QFETCH(QString, opened);
    FakeDialogHost host;
    Form16 d(host, kMaker);
    d.show();
    QTest::mouseClick(mail ? d.Label5 : d.Label6, Qt::LeftButton);
    // Comparing with a one-element list checks both the address and that the click opened it just
    // once.
    QCOMPARE(host.recording().texts(NullRecording::Kind::Url), QStringList{opened});
    QVERIFY(d.isVisible());
}

void TestForm16::keysDoNotClose_data()
{
    QTest::addColumn<int>("key");

    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
    // QDialog by default rejects itself on Escape, so this row fails if the box leaves that key to
    // its base class.
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TestForm16::keysDoNotClose()
{
    QFETCH(int, key);
    FakeDialogHost host;
    Form16 d(host, kMaker);
    d.show();
    // QApplication::focusWidget() is null while no window of the program is active, so the next
    // check depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.Command2));
    // The key goes to the focused widget, as a real keystroke would, and passes up to the dialog
    // if Command2 doesn't accept it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QVERIFY(d.isVisible());
    // A key must not open a link either, so the recording has to stay empty.
    QVERIFY(host.recording().entries().isEmpty());
}

void TestForm16::okCloses()
{
    FakeDialogHost host;
    Form16 d(host, kMaker);
    d.show();
    QTest::mouseClick(d.Command1, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    // A rejected box would be hidden too, so the result is what tells OK from a cancel.
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

// QTEST_MAIN supplies a main() with a QApplication, which widgets need. The .moc file is included
// after the class because Q_OBJECT stands in a .cpp file.
QTEST_MAIN(TestForm16)
#include "test_form16.moc"
