// The About box under the offscreen platform: texts, links, and keys that
// must not close it.
#include "dialogs/aboutdialog.h"
#include "dialogs/clicklabel.h"
#include "fakedialoghost.h"
#include "findchild.h"
#include "platform/openable.h"
#include "ui/twips.h"
#include "widgets/gradientbutton.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using dialogs::AboutDialog;

// Qt Test carries table values through the meta-type system, so MakerInfo is declared to it before
// onlyTheContactsSetAreShown() uses it as a column type.
Q_DECLARE_METATYPE(dialogs::MakerInfo)
using platform::NullRecording;

namespace {

// The fields are positional: url, email, qq, wechat, nickname. Some tests spell these values out
// again as literals, so a change here has to be made in texts() and linksOpen_data() too.
const dialogs::MakerInfo kMaker = {QStringLiteral("https://maker.example.org/velmora"),
                                   QStringLiteral("help@maker.example.org"), QStringLiteral("123456"),
                                   QStringLiteral("maker_wx"), QStringLiteral("小明")};

// The About box's controls, found by name.
struct AboutControls {
    // The pointers belong to the dialog, so an AboutControls must not be used after its dialog is
    // gone. The tests declare it after the dialog for that reason.
    explicit AboutControls(const AboutDialog &d)
        : banner(childNamed<QLabel>(d, QStringLiteral("banner"))),
          titleLabel(childNamed<QLabel>(d, QStringLiteral("titleLabel"))),
          webCaption(childNamed<QLabel>(d, QStringLiteral("webCaption"))),
          webLink(childNamed<dialogs::ClickLabel>(d, QStringLiteral("webLink"))),
          emailCaption(childNamed<QLabel>(d, QStringLiteral("emailCaption"))),
          emailLink(childNamed<dialogs::ClickLabel>(d, QStringLiteral("emailLink"))),
          qqLabel(childNamed<QLabel>(d, QStringLiteral("qqLabel"))),
          wechatLabel(childNamed<QLabel>(d, QStringLiteral("wechatLabel"))),
          okButton(childNamed<GradientButton>(d, QStringLiteral("okButton"))),
          focusHolder(childNamed<QPushButton>(d, QStringLiteral("focusHolder")))
    {
    }
    QLabel *banner;
    QLabel *titleLabel;
    QLabel *webCaption;
    dialogs::ClickLabel *webLink;
    QLabel *emailCaption;
    dialogs::ClickLabel *emailLink;
    QLabel *qqLabel;
    QLabel *wechatLabel;
    // Its text is read with caption(), not with text() as for the labels.
    GradientButton *okButton;
    QPushButton *focusHolder;
};

} // namespace

// Each test builds its own host and dialog, so the slots share no state and can run in any order.
// A slot ending in _data fills the table, and Qt Test runs its partner once per row.
class TestAboutDialog : public QObject
{
    Q_OBJECT
private slots:
    void texts();
    void bannerSpansTheBox();
    void builtInContactsAreRealOrNone();
    void onlyTheContactsSetAreShown_data();
    void onlyTheContactsSetAreShown();
    void linksOpen_data();
    void linksOpen();
    void keysDoNotClose_data();
    void keysDoNotClose();
    void okCloses();
};

// The strings are compared to the last space: the window title starts with a blank, and the name
// and version are separated by an ideographic space (U+3000).
void TestAboutDialog::texts()
{
    FakeDialogHost host;
    AboutDialog d(host, kMaker);
    const AboutControls c(d);
    QCOMPARE(d.windowTitle(), QStringLiteral(" 关于"));
    QCOMPARE(c.titleLabel->text(), QStringLiteral("Velmora\u30001.0"));
    QCOMPARE(c.webCaption->text(), QStringLiteral("官方网站： "));
    QCOMPARE(c.webLink->text(), kMaker.url);
    QCOMPARE(c.emailCaption->text(), QStringLiteral("联系邮箱： "));
    QCOMPARE(c.emailLink->text(), kMaker.email);
    // There is one nickname for both contacts, so it appears on this line and on the WeChat line.
    QCOMPARE(c.qqLabel->text(), QStringLiteral("联系ＱＱ： 123456  昵称：小明"));
    QCOMPARE(c.wechatLabel->text(), QStringLiteral("作者微信： maker_wx  昵称：小明"));
    QCOMPARE(c.okButton->caption(), QStringLiteral("确   定"));
    for (const QLabel *link : {static_cast<QLabel *>(c.emailLink), static_cast<QLabel *>(c.webLink)}) {
        QVERIFY(link->font().underline());
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }
}

void TestAboutDialog::bannerSpansTheBox()
{
    FakeDialogHost host;
    AboutDialog d(host, kMaker);
    const AboutControls c(d);
    d.show();
    QCOMPARE(c.banner->x(), 0);
    // Wider than the box is fine, since the excess is cut off; a narrower banner would leave a
    // strip at the right.
    QVERIFY(c.banner->width() >= d.width());
    // The focus holder lies below the visible area, without a caption.
    QVERIFY(c.focusHolder->y() >= d.height());
    QCOMPARE(c.focusHolder->text(), QString());
}

