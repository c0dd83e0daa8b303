// The parts of the Wayland backend that need no compositor: KWin's rules
// file as Velmora edits it, the hotkey as the GlobalShortcuts portal names
// it, the desktop told from the environment, the restore token's file, and
// the paste when no portal answers.
#include "platform/wayland/kwinrule.h"
#include "platform/wayland/portalglobalhotkey.h"
#include "platform/wayland/portalkeysender.h"
#include "platform/wayland/restoretoken.h"
#include "platform/wayland/waylanddesktop.h"
#include "send/pastesequencer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using platform::WaylandDesktop;

// Feeds byte strings, key combinations and environment values straight to the platform functions
// and compares what comes back. A slot ending in _data fills a table, and the slot with the rest
// of its name runs once per row, fetching the columns by name. The KWin tests look into the edited
// file through groupLines and valueIn, and hand withKWinRule's output on to hasKWinRule. The last
// two tests reach outside memory, to a token file in a temporary folder and to a dead session bus
// address. The metatype declared here lets WaylandDesktop be a table column.
Q_DECLARE_METATYPE(platform::WaylandDesktop)

namespace {

// The lines of KWin's rules file in the group `group`, trimmed.
QList<QByteArray> groupLines(const QByteArray &file, const QByteArray &group)
{
    QList<QByteArray> lines;
    // Off until the wanted header is seen, so lines ahead of the first group are dropped.
    bool in = false;
    for (const QByteArray &line : file.split('\n')) {
        // A header switches collecting on or off and is not collected itself. It is compared
        // untrimmed, so a header with trailing blanks would not match.
        if (line.startsWith('[')) {
            in = line == "[" + group + "]";
            continue;
        }
        // Blank lines are left out, so a change in the spacing between groups does not make two
        // files differ.
        if (in && !line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    return lines;
}

// The first matching line wins. A missing key and a key with no value both give an empty result,
// so a caller can't tell them apart.
QByteArray valueIn(const QByteArray &file, const QByteArray &group, const QByteArray &key)
{
    // Matching up to the '=' keeps "above" from finding "aboverule=2". For "count=2" the key has 5
    // characters, so the value starts at index 6.
    for (const QByteArray &line : groupLines(file, group))
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    return QByteArray();
}

} // namespace

class TestWaylandLogic : public QObject
{
    Q_OBJECT
private slots:
    void kwinRuleAdded_data();
    void kwinRuleAdded();
    void kwinRuleReplacesOurOldOne();
    void kwinRuleRecognised_data();
    void kwinRuleRecognised();
    void shortcutTrigger_data();
    void shortcutTrigger();
    void desktop_data();
    void desktop();
    void restoreTokenFile();
    void noPortalIsToldOnFirstPaste();
};

void TestWaylandLogic::kwinRuleAdded_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("rules");  // the General group's list afterwards
    QTest::addColumn<QByteArray>("count");  // and its count
    QTest::addColumn<QByteArray>("others"); // a user's group that must keep its lines

    // The user's aboverule is 3 where our rule has 2, so lines mixed up between the two groups
    // would show.
    const QByteArray user = "[abc]\nDescription=Firefox\nwmclass=firefox\nwmclassmatch=1\nabove=true\naboverule=3\n";
    QTest::newRow("no file") << QByteArray() << QByteArray("velmora-main-window") << QByteArray("1") << QByteArray();
    QTest::newRow("rules list") << "[General]\ncount=1\nrules=abc\n\n" + user << QByteArray("abc,velmora-main-window")
                                << QByteArray("2") << QByteArray("abc");
    // Older files name the groups 1 to count and have no list: the list
    // then names them, or KWin would drop them.
    QTest::newRow("numbered groups") << QByteArray("[1]\nDescription=Old\nwmclass=kate\n\n[General]\ncount=1\n")
                                     << QByteArray("1,velmora-main-window") << QByteArray("2") << QByteArray("1");
    // With neither a list nor a count to go by, only our group is listed and counted; the user's
    // group keeps its lines but is not added to the list.
    QTest::newRow("no General group") << user << QByteArray("velmora-main-window") << QByteArray("1")
                                      << QByteArray("abc");
}

void TestWaylandLogic::kwinRuleAdded()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, rules);
    QFETCH(QByteArray, count);
    QFETCH(QByteArray, others);
    const QByteArray after = platform::withKWinRule(before);
    QCOMPARE(valueIn(after, "General", "rules"), rules);
    QCOMPARE(valueIn(after, "General", "count"), count);
    // The writer and the recogniser must agree: what withKWinRule has just written has to count as
    // installed.
    QVERIFY(platform::hasKWinRule(after));
    // Only the presence of these lines is checked, so their order is free and the group may hold
    // others.
    const QList<QByteArray> ours = groupLines(after, "velmora-main-window");
    for (const QByteArray &line : {QByteArray("acceptfocus=false"), QByteArray("acceptfocusrule=2"),
                                   QByteArray("above=true"), QByteArray("aboverule=2"), QByteArray("wmclass=velmora"),
                                   QByteArray("title=Velmora"), QByteArray("titlematch=1")})
        QVERIFY2(ours.contains(line), line.constData());
    // An empty name means the row has no user's group. Otherwise the whole group is compared with
    // its state before, order included.
    if (!others.isEmpty())
        QCOMPARE(groupLines(after, others), groupLines(before, others));
}

