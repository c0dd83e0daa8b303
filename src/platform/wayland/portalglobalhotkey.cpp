/*
 * Binds one global shortcut through a chain of asynchronous portal calls: a version query,
 * CreateSession, ListShortcuts and, when ours is not listed, BindShortcuts. grab starts the chain
 * and returns at once; a later failure goes out through grabSettled. Each step carries the
 * generation it was started with, and its answer is dropped once another grab or release has
 * raised the counter. With a session stored, an Activated signal that matches it and the
 * shortcut's id leads to pressed.
 */
#include "platform/wayland/portalglobalhotkey.h"

#include "platform/wayland/portalrequest.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

// One shortcut as the portal describes it: (sa{sv}).
struct PortalShortcut {
    QString id;
    // Going out, these hold description and preferred_trigger; coming back, trigger_description is
    // the one read here.
    QVariantMap properties;
};
using PortalShortcuts = QList<PortalShortcut>;

// The order of the fields makes the D-Bus signature, so id must come before properties, here and
// in the reading operator.
QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

// The macro specialises a Qt template, so it has to stand outside the namespaces.
Q_DECLARE_METATYPE(PortalShortcut)

namespace platform {

namespace {

const QString kGlobalShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
// The session's token, the same at every start: KDE keeps the shortcuts of
// a session under a name made from it.
const QString kSessionToken = QStringLiteral("velmorahotkey");

// A list nested in a variant map arrives from QtDBus as a QDBusArgument still to be read. A
// missing entry can't be converted and gives an empty list, which settleFrom treats as ours not
// being listed.
PortalShortcuts shortcutsFrom(const QVariant &value)
{
    PortalShortcuts shortcuts;
    if (value.canConvert<QDBusArgument>())
        value.value<QDBusArgument>() >> shortcuts;
    return shortcuts;
}

// Doesn't wait for the answer. An empty path means that no session was created, and nothing is
// sent.
void closeSession(const QString &session)
{
    if (!session.isEmpty())
        QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(kPortalService, session, kSessionInterface, QStringLiteral("Close")),
            QDBus::NoBlock);
}

} // namespace

// For Ctrl+Alt+V, the key lies 21 after Key_A, which gives "v", and the modifiers put "CTRL+ALT+"
// before it. The modifiers are added in a fixed order, so the same combination gives the same text
// and, in grab, the same shortcut id.
QString xdgShortcutTrigger(QKeyCombination keys)
{
    const int key = keys.key();
    QString name;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        name = QChar(u'a' + (key - Qt::Key_A));
    else if (key >= Qt::Key_0 && key <= Qt::Key_9)
        name = QChar(u'0' + (key - Qt::Key_0));
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        name = QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    else if (key == Qt::Key_Space)
        name = QStringLiteral("space");
    else
        return QString();
    QString trigger;
    const Qt::KeyboardModifiers modifiers = keys.keyboardModifiers();
    if (modifiers & Qt::ControlModifier)
        trigger += QStringLiteral("CTRL+");
    if (modifiers & Qt::AltModifier)
        trigger += QStringLiteral("ALT+");
    if (modifiers & Qt::ShiftModifier)
        trigger += QStringLiteral("SHIFT+");
    if (modifiers & Qt::MetaModifier)
        trigger += QStringLiteral("LOGO+");
    return trigger + name;
}

PortalGlobalHotkey::PortalGlobalHotkey()
{
    // QtDBus can marshal the list inside a variant only once both the element and the list type
    // are registered, so this comes before any grab.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcuts>();
    // Taken whole: a slot that names the arguments' types must match their
    // signature exactly, and QtDBus refuses the connection otherwise.
    QDBusConnection::sessionBus().connect(kPortalService, kPortalPath, kGlobalShortcuts, QStringLiteral("Activated"),
                                          this, SLOT(activated(QDBusMessage)));
}

PortalGlobalHotkey::~PortalGlobalHotkey()
{
    release();
}

bool PortalGlobalHotkey::canGrab(QKeyCombination keys) const
{
    return isAllowedHotkey(keys) && !xdgShortcutTrigger(keys).isEmpty();
}

HotkeyGrab PortalGlobalHotkey::grab(QKeyCombination keys)
{
    // The former grab ends even when the new key turns out to be unsupported.
    release();
    const QString trigger = xdgShortcutTrigger(keys);
    if (trigger.isEmpty())
        return HotkeyGrab::Unsupported;
    m_trigger = trigger;
    // A new id for a new key: KDE keeps the key bound to an id it knows.
    m_shortcutId = QStringLiteral("show-hide-") + trigger;
    // release has raised the counter already; this second step gives the chain its own number.
    // From 4, release makes 5 and this 6, so answers that carry 4 no longer match.
    const uint generation = ++m_generation;
    // The version itself isn't used: an error answer shows that the interface can't be reached,
    // and the chain ends there.
    QDBusMessage get = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kGlobalShortcuts << QStringLiteral("version");
    whenAnswered(QDBusConnection::sessionBus().asyncCall(get), this, [this, generation](const QDBusPendingCall &call) {
        if (generation != m_generation)
            return;
        if (QDBusPendingReply<QDBusVariant>(call).isError())
            grabSettled(HotkeyGrab::Unsupported);
        else
            createSession(generation);
    });
    return HotkeyGrab::Grabbed;
}

