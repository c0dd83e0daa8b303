#include "platform/wayland/portalkeysender.h"

#include "platform/wayland/portalrequest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace platform {

namespace {

const QString kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// The device types of SelectDevices and Start.
constexpr uint kKeyboard = 1;
// persist_mode: until the user revokes it.
constexpr uint kPersistUntilRevoked = 2;
// The first RemoteDesktop version that keeps permissions.
constexpr uint kPersistVersion = 2;

// evdev key codes (linux/input-event-codes.h).
constexpr int kKeyLeftCtrl = 29;
constexpr int kKeyV = 47;
constexpr int kKeyLeftShift = 42;
constexpr int kKeyInsert = 110;
constexpr int kKeyLeft = 105;
constexpr int kKeyEnter = 28;

QString noPortalText()
{
    return QStringLiteral("此桌面没有远程桌面门户（xdg-desktop-portal 的 RemoteDesktop），无法粘贴；复制仍可使用。");
}

QString refusedText()
{
    return QStringLiteral("粘贴所需的键盘权限被拒绝（远程桌面门户），无法粘贴；复制仍可使用。");
}

QString failedText()
{
    return QStringLiteral("远程桌面门户没能开始键盘会话，无法粘贴；复制仍可使用。");
}

// What the user is told when a portal request did not go through.
QString responseText(PortalResponse response)
{
    return response == PortalResponse::Cancelled ? refusedText() : failedText();
}

// A refusal holds for this run; a portal that failed may work later.
PortalKeySender::Retry retryAfter(PortalResponse response)
{
    return response == PortalResponse::Cancelled ? PortalKeySender::Retry::Never : PortalKeySender::Retry::Later;
}

} // namespace

int evdevKeyCode(Key key)
{
    switch (key) {
    case Key::LeftControl:
        return kKeyLeftCtrl;
    case Key::V:
        return kKeyV;
    case Key::LeftShift:
        return kKeyLeftShift;
    case Key::Insert:
        return kKeyInsert;
    case Key::Left:
        return kKeyLeft;
    case Key::Return:
        return kKeyEnter;
    }
    return 0;
}

PortalKeySender::PortalKeySender(RestoreTokenFile token) : m_tokenFile(std::move(token))
{
    if (!m_tokenFile.read().isEmpty())
        start();
}

PortalKeySender::~PortalKeySender()
{
    // Keys left down would stay down in the compositor.
    for (Key key : QList<Key>(m_held))
        send({key, false});
    closeSession();
}

void PortalKeySender::closeSession()
{
    if (m_session.isEmpty())
        return;
    QDBusConnection::sessionBus().disconnect(kPortalService, m_session, kSessionInterface, QStringLiteral("Closed"),
                                             this, SLOT(sessionClosed()));
    QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(kPortalService, m_session, kSessionInterface, QStringLiteral("Close")),
        QDBus::NoBlock);
    m_session.clear();
}

void PortalKeySender::keyDown(Key key)
{
    send({key, true});
}

void PortalKeySender::keyUp(Key key)
{
    send({key, false});
}

void PortalKeySender::send(const KeyEvent &event)
{
    switch (m_state) {
    case State::Unavailable:
        return;
    case State::Idle:
        start();
        [[fallthrough]];
    case State::Starting:
        m_waiting.append(event);
        return;
    case State::Ready:
        break;
    }
    if (event.down)
        m_held.append(event.key);
    else
        m_held.removeAll(event.key);
    QDBusMessage message = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kRemoteDesktop,
                                                          QStringLiteral("NotifyKeyboardKeycode"));
    message << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap() << evdevKeyCode(event.key)
            << uint(event.down ? 1 : 0);
    // Sent in order on the one connection; no reply is waited for.
    QDBusConnection::sessionBus().call(message, QDBus::NoBlock);
}

