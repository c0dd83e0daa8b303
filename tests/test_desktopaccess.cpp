// The global hotkey in the window (offscreen, the null platform recording the
// grabs and standing in for the key): which hotkey is grabbed, a hotkey that
// is taken, and what pressing it does to the window and the focus.
#include "dialogs/hotkeyfield.h"
#include "dialogs/pastekeyeditor.h"
#include "formfixture.h"
#include "mainwin/commands.h"
#include "mainwin/desktopaccess.h"
#include "mainwin/searchpanel.h"
#include "mainwin/snippetsender.h"
#include "mainwin/trayicon.h"
#include "platform/null/nullplatform.h"
#include "platform/null/nullrecording.h"
#include "store/profile.h"
#include "store/sendsettings.h"
#include "testutil.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

using namespace mainwin;
using namespace formtest;

namespace {

const QString kLibrary = QStringLiteral("[1]\r\n1=\"亲，您好\"\r\n");

QString settingsWith(const QString &extra)
{
    return settingsText({QStringLiteral("常用")}, 1) + extra;
}

platform::NullGlobalHotkey &nullHotkey(FormFixture &f)
{
    return static_cast<platform::NullGlobalHotkey &>(*f.platform.hotkey);
}

} // namespace

class TestDesktopAccess : public QObject
{
    Q_OBJECT
private slots:
    void hotkeyFromTheSettings_data();
    void hotkeyFromTheSettings();
    void takenHotkeyIsToldAndTheWindowWorks();
    void hotkeyShowsTypesAndHides();
    void keysTypedAtOnceAreKeptAndSearched();
    void changedHotkeyIsStoredAndGrabbed();
    void settingsDialog_data();
    void settingsDialog();
    void sendingSettingsStoredAndUsed();
    void withoutTrayTheWindowStaysAsItWas();
};

void TestDesktopAccess::hotkeyFromTheSettings_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("grabs");
    QTest::addColumn<QString>("told"); // in the red line

    // clang-format off
    QTest::newRow("none stored: the default") << QString() << QStringList{"grab Ctrl+Alt+V"} << QString();
    QTest::newRow("stored") << "[Velmora]\r\nhotkey=\"Ctrl+Shift+F9\"\r\n" << QStringList{"grab Ctrl+Shift+F9"} << QString();
    QTest::newRow("function key alone") << "[Velmora]\r\nhotkey=\"F24\"\r\n" << QStringList{"grab F24"} << QString();
    QTest::newRow("stored empty: none") << "[Velmora]\r\nhotkey=\"\"\r\n" << QStringList{} << QString();
    QTest::newRow("not a key: none") << "[Velmora]\r\nhotkey=\"Ctrl+\"\r\n" << QStringList{} << QString();
    // A plain key would be taken from every program: not grabbed.
    QTest::newRow("plain key: not grabbed") << "[Velmora]\r\nhotkey=\"V\"\r\n" << QStringList{}
        << "快捷键 V 没有 Ctrl、Alt 或 Win 键，未启用；请在“设置…”中另选";
    QTest::newRow("Shift is not enough") << "[Velmora]\r\nhotkey=\"Shift+V\"\r\n" << QStringList{}
        << "快捷键 Shift+V 没有 Ctrl、Alt 或 Win 键，未启用；请在“设置…”中另选";
    // A grab that fails is told.
    QTest::newRow("a key no backend grabs") << "[Velmora]\r\nhotkey=\"Ctrl+Return\"\r\n"
        << QStringList{"grab Ctrl+Return"} << "快捷键 Ctrl+Return 在此桌面上不能使用";
    // clang-format on
}

void TestDesktopAccess::hotkeyFromTheSettings()
{
    QFETCH(QString, section);
    QFETCH(QStringList, grabs);
    QFETCH(QString, told);
    FormFixture f(kLibrary, settingsWith(section));
    f.form->load();
    QCOMPARE(f.platform.recording->texts(platform::NullRecording::Kind::Hotkey), grabs);
    QCOMPARE(statusLine(*f.form)->isVisible(), !told.isEmpty());
    if (!told.isEmpty())
        QCOMPARE(statusLine(*f.form)->text(), told);
}