// Raising the counter also covers a CreateSession still under way, whose session can't be closed
// here because its path isn't known yet: its answer finds the number changed and closes it.
// Calling this again without a session sends nothing.
void PortalGlobalHotkey::release()
{
    ++m_generation;
    closeSession(m_session);
    m_session.clear();
    m_trigger.clear();
}

void PortalGlobalHotkey::createSession(uint generation)
{
    const PortalShortcuts shortcuts{{m_shortcutId,
                                     {{QStringLiteral("description"), QStringLiteral("显示或隐藏 Velmora 窗口")},
                                      {QStringLiteral("preferred_trigger"), m_trigger}}}};
    // KDE's portal binds the shortcuts named at CreateSession without asking;
    // others take them only through BindShortcuts.
    const QVariantMap options{{QStringLiteral("session_handle_token"), kSessionToken},
                              {QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts)}};
    PortalRequest::call(kGlobalShortcuts, QStringLiteral("CreateSession"), {options},
                        [this, generation](PortalResponse response, const QVariantMap &results) {
                            const QString session = results.value(QStringLiteral("session_handle")).toString();
                            // Checked before the response, since a session created for an outdated
                            // grab is stored nowhere and this is the one place that can close it.
                            if (generation != m_generation) {
                                closeSession(session);
                                return;
                            }
                            // A grant without a handle counts as a failure, as the next calls need
                            // the session's path.
                            if (response != PortalResponse::Granted || session.isEmpty()) {
                                grabSettled(HotkeyGrab::Unsupported);
                                return;
                            }
                            // Stored before the next step, which sends it; from here on activated
                            // accepts presses, even while the shortcuts are still being listed.
                            m_session = session;
                            listShortcuts(generation);
                        });
}

// Finds out whether CreateSession has bound the shortcut already. A failure here isn't final: it
// leads to bindShortcuts, just as a list without our id does.
void PortalGlobalHotkey::listShortcuts(uint generation)
{
    PortalRequest::call(kGlobalShortcuts, QStringLiteral("ListShortcuts"),
                        {QVariant::fromValue(QDBusObjectPath(m_session)), QVariantMap()},
                        [this, generation](PortalResponse response, const QVariantMap &results) {
                            if (generation != m_generation)
                                return;
                            if (response != PortalResponse::Granted || !settleFrom(results))
                                bindShortcuts(generation);
                        });
}

// The last step of the chain, with nothing to fall back on: a refusal, or an answer that still
// lacks our id, settles as Unsupported.
void PortalGlobalHotkey::bindShortcuts(uint generation)
{
    const PortalShortcuts shortcuts{{m_shortcutId,
                                     {{QStringLiteral("description"), QStringLiteral("显示或隐藏 Velmora 窗口")},
                                      {QStringLiteral("preferred_trigger"), m_trigger}}}};
    PortalRequest::call(
        kGlobalShortcuts, QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts), QString(), QVariantMap()},
        [this, generation](PortalResponse response, const QVariantMap &results) {
            if (generation != m_generation)
                return;
            if (response != PortalResponse::Granted || !settleFrom(results))
                grabSettled(HotkeyGrab::Unsupported);
        });
}

// True means that the outcome is known, not that the key was obtained: an entry with a trigger
// description returns true silently, and one without reports Taken and returns true as well, so
// that listShortcuts doesn't go on to bind.
bool PortalGlobalHotkey::settleFrom(const QVariantMap &results)
{
    for (const PortalShortcut &shortcut : shortcutsFrom(results.value(QStringLiteral("shortcuts")))) {
        // The session's token is the same for every key, so entries with ids made from other keys
        // are passed over.
        if (shortcut.id != m_shortcutId)
            continue;
        // Bound, but to no key: the desktop gave ours to another program.
        if (shortcut.properties.value(QStringLiteral("trigger_description")).toString().isEmpty())
            grabSettled(HotkeyGrab::Taken);
        return true;
    }
    return false;
}

// The connection made in the constructor isn't tied to a session, so both the session and the id
// are compared here.
void PortalGlobalHotkey::activated(const QDBusMessage &signal)
{
    // Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options)
    const QVariantList arguments = signal.arguments();
    // The shortcut's id outlives release, so the empty session is what stops presses after it. The
    // size check guards the two arguments read below.
    if (arguments.size() < 2 || m_session.isEmpty())
        return;
    if (arguments[0].value<QDBusObjectPath>().path() == m_session && arguments[1].toString() == m_shortcutId)
        pressed();
}

} // namespace platform