void TestWaylandLogic::kwinRuleReplacesOurOldOne()
{
    // Our group is already listed but has acceptfocus=true, so the edit must correct the group
    // without listing it a second time or raising the count above 2.
    const QByteArray before = "[General]\ncount=2\nrules=abc,velmora-main-window\n\n[abc]\nwmclass=firefox\n\n"
                              "[velmora-main-window]\nacceptfocus=true\nacceptfocusrule=2\nwmclass=velmora\n";
    QVERIFY(!platform::hasKWinRule(before));
    const QByteArray after = platform::withKWinRule(before);
    QCOMPARE(valueIn(after, "General", "rules"), QByteArray("abc,velmora-main-window"));
    // One header shows that the old group was replaced and no second one was added beside it.
    QCOMPARE(after.count("[velmora-main-window]"), 1);
    QCOMPARE(valueIn(after, "velmora-main-window", "acceptfocus"), QByteArray("false"));
    QCOMPARE(groupLines(after, "abc"), QList<QByteArray>{"wmclass=firefox"});
    // Done again, nothing changes.
    QCOMPARE(platform::withKWinRule(after), after);
}

void TestWaylandLogic::kwinRuleRecognised_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("installed");
    // The rows start from the real output, not a copy of it, so they follow changes to the rule.
    // If a replace below no longer found its text, the row would stay equal to ours and fail,
    // since it expects false.
    const QByteArray ours = platform::withKWinRule(QByteArray());
    QTest::newRow("ours") << ours << true;
    QTest::newRow("empty") << QByteArray() << false;
    QByteArray unlisted = ours;
    // The group itself stays complete; only its name leaves the list, which is enough for the rule
    // not to count.
    unlisted.replace("rules=velmora-main-window", "rules=");
    QTest::newRow("group not listed") << unlisted << false;
    QByteArray changed = ours;
    changed.replace("acceptfocusrule=2", "acceptfocusrule=1");
    QTest::newRow("changed by the user") << changed << false;
}

void TestWaylandLogic::kwinRuleRecognised()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, installed);
    QCOMPARE(platform::hasKWinRule(file), installed);
}

void TestWaylandLogic::shortcutTrigger_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<QString>("trigger");
    // Modifiers come first, CTRL ahead of ALT, and a letter is written in lower case although the
    // Qt key is Key_V.
    QTest::newRow("default") << QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_V)
                             << QStringLiteral("CTRL+ALT+v");
    QTest::newRow("shift, function key") << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F9)
                                         << QStringLiteral("CTRL+SHIFT+F9");
    QTest::newRow("logo, digit") << QKeyCombination(Qt::MetaModifier, Qt::Key_3) << QStringLiteral("LOGO+3");
    QTest::newRow("space") << QKeyCombination(Qt::AltModifier, Qt::Key_Space) << QStringLiteral("ALT+space");
    // A key without a trigger name gives an empty string, not a half-built one such as "CTRL+".
    QTest::newRow("no such name") << QKeyCombination(Qt::ControlModifier, Qt::Key_Insert) << QString();
}

void TestWaylandLogic::shortcutTrigger()
{
    QFETCH(QKeyCombination, keys);
    QFETCH(QString, trigger);
    QCOMPARE(platform::xdgShortcutTrigger(keys), trigger);
}

