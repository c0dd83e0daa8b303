// The settings file: defaults, interpretation of stored values, the written
// formats, and the choice of the data folder.
#include "store/datadir.h"
#include "store/desktopsettings.h"
#include "store/sendsettings.h"
#include "store/settings.h"
#include "testutil.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using testutil::readBytes;
using testutil::writeBytes;

// Checks how the store functions read and write set.ini, and which folder they pick for the data.
// Each test starts in a new temporary folder, so path() names a file that doesn't exist until the
// test writes it. Table-driven tests come in pairs: the function ending in _data fills the rows
// and its partner runs once per row. Reading tests write raw bytes and check the interpreted
// values. Writing tests compare the whole file byte by byte, because key order, quotes and CR LF
// are part of what is being tested.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void categoryCount_data();
    void categoryCount();
    void missingNamesReadAsZero();
    void checkedCategoryCount_data();
    void checkedCategoryCount();
    void windowSettings_data();
    void windowSettings();
    void closeWritesInOrderAndFormat();
    void formatSingle_data();
    void formatSingle();
    void dataDirChoice();
    void desktopSettingsDefaults_data();
    void desktopSettingsDefaults();
    void desktopSettingsKeepEveryOtherByte();
    void sendSettings();

private:
    // Needs init() to have run, since it goes through m_dir. It only joins names and creates no
    // file.
    QString path() const { return m_dir->filePath(QStringLiteral("set.ini")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettings::init()
{
    // Replacing the old QTemporaryDir deletes its folder and contents. Qt Test calls init() before
    // every data row too, so a set.ini written for one row can't leak into the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSettings::categoryCount_data()
{
    // A null QByteArray in this column means that no file is written at all, which is a different
    // case from an empty file.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("count");
    // clang-format off
    QTest::newRow("missing file") << QByteArray() << 0;
    QTest::newRow("plain") << QByteArray("[kj]\r\nsun=\"3\"\r\n") << 3;
    QTest::newRow("limit") << QByteArray("[kj]\r\nsun=\"255\"\r\n") << 255;
    // Reading skips leading blanks and stops at the first character that can't belong to the
    // number, so " 12abc" gives 12.
    QTest::newRow("leading number") << QByteArray("[kj]\r\nsun=\" 12abc\"\r\n") << 12;
    // Truncation would give 2 here, so the value has to be read as a fraction before it becomes an
    // integer.
    QTest::newRow("rounded to nearest") << QByteArray("[kj]\r\nsun=\"2.7\"\r\n") << 3;
    QTest::newRow("no number") << QByteArray("[kj]\r\nsun=\"abc\"\r\n") << 0;
    // A count out of range reads as 0; it isn't clamped to the nearest limit, which would give 255
    // here.
    QTest::newRow("above 255") << QByteArray("[kj]\r\nsun=\"256\"\r\n") << 0;
    QTest::newRow("negative") << QByteArray("[kj]\r\nsun=\"-1\"\r\n") << 0;
    // 1e400 is beyond the range of a double (about 1.8e308), so the reader has to cope with
    // overflow before it converts to int.
    QTest::newRow("huge") << QByteArray("[kj]\r\nsun=\"1e400\"\r\n") << 0;
    // clang-format on
}

void TestSettings::categoryCount()
{
    QFETCH(QByteArray, file);
    QFETCH(int, count);
    if (!file.isNull())
        writeBytes(path(), file);
    QCOMPARE(store::readCategoryCount(path()), count);
}

void TestSettings::missingNamesReadAsZero()
{
    // The name is given as GBK bytes, so the reader must decode them. With a count of 2, h1 and h2
    // are asked for: h2 isn't stored and becomes "0", while h3 lies past the count and is left
    // out.
    writeBytes(path(), "[kj]\r\nsun=\"2\"\r\nh1=\"\xBF\xCD\xB7\xFE\"\r\nh3=\"x\"\r\n"); // h1=客服
    QCOMPARE(store::readCategoryNames(path(), store::readCategoryCount(path())),
             (QStringList{QStringLiteral("客服"), QStringLiteral("0")}));
}

void TestSettings::checkedCategoryCount_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("valid");
    // Names h1, h2 and h4 are stored.
    // clang-format off
    QTest::newRow("absent") << QByteArray("") << 0 << true;
    // This column holds the sun line alone; the test function adds the section header before it
    // and the names after it.
    QTest::newRow("plain") << QByteArray("sun=\"1\"") << 1 << true;
    QTest::newRow("leading number") << QByteArray("sun=\" 3abc\"") << 3 << true;
    // With an unusable count the result comes from the stored names instead: h1 and h2 are there,
    // h3 is missing, so counting ends at 2 although h4 exists.
    QTest::newRow("above 255") << QByteArray("sun=\"256\"") << 2 << false;
    QTest::newRow("negative") << QByteArray("sun=\"-1\"") << 2 << false;
    QTest::newRow("no number") << QByteArray("sun=\"abc\"") << 2 << false;
    // A key with an empty value is invalid, whereas a key that is absent altogether is a valid
    // count of 0, as the first row shows.
    QTest::newRow("empty") << QByteArray("sun=\"\"") << 2 << false;
    QTest::newRow("huge") << QByteArray("sun=\"1e400\"") << 2 << false;
    // clang-format on
}

void TestSettings::checkedCategoryCount()
{
    QFETCH(QByteArray, file);
    QFETCH(int, count);
    QFETCH(bool, valid);
    writeBytes(path(), "[kj]\r\n" + file + "\r\nh1=\"a\"\r\nh2=\"b\"\r\nh4=\"d\"\r\n");
    const store::CategoryCount checked = store::readCategoryCountChecked(path());
    QCOMPARE(checked.count, count);
    QCOMPARE(checked.valid, valid);
    // storedText is null exactly when the count is valid; for a bad count it must be set, even for
    // the row whose stored value is empty.
    QCOMPARE(checked.storedText.isNull(), valid);
}

void TestSettings::windowSettings_data()
{
    // Each row gives the whole file and every value expected from it, so a row that stores only
    // some keys also checks the defaults of the others.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<QString>("left"); // "" when the window is to be centred
    QTest::addColumn<QString>("top");
    QTest::addColumn<bool>("preview");
    // clang-format off
    QTest::newRow("missing file") << QByteArray() << 4000.0 << 8000.0 << "" << "" << false;
    QTest::newRow("stored") << QByteArray("[kj]\r\nwidth=\"5000\"\r\nheight=\"9000.5\"\r\nleft=\"-150\"\r\n"
                                          "top=\"0\"\r\nshowTxt=\"True\"\r\n")
                            << 5000.0 << 9000.5 << "-150" << "0" << true;
    QTest::newRow("lower-case true hides") << QByteArray("[kj]\r\nshowTxt=\"true\"\r\n") << 4000.0 << 8000.0 << ""
                                           << "" << false;
    // Here the whole value must be a number: "12px" falls back to the default height of 8000,
    // unlike the category count, where "12abc" reads as 12.
    QTest::newRow("not numbers read as defaults")
        << QByteArray("[kj]\r\nwidth=\"wide\"\r\nheight=\"12px\"\r\nleft=\"\"\r\ntop=\"x\"\r\n") << 4000.0 << 8000.0
        << "" << "" << false;
    // clang-format on
}

void TestSettings::windowSettings()
{
    QFETCH(QByteArray, file);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(bool, preview);
    if (!file.isNull())
        writeBytes(path(), file);
    const store::WindowSettings s = store::readWindowSettings(path());
    QCOMPARE(s.width, width);
    QCOMPARE(s.height, height);
    // The optional keeps a stored 0 apart from no position: 0 becomes "0", and an unset value
    // becomes an empty string that matches the "" in the table.
    QCOMPARE(s.left ? QString::number(*s.left) : QString(), left);
    QCOMPARE(s.top ? QString::number(*s.top) : QString(), top);
    QCOMPARE(s.showPreview, preview);
}

void TestSettings::closeWritesInOrderAndFormat()
{
    writeBytes(path(), "[kj]\r\nsun=\"1\"\r\nh1=\"a\"\r\ntop=\"15\"\r\n");
    QVERIFY(store::writeWindowSettings(path(), 4500, 9000, -1200, 30, false));
    // A key that already exists keeps its place, so top stays where it was and only its value
    // changes from 15 to 30. The missing keys follow at the end in the order width, height, left,
    // showTxt.
    COMPARE_BYTES(readBytes(path()), "[kj]\r\nsun=\"1\"\r\nh1=\"a\"\r\ntop=\"30\"\r\n"
                                     "width=\"4500\"\r\nheight=\"9000\"\r\nleft=\"-1200\"\r\nshowTxt=\"False\"\r\n");
    // Without a file the writer has to create both the section header and the keys, and top now
    // takes its regular place after left.
    QFile::remove(path());
    QVERIFY(store::writeWindowSettings(path(), 4000, 8000, 7500, 2250, true));
    COMPARE_BYTES(readBytes(path()), "[kj]\r\nwidth=\"4000\"\r\nheight=\"8000\"\r\nleft=\"7500\"\r\ntop=\"2250\"\r\n"
                                     "showTxt=\"True\"\r\n");
}

void TestSettings::formatSingle_data()
{
    // The f suffixes in the rows matter, because Qt Test rejects a value whose type differs from
    // its column's.
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("whole") << 4000.0f << "4000";
    QTest::newRow("negative") << -15.0f << "-15";
    QTest::newRow("fraction") << 1234.5f << "1234.5";
    // 0.1f widened to double is about 0.10000000149, so formatting with double precision would
    // show digits that a float doesn't carry.
    QTest::newRow("single precision") << 0.1f << "0.1";
    QTest::newRow("zero") << 0.0f << "0";
    // clang-format on
}

void TestSettings::formatSingle()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(store::formatSingle(value), text);
}

void TestSettings::dataDirChoice()
{
    const QString program = m_dir->filePath(QStringLiteral("program"));
    // Neither this folder nor its parent exists yet, so the isDir() check below proves that
    // resolveDataDir() created the whole path.
    const QString user = m_dir->filePath(QStringLiteral("user/velmora"));
    const QString given = m_dir->filePath(QStringLiteral("given"));
    QVERIFY(QDir().mkpath(program));
    // Nothing in the program's folder: the per-user folder, created.
    QCOMPARE(store::resolveDataDir(QString(), program, user), user);
    QVERIFY(QFileInfo(user).isDir());
    // A library carried over into the program's folder stays there.
    writeBytes(QDir(program).filePath(QStringLiteral("set.ini")), "[kj]\r\n");
    // The per-user folder exists by now from the first call, so this also shows that a set.ini
    // beside the program takes precedence over it.
    QCOMPARE(store::resolveDataDir(QString(), program, user), program);
    // --data-dir wins over both.
    QCOMPARE(store::resolveDataDir(given, program, user), given);
    QCOMPARE(store::libraryPath(given), given + QStringLiteral("/kj.ini"));
}

void TestSettings::desktopSettingsDefaults_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("hotkey");
    // Tells a hotkey stored as empty from one that was never stored; both give an empty hotkey
    // string.
    QTest::addColumn<bool>("hotkeyStored");
    QTest::addColumn<bool>("tray");

    // clang-format off
    QTest::newRow("no file") << QByteArray() << QString() << false << true;
    // Without a [Velmora] section the tray icon defaults to on and no hotkey counts as stored.
    QTest::newRow("no section") << QByteArray("[kj]\r\nsun=\"0\"\r\n") << QString() << false << true;
    QTest::newRow("both set") << QByteArray("[Velmora]\r\nhotkey=\"Ctrl+Shift+F9\"\r\ntrayIcon=\"0\"\r\n")
                              << "Ctrl+Shift+F9" << true << false;
    QTest::newRow("no hotkey, kept empty") << QByteArray("[Velmora]\r\nhotkey=\"\"\r\n") << QString() << true << true;
    QTest::newRow("the keys in section kj don't count")
        << QByteArray("[kj]\r\nhotkey=\"Ctrl+Q\"\r\ntrayIcon=\"0\"\r\n") << QString() << false << true;
    // clang-format on
}

