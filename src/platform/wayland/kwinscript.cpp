/*
 * Builds the JavaScript sources that KWin runs and hands them over on the session bus. A source is
 * the shared prelude followed by its own part; run writes it to a file in the object's temporary
 * folder, then has KWin unload, load and start it, in that order. None of these calls waits for a
 * reply, so an error in KWin is not reported back.
 */
#include "platform/wayland/kwinscript.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>

namespace platform {

namespace {

const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kScriptingPath = QStringLiteral("/Scripting");
const QString kScripting = QStringLiteral("org.kde.kwin.Scripting");

// What the scripts share: the windows and activation under the names of
// KWin 5 (clientList, activeClient) and of KWin 6 (windowList, activeWindow).
const char *const kScriptPrelude = R"(
const windows = workspace.windowList ? workspace.windowList() : workspace.clientList();
function activate(window) {
    if ("activeWindow" in workspace)
        workspace.activeWindow = window;
    else
        workspace.activeClient = window;
}
function ours(window) {
    return String(window.resourceClass) === "velmora";
}
)";

// Turns the text into a JavaScript string literal: a"b becomes "a\"b". Backslashes are doubled
// first; in the other order the one put before a quote would be doubled too, and the quote would
// end the literal.
QString quoted(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

// Each of our windows is tried at once and again at every caption change, so the title may be set
// before or after the script starts. The window list is taken once, at the script's start.
QString activateOwnWindowScript(const QString &title)
{
    return QString::fromLatin1(kScriptPrelude) + QStringLiteral(R"(
const title = %1;
for (const window of windows) {
    if (!ours(window))
        continue;
    const now = function () {
        if (window.caption !== title)
            return;
        // KWin matches its rules to a new title from its event loop, after
        // this: the answer to a D-Bus call comes later still.
        callDBus("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId", function () {
            if (window.caption === title)
                activate(window);
        });
    };
    now();
    window.captionChanged.connect(now);
}
)")
                                                     .arg(quoted(title));
}

// Stacking orders 3, 7 and 5 give the window with 7; with no window left after the filter, nothing
// is activated.
QString activateWindowBelowScript()
{
    return QString::fromLatin1(kScriptPrelude) + QStringLiteral(R"(
let below = null;
for (const window of windows) {
    if (ours(window) || !window.normalWindow || window.minimized)
        continue;
    if (!below || window.stackingOrder > below.stackingOrder)
        below = window;
}
if (below)
    activate(below);
)");
}

void KWinScripts::run(const QString &name, const QString &source)
{
    stop(name);
    if (!m_folder.isValid())
        return;
    const QString path = m_folder.filePath(name + QStringLiteral(".js"));
    QFile file(path);
    // Truncating keeps the tail of a longer, older source of this name out of the file. On failure
    // the old script has already been stopped.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(source.toUtf8()) < 0)
        return;
    // Closing flushes the source to the file before KWin is told its path.
    file.close();
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage load = QDBusMessage::createMethodCall(kKWin, kScriptingPath, kScripting, QStringLiteral("loadScript"));
    load << path << name;
    bus.call(load, QDBus::NoBlock);
    // Runs the scripts loaded and not yet running.
    bus.call(QDBusMessage::createMethodCall(kKWin, kScriptingPath, kScripting, QStringLiteral("start")),
             QDBus::NoBlock);
}

void KWinScripts::stop(const QString &name)
{
    QDBusMessage unload =
        QDBusMessage::createMethodCall(kKWin, kScriptingPath, kScripting, QStringLiteral("unloadScript"));
    unload << name;
    QDBusConnection::sessionBus().call(unload, QDBus::NoBlock);
}

} // namespace platform