void PortalKeySender::start()
{
    m_state = State::Starting;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kRemoteDesktop << QStringLiteral("version");
    whenAnswered(QDBusConnection::sessionBus().asyncCall(get), this, [this](const QDBusPendingCall &call) {
        const QDBusPendingReply<QDBusVariant> reply = call;
        if (reply.isError())
            fail(noPortalText(), Retry::Later);
        else
            createSession(reply.value().variant().toUInt());
    });
}

void PortalKeySender::createSession(uint version)
{
    const QVariantMap options{{QStringLiteral("session_handle_token"), portalToken()}};
    PortalRequest::call(kRemoteDesktop, QStringLiteral("CreateSession"), {options},
                        [this, version](PortalResponse response, const QVariantMap &results) {
                            if (response != PortalResponse::Granted) {
                                fail(responseText(response), retryAfter(response));
                                return;
                            }
                            m_session = results.value(QStringLiteral("session_handle")).toString();
                            QDBusConnection::sessionBus().connect(kPortalService, m_session, kSessionInterface,
                                                                  QStringLiteral("Closed"), this,
                                                                  SLOT(sessionClosed()));
                            selectDevices(version);
                        });
}

void PortalKeySender::selectDevices(uint version)
{
    QVariantMap options{{QStringLiteral("types"), kKeyboard}};
    if (version >= kPersistVersion) {
        options.insert(QStringLiteral("persist_mode"), kPersistUntilRevoked);
        const QString token = m_tokenFile.read();
        if (!token.isEmpty())
            options.insert(QStringLiteral("restore_token"), token);
    }
    PortalRequest::call(kRemoteDesktop, QStringLiteral("SelectDevices"),
                        {QVariant::fromValue(QDBusObjectPath(m_session)), options},
                        [this](PortalResponse response, const QVariantMap &) {
                            if (response == PortalResponse::Granted)
                                startSession();
                            else
                                fail(responseText(response), retryAfter(response));
                        });
}

void PortalKeySender::startSession()
{
    // No parent window: Velmora's main window never takes the focus, and the
    // desktop centres its question on the screen.
    PortalRequest::call(kRemoteDesktop, QStringLiteral("Start"),
                        {QVariant::fromValue(QDBusObjectPath(m_session)), QString(), QVariantMap()},
                        [this](PortalResponse response, const QVariantMap &results) {
                            if (response == PortalResponse::Granted)
                                ready(results);
                            else
                                fail(responseText(response), retryAfter(response));
                        });
}

void PortalKeySender::ready(const QVariantMap &results)
{
    if (!(results.value(QStringLiteral("devices")).toUInt() & kKeyboard)) {
        fail(refusedText(), Retry::Never);
        return;
    }
    // Each restore hands out a new token and spends the old one.
    const QString token = results.value(QStringLiteral("restore_token")).toString();
    if (!token.isEmpty())
        m_tokenFile.write(token);
    m_state = State::Ready;
    const QList<KeyEvent> waiting = std::exchange(m_waiting, {});
    for (const KeyEvent &event : waiting)
        send(event);
}

void PortalKeySender::fail(const QString &reason, Retry retry)
{
    const bool keysWaited = !m_waiting.isEmpty();
    m_waiting.clear();
    closeSession();
    if (retry == Retry::Never) {
        // The user said no: no keys this run, and the kept permission is no
        // use the next time either.
        m_state = State::Unavailable;
        m_reason = reason;
        m_tokenFile.write(QString());
    } else {
        // No portal (yet: it may start after us at login), or it failed: the
        // next key asks again, and a kept token stays for that.
        m_state = State::Idle;
    }
    if (keysWaited || retry == Retry::Never)
        becameUnavailable(reason);
}

void PortalKeySender::sessionClosed()
{
    // The desktop ended the session (the user revoked it, the portal
    // restarted): the next key asks for a new one.
    m_session.clear();
    m_held.clear();
    if (m_state == State::Ready)
        m_state = State::Idle;
}

} // namespace platform