void TestSettings::desktopSettingsDefaults()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, hotkey);
    QFETCH(bool, hotkeyStored);
    QFETCH(bool, tray);
    if (!file.isNull())
        writeBytes(path(), file);
    const store::DesktopSettings settings = store::readDesktopSettings(path());
    QCOMPARE(settings.hotkey, hotkey);
    QCOMPARE(settings.hotkeyStored, hotkeyStored);
    QCOMPARE(settings.trayIcon, tray);
}

void TestSettings::desktopSettingsKeepEveryOtherByte()
{
    // GBK names, a comment, a line without quotes and one without its CR:
    // none of them changes, twice over.
    const QByteArray before = "[kj]\r\nsun=\"2\"\r\nh1=\"\xb3\xa3\xd3\xc3\"\r\n; note\r\nh2=plain\nwidth=\"4000\"\r\n"
                              "[other]\r\nx=\"1\"\r\n";
    writeBytes(path(), before);
    QVERIFY(store::writeDesktopSettings(path(), QStringLiteral("Ctrl+Alt+V"), false));
    const QByteArray first = readBytes(path());
    // The old content must survive as an exact prefix; what follows it is then compared separately
    // as the newly added section.
    QVERIFY(first.startsWith(before));
    COMPARE_BYTES(first.mid(before.size()), "[Velmora]\r\nhotkey=\"Ctrl+Alt+V\"\r\ntrayIcon=\"0\"\r\n");
    QVERIFY(store::writeDesktopSettings(path(), QStringLiteral("Ctrl+F12"), true));
    // The second write must replace the two values in place. A second [Velmora] section or
    // repeated keys would make the file longer than this.
    COMPARE_BYTES(readBytes(path()), before + "[Velmora]\r\nhotkey=\"Ctrl+F12\"\r\ntrayIcon=\"1\"\r\n");
    const store::DesktopSettings settings = store::readDesktopSettings(path());
    QCOMPARE(settings.hotkey, QStringLiteral("Ctrl+F12"));
    QVERIFY(settings.trayIcon);
}