void TestDesktopAccess::takenHotkeyIsToldAndTheWindowWorks()
{
    FormFixture f(kLibrary, settingsWith(QString()));
    nullHotkey(f).setTaken(platform::defaultHotkey());
    f.form->load();
    QCOMPARE(f.form->desktop().grabState(), platform::HotkeyGrab::Taken);
    QVERIFY(statusLine(*f.form)->isVisible());
    QCOMPARE(statusLine(*f.form)->text(), QStringLiteral("快捷键 Ctrl+Alt+V 已被其他程序占用，不能用它呼出窗口"));
    // It stays told when the line is shown anew (after any write).
    QVERIFY(store::writeValue(f.path("set.ini"), QStringLiteral("kj"), QStringLiteral("left"), QStringLiteral("0")));
    f.form->updateStatusLine();
    QVERIFY(statusLine(*f.form)->isVisible());
    QCOMPARE(statusLine(*f.form)->text(), QStringLiteral("快捷键 Ctrl+Alt+V 已被其他程序占用，不能用它呼出窗口"));
    // Searching works without it.
    auto *field = widget<QLineEdit>(*f.form, QStringLiteral("searchField"));
    QTest::mouseClick(field, Qt::LeftButton);
    QVERIFY(f.form->search().typing());
}

void TestDesktopAccess::hotkeyShowsTypesAndHides()
{
    FormFixture f(kLibrary, settingsWith(QString()));
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    platform::NullGlobalHotkey &hotkey = nullHotkey(f);
    auto *field = widget<QLineEdit>(*f.form, QStringLiteral("searchField"));
    // Shown: the cursor goes to the field at once.
    hotkey.press();
    QVERIFY(f.form->search().typing());
    QVERIFY(field->hasFocus());
    // Again while typing: hidden, the focus back.
    hotkey.press();
    QVERIFY(!f.form->isVisible());
    QVERIFY(!f.form->search().typing());
    QCOMPARE(typingCalls(*f.platform.recording), (QStringList{"begin typing", "end typing, focus back"}));
    // Hidden: shown again, then typing once it is up.
    hotkey.press();
    QVERIFY(f.form->isVisible());
    QTRY_VERIFY(f.form->search().typing());
    // Minimised: restored.
    f.form->search().endTyping();
    f.form->showMinimized();
    QTRY_VERIFY(f.form->isMinimized());
    hotkey.press();
    QTRY_VERIFY(!f.form->isMinimized());
    QTRY_VERIFY(f.form->search().typing());
}

void TestDesktopAccess::keysTypedAtOnceAreKeptAndSearched()
{
    const QString refund = QStringLiteral("退款已原路退回");
    FormFixture f(QStringLiteral("[1]\r\n1=\"亲，您好\"\r\n2=\"%1\"\r\n").arg(refund), settingsWith(QString()));
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    platform::NullGlobalHotkey &hotkey = nullHotkey(f);
    auto *field = widget<QLineEdit>(*f.form, QStringLiteral("searchField"));
    auto *results = widget<QListWidget>(*f.form, QStringLiteral("searchResults"));
    const QStringList pasteKeys{"LeftControl down", "V down", "V up", "LeftControl up"};

    // Shown: the field has the focus at once, while the index is still
    // being built on another thread (it can't be done before this returns
    // to the event loop). What is typed meanwhile waits for it, Enter too.
    hotkey.press();
    QVERIFY(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("tk"));
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(f.form->search().waitingForIndex());
    QCOMPARE(results->count(), 0);
    QCOMPARE(f.platform.recording->keyEvents(), QStringList());
    QTRY_COMPARE(f.platform.recording->keyEvents(), pasteKeys);
    QCOMPARE(QGuiApplication::clipboard()->text(), refund);
    QCOMPARE(field->text(), QStringLiteral("tk"));
    QCOMPARE(results->item(0)->text(), QStringLiteral("【常用】") + refund);
    QVERIFY(!f.form->search().typing());

    // Hidden: the window is shown first and has the focus only a moment
    // later. The keys typed before are held for the field meanwhile (on X11
    // the server sends them to us, not to the window that still has the
    // focus), then typed into it, Enter last.
    f.platform.recording->clear();
    f.form->search().close();
    f.form->hide();
    hotkey.press();
    QVERIFY(hotkey.holding());
    QVERIFY(hotkey.typeWhileHeld(QStringLiteral("qin\n")));
    QTRY_VERIFY(f.form->search().typing());
    QVERIFY(field->text().isEmpty());
    // The window manager hands the focus over.
    QApplication::setActiveWindow(f.form.get());
    QTRY_COMPARE(f.platform.recording->keyEvents(), pasteKeys);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("亲，您好"));
    QCOMPARE(field->text(), QStringLiteral("qin"));
    QVERIFY(!hotkey.holding());
    QCOMPARE(f.platform.recording->texts(platform::NullRecording::Kind::Hotkey),
             (QStringList{"hold keyboard", "release keyboard"}));
}