void TestWaylandLogic::desktop_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("swaySocket");
    QTest::addColumn<WaylandDesktop>("desktop");
    QTest::newRow("Plasma") << "KDE" << false << WaylandDesktop::KWin;
    // The value can hold several names separated by colons, and one of them matching in any case
    // is enough.
    QTest::newRow("a list, any case") << "ubuntu:kde" << false << WaylandDesktop::KWin;
    QTest::newRow("sway") << "sway" << false << WaylandDesktop::Sway;
    // With no desktop named, the socket alone decides for Sway.
    QTest::newRow("sway by its socket") << "" << true << WaylandDesktop::Sway;
    QTest::newRow("GNOME") << "ubuntu:GNOME" << false << WaylandDesktop::Other;
    QTest::newRow("nothing") << "" << false << WaylandDesktop::Other;
}

void TestWaylandLogic::desktop()
{
    QFETCH(QString, current);
    QFETCH(bool, swaySocket);
    QFETCH(WaylandDesktop, desktop);
    QCOMPARE(platform::waylandDesktop(current, swaySocket), desktop);
}

void TestWaylandLogic::restoreTokenFile()
{
    QTemporaryDir dir;
    // The folders config and velmora don't exist yet, so write has to create them.
    const QString path = dir.filePath(QStringLiteral("config/velmora/remote-desktop-token"));
    const platform::RestoreTokenFile token(path);
    // A file that isn't there reads as an empty token, not as an error.
    QCOMPARE(token.read(), QString());
    QVERIFY(token.write(QStringLiteral("5f0c7f4e-8a0b-4d2e-9c51-0a1b2c3d4e5f")));
    QCOMPARE(token.read(), QStringLiteral("5f0c7f4e-8a0b-4d2e-9c51-0a1b2c3d4e5f"));
    // Only its user may read it.
    QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ReadUser |
                                         QFileDevice::ReadOwner | QFileDevice::WriteOwner),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser);
    // What a portal never hands out is neither kept nor read back.
    QVERIFY(!token.write(QStringLiteral("two words")));
    // Written around the class, because write would refuse such a value; this way read's own check
    // is tested.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("line one\nline two\n");
    // Closed before reading, so that the buffered bytes are in the file.
    file.close();
    QCOMPARE(token.read(), QString());
    // Writing an empty token succeeds and removes the file, which is how a stored token is
    // forgotten.
    QVERIFY(token.write(QString()));
    QVERIFY(!QFile::exists(path));
}

void TestWaylandLogic::noPortalIsToldOnFirstPaste()
{
    // A session bus nobody listens on: no portal answers.
    QTemporaryDir dir;
    // Set before the key sender exists and not put back, so it holds for the rest of the process.
    // This slot is declared last, so no later test meets the dead address.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir.filePath(QStringLiteral("no-bus")).toLocal8Bit());
    platform::PortalKeySender keys(platform::RestoreTokenFile(dir.filePath(QStringLiteral("token"))));
    QCOMPARE(keys.state(), platform::PortalKeySender::State::Idle);
    // Nothing has been asked yet, so the sender still says it can paste; the failure comes later,
    // through the signal.
    QVERIFY(keys.canSynthesise());
    send::PasteSequencer paste(keys);
    // Connected before start, so a signal sent from within start would be counted too.
    QSignalSpy unavailable(&paste, &send::PasteSequencer::unavailable);
    QVERIFY(paste.start());
    // Runs the event loop until the signal arrives or the wait times out, because start returns
    // before the outcome is known.
    QTRY_COMPARE(unavailable.count(), 1);
    const QString reason = unavailable.first().first().toString();
    QVERIFY2(reason.contains(QStringLiteral("远程桌面门户")), qPrintable(reason));
    QVERIFY2(!reason.contains(QStringLiteral("X11")), qPrintable(reason));
    // Waited for separately, since the signal alone does not show that the run has ended; the
    // second start below needs it over.
    QTRY_VERIFY(!paste.isRunning());
    // A portal may come up later (after us at login): the next paste asks
    // again, and the window is told once, not at every paste.
    QCOMPARE(keys.state(), platform::PortalKeySender::State::Idle);
    QVERIFY(paste.start());
    QTRY_VERIFY(!paste.isRunning());
    // Counted only once the second run has ended, so a repeated message during that run would be
    // caught.
    QCOMPARE(unavailable.count(), 1);
    QCOMPARE(keys.state(), platform::PortalKeySender::State::Idle);
}

// Supplies main and the application object, which the waits in the last test need to process
// events.
QTEST_MAIN(TestWaylandLogic)
#include "test_waylandlogic.moc"