void TestSettings::sendSettings()
{
    // Defaults: no table stored (Velmora's own), no tab of the most used.
    QVERIFY(!store::readSendSettings(path()).pasteKeys.has_value());
    QVERIFY(!store::readSendSettings(path()).frequentTab);
    // The [Velmora] section exists already with a key of another group, so the write must extend
    // that section and leave hotkey alone.
    const QByteArray before = "[kj]\r\nsun=\"1\"\r\n[Velmora]\r\nhotkey=\"Ctrl+Alt+V\"\r\n";
    writeBytes(path(), before);
    // The value itself contains "=", ";" and ",", so reading it back intact requires splitting the
    // line at the first "=" only.
    QVERIFY(store::writeSendSettings(path(), QStringLiteral("xterm=Shift+Insert;WeChat=Ctrl+V,Enter"), true));
    COMPARE_BYTES(readBytes(path()),
                  before + "pasteKeys=\"xterm=Shift+Insert;WeChat=Ctrl+V,Enter\"\r\nfrequentTab=\"1\"\r\n");
    const store::SendSettings settings = store::readSendSettings(path());
    QCOMPARE(settings.pasteKeys, std::optional<QString>(QStringLiteral("xterm=Shift+Insert;WeChat=Ctrl+V,Enter")));
    QVERIFY(settings.frequentTab);
    // An empty table is a table: every program gets Ctrl+V.
    QVERIFY(store::writeSendSettings(path(), QString(), false));
    // Saving an empty string must read back as a present but empty optional. If it came back as
    // nullopt, the built-in table would apply again.
    QCOMPARE(store::readSendSettings(path()).pasteKeys, std::optional<QString>(QString()));
}

// None of these tests needs a window, so a QCoreApplication is enough and no display platform is
// loaded.
QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
