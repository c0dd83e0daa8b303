// What the window says and offers where the desktop limits it (offscreen,
// the null platform standing in for such a desktop): the limits told in the
// red line at start, the window rule offered in "设置…" and installed, a
// hotkey the desktop refuses after a while, keys found unavailable while a
// paste waits for the desktop.
#include "formfixture.h"
#include "mainwin/desktopaccess.h"
#include "mainwin/snippetsender.h"
#include "platform/null/nullplatform.h"
#include "platform/null/nullrecording.h"

#include <QCheckBox>
#include <QDialog>
#include <QTest>

using namespace formtest;
using platform::WindowRule;

// Test data columns carry their values in a QVariant, so the enum has to be known to Qt's
// meta-type system. The macro specialises a Qt template and therefore stands outside any
// namespace.
Q_DECLARE_METATYPE(platform::WindowRule)

namespace {

const QString kLibrary = QStringLiteral("[1]\r\n1=\"亲，您好\"\r\n");

// Hands out a form that is not loaded yet, so that a test can first set limits and rules on the
// null platform and then call load().
std::unique_ptr<FormFixture> fixture()
{
    return std::make_unique<FormFixture>(kLibrary, settingsText({QStringLiteral("常用")}, 1, true));
}

// The cast is unchecked. It holds only while the fixture runs on the null platform; with another
// one the behaviour would be undefined.
platform::NullWindowPlatform &nullWindow(FormFixture &f)
{
    return static_cast<platform::NullWindowPlatform &>(*f.platform.window);
}

// Answers "设置…" with the rule's box as `tick` says, and notes what it offered.
struct SettingsAnswer {
    // All three stay false when the box is absent or hidden, which is what the "not offered" row
    // expects.
    bool offered = false, ticked = false, enabled = false;
    int operator()(QDialog &dialog, bool tick)
    {
        // A missing box gives null. isHidden() asks about the box itself, while isVisible() would
        // also be false whenever the dialog is not on screen.
        auto *box = dialog.findChild<QCheckBox *>(QStringLiteral("windowRuleCheck"));
        offered = box && !box->isHidden();
        ticked = offered && box->isChecked();
        enabled = offered && box->isEnabled();
        // setChecked() works on a disabled box too, so without this test an installed rule's box
        // could be changed in a way no user can.
        if (offered && enabled)
            box->setChecked(tick);
        // Stands for OK even with `tick` false, so an unticked box is handed on as the user's
        // choice and not dropped by a cancel.
        return QDialog::Accepted;
    }
};

} // namespace

class TestDesktopRules : public QObject
{
    Q_OBJECT
private slots:
    void limitsToldAtStart();
    void ruleOffered_data();
    void ruleOffered();
    void installedRuleEndsTheLimit();
    void failedInstallIsTold();
    void hotkeyRefusedLater();
    void keysUnavailableWhilePasteWaits();
};

void TestDesktopRules::limitsToldAtStart()
{
    auto f = fixture();
    nullWindow(*f).setLimitation(QStringLiteral("窗口不能保持在最前"));
    f->form->load();
    QVERIFY(!statusLine(*f->form)->isHidden());
    QCOMPARE(statusLine(*f->form)->text(), QStringLiteral("窗口不能保持在最前"));

    // Where nothing is limited, nothing is said.
    auto plain = fixture();
    plain->form->load();
    QVERIFY(statusLine(*plain->form)->isHidden());
}

void TestDesktopRules::ruleOffered_data()
{
    QTest::addColumn<WindowRule>("rule");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("not offered") << WindowRule::NotOffered << false << false << false;
    QTest::newRow("offered") << WindowRule::Offered << true << true << false;
    // An installed rule shows as a ticked box that cannot be changed.
    QTest::newRow("installed") << WindowRule::Installed << true << false << true;
}