void TestDesktopAccess::changedHotkeyIsStoredAndGrabbed()
{
    FormFixture f(kLibrary, settingsWith(QString()));
    f.form->load();
    const QByteArray before = testutil::readBytes(f.path("set.ini"));
    const QKeyCombination keys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_K);
    QVERIFY(f.form->desktop().change(keys, false));
    QCOMPARE(nullHotkey(f).grabbed(), keys);
    QCOMPARE(f.platform.recording->texts(platform::NullRecording::Kind::Hotkey),
             (QStringList{"grab Ctrl+Alt+V", "release", "grab Ctrl+Shift+K"}));
    COMPARE_BYTES(testutil::readBytes(f.path("set.ini")),
                  before + "[Velmora]\r\nhotkey=\"Ctrl+Shift+K\"\r\ntrayIcon=\"0\"\r\n");
    // No hotkey: released, and stored as none.
    QVERIFY(f.form->desktop().change(QKeyCombination(Qt::Key_unknown), false));
    QCOMPARE(nullHotkey(f).grabbed().key(), Qt::Key_unknown);
    COMPARE_BYTES(testutil::readBytes(f.path("set.ini")), before + "[Velmora]\r\nhotkey=\"\"\r\ntrayIcon=\"0\"\r\n");
}

void TestDesktopAccess::settingsDialog_data()
{
    QTest::addColumn<QString>("typed"); // what is pressed in the hotkey box; empty: "不用快捷键"
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("grabsAfter");
    QTest::addColumn<QByteArray>("section");

    // clang-format off
    QTest::newRow("new hotkey, OK") << "Ctrl+Shift+F9" << true << QStringList{"grab Ctrl+Shift+F9"}
        << QByteArray("[Velmora]\r\nhotkey=\"Ctrl+Shift+F9\"\r\ntrayIcon=\"0\"\r\n");
    QTest::newRow("no hotkey, OK") << QString() << true << QStringList{}
        << QByteArray("[Velmora]\r\nhotkey=\"\"\r\ntrayIcon=\"0\"\r\n");
    QTest::newRow("cancelled") << "Ctrl+Shift+F9" << false << QStringList{"grab Ctrl+Alt+V"} << QByteArray();
    // clang-format on
}

void TestDesktopAccess::settingsDialog()
{
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QStringList, grabsAfter);
    QFETCH(QByteArray, section);
    FormFixture f(kLibrary, settingsWith(QString()));
    f.form->load();
    const QByteArray before = testutil::readBytes(f.path("set.ini"));
    bool releasedMeanwhile = false;
    f.form->setDialogRunner([&](QDialog &dialog) {
        releasedMeanwhile = nullHotkey(f).grabbed().key() == Qt::Key_unknown;
        auto *field = dialog.findChild<dialogs::HotkeyField *>(QStringLiteral("hotkeyEdit"));
        if (!field)
            return int(QDialog::Rejected);
        // It opens on the hotkey in use.
        if (field->hotkey() != platform::defaultHotkey())
            return int(QDialog::Rejected);
        if (typed.isEmpty()) {
            dialog.findChild<QPushButton *>(QStringLiteral("noHotkeyButton"))->click();
        } else {
            const QKeyCombination keys = QKeySequence::fromString(typed)[0];
            QTest::keyClick(field, keys.key(), keys.keyboardModifiers());
        }
        dialog.findChild<QCheckBox *>(QStringLiteral("trayCheck"))->setChecked(false);
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    });
    f.platform.recording->clear();
    f.form->commands().choose(MenuItem::DesktopSettings);
    QVERIFY(releasedMeanwhile);
    QCOMPARE(f.platform.recording->texts(platform::NullRecording::Kind::Hotkey), QStringList{"release"} + grabsAfter);
    COMPARE_BYTES(testutil::readBytes(f.path("set.ini")), before + section);
}