void TestAboutDialog::builtInContactsAreRealOrNone()
{
    // Whatever the build sets must pass the shell's checks; what it doesn't
    // set is left empty, never an example address.
    const dialogs::MakerInfo maker = dialogs::builtInMakerInfo();
    if (!maker.url.isEmpty())
        QVERIFY2(platform::isOpenableUrl(QUrl(maker.url)), qPrintable(maker.url));
    // The shell's check takes a URL, so the bare address gets the same mailto: prefix that a click
    // on the label opens.
    if (!maker.email.isEmpty())
        QVERIFY2(platform::isOpenableUrl(QUrl(QStringLiteral("mailto:") + maker.email)), qPrintable(maker.email));
    // QQ and WeChat are no URLs, so this is their only check. The word is looked for anywhere in a
    // value, the number only as the whole value: "100001" would pass. Empty values pass too.
    for (const QString &value : {maker.url, maker.email, maker.qq, maker.wechat})
        QVERIFY2(!value.contains(QLatin1String("example")) && value != QLatin1String("10000"), qPrintable(value));
}

void TestAboutDialog::onlyTheContactsSetAreShown_data()
{
    QTest::addColumn<dialogs::MakerInfo>("maker");
    QTest::addColumn<QStringList>("shown"); // object names of the labels shown, top to bottom

    // clang-format off
    QTest::newRow("none") << dialogs::MakerInfo{} << QStringList{};
    // The names must stand in top-to-bottom order, because the lists are compared in order. The
    // two link labels are left out here; the test checks them on their own.
    QTest::newRow("all") << kMaker << QStringList{"webCaption", "emailCaption", "qqLabel", "wechatLabel"};
    // With web and QQ empty, this row leaves a gap at the top and one in the middle, which the
    // remaining rows have to close.
    QTest::newRow("e-mail and WeChat") << dialogs::MakerInfo{QString(), kMaker.email, QString(), kMaker.wechat, kMaker.nickname}
                                       << QStringList{"emailCaption", "wechatLabel"};
    // clang-format on
}

void TestAboutDialog::onlyTheContactsSetAreShown()
{
    QFETCH(dialogs::MakerInfo, maker);
    QFETCH(QStringList, shown);
    FakeDialogHost host;
    AboutDialog d(host, maker);
    // Children of a window that is not shown count as invisible, so without this every label would
    // be skipped below.
    d.show();
    const AboutControls c(d);
    QStringList got;
    // Starts below any valid position, so that a first label at 0 would still pass.
    int lastTop = -1;
    for (QLabel *label : {c.webCaption, c.emailCaption, c.qqLabel, c.wechatLabel}) {
        if (!label->isVisible())
            continue;
        got << label->objectName();
        // Strictly greater, so two rows on top of each other fail as well as rows in the wrong
        // order.
        QVERIFY(label->y() > lastTop);
        lastTop = label->y();
    }
    QCOMPARE(got, shown);
    QCOMPARE(c.webLink->isVisible(), !maker.url.isEmpty());
    QCOMPARE(c.emailLink->isVisible(), !maker.email.isEmpty());
    // The rows shown start where the first row does.
    if (!shown.isEmpty())
        QCOMPARE(d.findChild<QLabel *>(shown.first())->y(), ui::toPixels(1620));
}

void TestAboutDialog::linksOpen_data()
{
    QTest::addColumn<bool>("mail"); // the e-mail label, else the web label
    QTest::addColumn<QString>("opened");

    // clang-format off
    QTest::newRow("web") << false << kMaker.url;
    // The label shows the bare address, but what is opened carries the mailto: scheme.
    QTest::newRow("e-mail") << true << "mailto:help@maker.example.org";
    // clang-format on
}

void TestAboutDialog::linksOpen()
{
    QFETCH(bool, mail);
    QFETCH(QString, opened);
    FakeDialogHost host;
    AboutDialog d(host, kMaker);
    const AboutControls c(d);
    d.show();
    QTest::mouseClick(mail ? c.emailLink : c.webLink, Qt::LeftButton);
    // Comparing with a list of one also fails if the click opens something twice or opens the
    // other address too.
    QCOMPARE(host.recording().texts(NullRecording::Kind::Url), QStringList{opened});
    QVERIFY(d.isVisible());
}

void TestAboutDialog::keysDoNotClose_data()
{
    QTest::addColumn<int>("key");

    // clang-format off
    QTest::newRow("Enter") << int(Qt::Key_Return);
    // Qt reports the main and the keypad Enter as different keys, so each needs a row. In a
    // QDialog both can press a default button, while Space presses the button that has the focus.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
    // clang-format on
}

void TestAboutDialog::keysDoNotClose()
{
    QFETCH(int, key);
    FakeDialogHost host;
    AboutDialog d(host, kMaker);
    const AboutControls c(d);
    d.show();
    // QApplication::focusWidget() is null until a window is active, so the key would have no
    // target without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(c.focusHolder));
    // The key goes to whichever widget has the focus, as from a real keyboard, and not to the
    // dialog directly.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QVERIFY(d.isVisible());
    // A key must not set off a link or another host action either.
    QVERIFY(host.recording().entries().isEmpty());
}

void TestAboutDialog::okCloses()
{
    FakeDialogHost host;
    AboutDialog d(host, kMaker);
    const AboutControls c(d);
    d.show();
    QTest::mouseClick(c.okButton, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    // A hidden box alone could also mean it was cancelled; the result tells the two apart.
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestAboutDialog)
#include "test_aboutdialog.moc"