void TestDesktopRules::ruleOffered()
{
    QFETCH(WindowRule, rule);
    QFETCH(bool, offered);
    QFETCH(bool, enabled);
    QFETCH(bool, ticked);
    auto f = fixture();
    nullWindow(*f).setWindowRule(rule);
    f->form->load();
    SettingsAnswer answer;
    // The runner is called before editSettings() returns, so `answer` can be held by reference and
    // read straight afterwards.
    f->form->setDialogRunner([&](QDialog &dialog) { return answer(dialog, false); });
    f->form->desktop().editSettings();
    QCOMPARE(answer.offered, offered);
    QCOMPARE(answer.enabled, enabled);
    QCOMPARE(answer.ticked, ticked);
    // Not ticked: nothing installed.
    QVERIFY(!f->platform.recording->windowCalls().contains(QStringLiteral("install window rule")));
}

void TestDesktopRules::installedRuleEndsTheLimit()
{
    auto f = fixture();
    nullWindow(*f).setWindowRule(WindowRule::Offered);
    nullWindow(*f).setLimitation(QStringLiteral("请在「设置…」中安装 KWin 窗口规则"));
    f->form->load();
    QVERIFY(!statusLine(*f->form)->isHidden());
    SettingsAnswer answer;
    f->form->setDialogRunner([&](QDialog &dialog) { return answer(dialog, true); });
    f->form->desktop().editSettings();
    // Exactly one call, so an installation done twice fails as well. The red line has to go
    // without a second load().
    QCOMPARE(f->platform.recording->windowCalls().count(QStringLiteral("install window rule")), 1);
    QCOMPARE(f->platform.window->windowRule(), WindowRule::Installed);
    QVERIFY(statusLine(*f->form)->isHidden());
}

void TestDesktopRules::failedInstallIsTold()
{
    auto f = fixture();
    nullWindow(*f).setWindowRule(WindowRule::Offered);
    nullWindow(*f).setInstallError(QStringLiteral("无法写入 KWin 的窗口规则文件"));
    f->form->load();
    SettingsAnswer answer;
    f->form->setDialogRunner([&](QDialog &dialog) { return answer(dialog, true); });
    f->form->desktop().editSettings();
    QCOMPARE(statusLine(*f->form)->text(), QStringLiteral("无法写入 KWin 的窗口规则文件"));
    // The rule must still count as offered after the failure, so that "设置…" can show an enabled
    // box again.
    QCOMPARE(f->platform.window->windowRule(), WindowRule::Offered);
}

void TestDesktopRules::hotkeyRefusedLater()
{
    auto f = fixture();
    f->form->load();
    QCOMPARE(f->form->desktop().grabState(), platform::HotkeyGrab::Grabbed);
    QVERIFY(statusLine(*f->form)->isHidden());
    // The refusal comes after load() has finished. State and red line are compared at once, so
    // both must follow without a turn of the event loop.
    static_cast<platform::NullGlobalHotkey &>(*f->platform.hotkey).settle(platform::HotkeyGrab::Taken);
    QCOMPARE(f->form->desktop().grabState(), platform::HotkeyGrab::Taken);
    QCOMPARE(statusLine(*f->form)->text(),
             mainwin::hotkeyProblem(platform::defaultHotkey(), platform::HotkeyGrab::Taken));
}

void TestDesktopRules::keysUnavailableWhilePasteWaits()
{
    auto f = fixture();
    f->form->load();
    QVERIFY(f->form->sending().paste());
    // No event loop runs between paste() and this call, so the paste is still under way when the
    // keys go.
    static_cast<platform::NullKeySender &>(*f->platform.keys)
        .becomeUnavailable(QStringLiteral("粘贴所需的键盘权限被拒绝"));
    QCOMPARE(statusLine(*f->form)->text(), QStringLiteral("粘贴所需的键盘权限被拒绝"));
    // The message is due at once, the end of the paste may take some turns of the event loop. A
    // paste left waiting would fail here by timeout.
    QTRY_VERIFY(!f->form->sending().pasting());
}

// The Q_OBJECT class is declared in this source file, so the moc code is included below it, where
// the class is complete.
QTEST_MAIN(TestDesktopRules)
#include "test_desktoprules.moc"
