// Drives a real X server from a test: xdotool for the mouse and keyboard,
// xprop for the window manager's view, while the test's own event loop
// keeps running.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace xdriver {

// How long a wait on a condition may take: the X server, the window manager
// and the programs are slow on a loaded machine (a build beside the tests),
// and a wait ends as soon as its condition holds.
constexpr int kWaitMs = 30000;

// Waits until the window manager has handled everything asked of it before
// the call (maps, clicks it took, focus changes, restacking): it is asked
// for a window's frame extents, which it answers in turn. A check that
// something did not happen (the focus did not move) comes after it. False
// when it did not answer within timeoutMs.
bool settle(int timeoutMs = kWaitMs);

// Binds every character of text that the keyboard map lacks to a spare key
// of its own, for good, so that typing it with xdotool reaches the program
// as that character (xdotool's own binding lasts one keystroke, and a
// program that reads the map later sees nothing).
void bindKeysFor(const QString &text);

// Runs a program to its end while this process keeps handling its events;
// returns its output, trimmed.
inline QString run(const QString &program, const QStringList &args, int timeoutMs = kWaitMs)
{
    QProcess p;
    p.start(program, args);
    QElapsedTimer t;
    t.start();
    while (!p.waitForFinished(10) && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// xdotool with the given arguments.
inline QString xdo(const QStringList &args)
{
    return run(QStringLiteral("xdotool"), args);
}

// The window that has the keyboard focus, as the window manager reports it.
inline quint64 activeWindow()
{
    return xdo({QStringLiteral("getactivewindow")}).toULongLong();
}

// The first visible window with that title, waiting for it to appear.
inline quint64 findWindow(const QString &title)
{
    return xdo({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--name"), title})
        .section(QLatin1Char('\n'), 0, 0)
        .toULongLong();
}

// Gives window `id` the focus and waits until the window manager reports
// it active. A window that has just been mapped may not be managed yet, and
// a request made before then is lost, so the request is repeated until it
// takes or `timeoutMs` has passed; returns whether it took.
inline bool activate(quint64 id, int timeoutMs = kWaitMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        xdo({QStringLiteral("windowactivate"), QString::number(id)});
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 1000) {
            if (activeWindow() == id)
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    }
    return false;
}

// Managed windows from bottom to top.
inline QList<quint64> stackingOrder()
{
    const QString out =
        run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<quint64> ids;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(out); it.hasNext();)
        ids << it.next().captured().toULongLong(nullptr, 16);
    return ids;
}

// Where the pointer is on the screen.
inline QPoint pointer()
{
    static const QRegularExpression place(QStringLiteral("x:(-?\\d+) y:(-?\\d+)"));
    const QRegularExpressionMatch m = place.match(xdo({QStringLiteral("getmouselocation")}));
    return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint(-1, -1);
}

// Moves the pointer to a point on the screen and clicks `button` (1 left,
// 3 right) `times` times.
inline void click(const QPoint &global, int button = 1, int times = 1)
{
    // "mousemove --sync" waits for the pointer to move, which it never does
    // when it is there already.
    if (pointer() != global)
        xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
             QString::number(global.y())});
    QStringList args{QStringLiteral("click")};
    if (times > 1)
        args << QStringLiteral("--repeat") << QString::number(times) << QStringLiteral("--delay")
             << QStringLiteral("80");
    args << QString::number(button);
    xdo(args);
}

} // namespace xdriver

// QTRY_VERIFY and QTRY_COMPARE with the wait above instead of Qt's 5 s.
#define WAIT_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, xdriver::kWaitMs)
#define WAIT_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, xdriver::kWaitMs)