void TestDesktopAccess::sendingSettingsStoredAndUsed()
{
    FormFixture f(kLibrary, settingsWith(QString()));
    f.form->load();
    QList<send::PasteKeyRule> rules = send::PasteKeyTable::defaults().rules();
    rules << send::PasteKeyRule{QStringLiteral("wechat"), {send::PasteKey::CtrlV, true}};
    bool opensAsStored = false;
    // Opens on the defaults; a rule added, the "常用" tab ticked.
    f.form->setDialogRunner([&](QDialog &dialog) {
        auto *table = dialog.findChild<dialogs::PasteKeyEditor *>(QStringLiteral("pasteKeyEditor"));
        auto *frequent = dialog.findChild<QCheckBox *>(QStringLiteral("frequentTabCheck"));
        if (!table || !frequent)
            return int(QDialog::Rejected);
        opensAsStored = table->table().rules() == send::PasteKeyTable::defaults().rules() && !frequent->isChecked();
        table->setTable(send::PasteKeyTable(rules));
        frequent->setChecked(true);
        return int(QDialog::Accepted);
    });
    f.form->commands().choose(MenuItem::DesktopSettings);
    QVERIFY(opensAsStored);
    const store::SendSettings stored = store::readSendSettings(f.path("set.ini"));
    QVERIFY(stored.pasteKeys);
    QCOMPARE(send::PasteKeyTable::fromText(*stored.pasteKeys).rules(), rules);
    QVERIFY(stored.frequentTab);

    // A paste into that program: Ctrl+V, then Enter.
    static_cast<platform::NullWindowPlatform &>(*f.platform.window)
        .setFocusedProgram({true, {QStringLiteral("WeChat")}});
    f.platform.recording->clear();
    const QRect row = entryRect(itemList(*f.form), 0);
    QTest::mouseDClick(itemList(*f.form)->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 10, row.center().y()));
    QTRY_VERIFY(!f.form->sending().pasting());
    QCOMPARE(f.platform.recording->keyEvents(),
             (QStringList{"LeftControl down", "V down", "V up", "LeftControl up", "Return down", "Return up"}));

    // Opened again, it shows what was stored; OK with nothing changed
    // leaves set.ini's lines as they are.
    const QByteArray before = testutil::readBytes(f.path("set.ini"));
    f.form->setDialogRunner([&](QDialog &dialog) {
        auto *table = dialog.findChild<dialogs::PasteKeyEditor *>(QStringLiteral("pasteKeyEditor"));
        auto *frequent = dialog.findChild<QCheckBox *>(QStringLiteral("frequentTabCheck"));
        opensAsStored = table && frequent && table->table().rules() == rules && frequent->isChecked();
        return int(QDialog::Accepted);
    });
    f.form->commands().choose(MenuItem::DesktopSettings);
    QVERIFY(opensAsStored);
    COMPARE_BYTES(testutil::readBytes(f.path("set.ini")), before);
}

void TestDesktopAccess::withoutTrayTheWindowStaysAsItWas()
{
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable()); // the offscreen platform has none
    FormFixture f(kLibrary, settingsWith(QString()));
    f.form->load();
    QVERIFY(!f.form->desktop().tray().isShown());
    QVERIFY(!f.form->desktop().tray().menu());
    QVERIFY(f.form->isVisible());
    // It waits for a tray to start while the icon is wanted, and only then.
    const auto *watch = widget<QTimer>(*f.form, QStringLiteral("trayWatch"));
    QVERIFY(watch->isActive());
    QVERIFY(f.form->desktop().change(platform::defaultHotkey(), false));
    QVERIFY(!watch->isActive());
    QVERIFY(f.form->desktop().change(platform::defaultHotkey(), true));
    QVERIFY(watch->isActive());
    // Its "显示/隐藏" hides and shows the window.
    f.form->desktop().tray().toggleWindow();
    QVERIFY(!f.form->isVisible());
    f.form->desktop().tray().toggleWindow();
    QVERIFY(f.form->isVisible());
}

QTEST_MAIN(TestDesktopAccess)
#include "test_desktopaccess.moc"
