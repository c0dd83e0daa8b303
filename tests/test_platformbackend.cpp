// Which backend runs where, and the null backend that tests rely on.
#include "platform/null/nullplatform.h"
#include "platform/platform.h"

#include <QTest>
#include <QWidget>

using platform::Backend;

// Checks the choice of backend from a Qt platform name and an override, then follows calls through
// the null backend to its recording. The choice is a pure function driven by a table, so names of
// other systems can be tried on one machine. The second test builds real services through the
// factory and reads back what they logged. Declaring the enum as a metatype lets the table store
// it in a column.
Q_DECLARE_METATYPE(platform::Backend)

class TestPlatformBackend : public QObject
{
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
    void offscreenGetsRecordingNullBackend();
};

void TestPlatformBackend::choose_data()
{
    QTest::addColumn<QString>("qpaName");
    QTest::addColumn<QString>("override");
    QTest::addColumn<Backend>("backend");

#if defined(Q_OS_WIN)
    // The rows below compare against this constant, so the unknown-override row expects Windows
    // here even though its name is "xcb".
    const Backend native = Backend::Windows;
    QTest::newRow("windows") << "windows"
                             << "" << native;
#else
    const Backend native = Backend::X11;
    QTest::newRow("xcb") << "xcb"
                         << "" << native;
    QTest::newRow("wayland") << "wayland"
                             << "" << Backend::Wayland;
    // An exact comparison with "wayland" would miss this name.
    QTest::newRow("wayland with a shell integration named") << "wayland-egl"
                                                            << "" << Backend::Wayland;
#endif
    QTest::newRow("offscreen") << "offscreen"
                               << "" << Backend::Null;
    QTest::newRow("minimal") << "minimal"
                             << "" << Backend::Null;
    // The override beats a name that alone would give X11.
    QTest::newRow("forced null") << "xcb"
                                 << "null" << Backend::Null;
    QTest::newRow("forced null, any case") << "windows"
                                           << "NULL" << Backend::Null;
    QTest::newRow("unknown override ignored") << "xcb"
                                              << "other" << native;
}

void TestPlatformBackend::choose()
{
    QFETCH(QString, qpaName);
    QFETCH(QString, override);
    QFETCH(Backend, backend);
    QCOMPARE(platform::chooseBackend(qpaName, override), backend);
}

// Needs a run whose platform name maps to the null backend, otherwise the first comparison fails.
void TestPlatformBackend::offscreenGetsRecordingNullBackend()
{
    platform::Platform services = platform::createPlatform();
    QCOMPARE(services.backend, Backend::Null);
    QVERIFY(services.window && services.keys && services.shell && services.recording);

    QWidget window;
    window.setObjectName(QStringLiteral("main"));
    services.window->makeTopmostNoActivate(&window);
    services.window->rememberActiveWindow();
    services.keys->keyDown(platform::Key::V);
    services.window->restoreActiveWindow();

    QCOMPARE(services.recording->windowCalls(),
             (QStringList{QStringLiteral("topmost no-activate: main"), QStringLiteral("remember active window"),
                          QStringLiteral("restore active window")}));
    QCOMPARE(services.recording->keyEvents(), QStringList{QStringLiteral("V down")});
    // Three window calls plus one key event share this list.
    QCOMPARE(services.recording->entries().size(), 4);
}

QTEST_MAIN(TestPlatformBackend)
#include "test_platformbackend.moc"
