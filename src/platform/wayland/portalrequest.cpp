/*
 * Turns a portal method call into one callback, whichever way the call ends. call() creates a heap
 * object, subscribes it to the Response signal at a predicted path and only then sends the
 * message. The reply to that message can correct the path or report an error, while the signal
 * brings the answer. Both ways lead to finish(), which unsubscribes, schedules the deletion and
 * runs the callback.
 */
#include "platform/wayland/portalrequest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace platform {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

namespace {

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The path the portal gives a request of ours with that token: the
// Response signal may come before the call's own reply names it.
QString expectedRequestPath(const QString &token)
{
    // For a unique bus name ":1.42" and the token "velmora3" the path ends in "1_42/velmora3": the
    // colon is cut off and each dot becomes an underscore.
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

} // namespace

void whenAnswered(const QDBusPendingCall &call, QObject *context,
                  std::function<void(const QDBusPendingCall &reply)> done)
{
    auto *watcher = new QDBusPendingCallWatcher(call, context);
    // The watcher is a child of `context`, so `done` doesn't run once `context` is gone. It is
    // deleted later, not here, because `done` still reads it and may be running inside its signal.
    const auto finish = [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(*watcher);
    };
    if (watcher->isFinished())
        QMetaObject::invokeMethod(watcher, finish, Qt::QueuedConnection);
    else
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, finish);
}

QString portalToken()
{
    static int counter = 0;
    return QStringLiteral("velmora%1").arg(++counter);
}

PortalRequest::PortalRequest(Done done) : m_done(std::move(done)) {}

void PortalRequest::call(const QString &interface, const QString &method, QVariantList arguments, Done done)
{
    auto *request = new PortalRequest(std::move(done));
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Here `done` runs before call() returns, unlike in the other cases, so a caller must have its
    // own state in order before calling.
    if (!bus.isConnected() || arguments.isEmpty()) {
        request->finish(PortalResponse::Failed, {});
        return;
    }
    const QString token = portalToken();
    QVariantMap options = arguments.last().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.last() = options;
    request->m_path = expectedRequestPath(token);
    bus.connect(kPortalService, request->m_path, kRequestInterface, QStringLiteral("Response"), request,
                SLOT(response(uint, QVariantMap)));

    QDBusMessage message = QDBusMessage::createMethodCall(kPortalService, kPortalPath, interface, method);
    message.setArguments(arguments);
    whenAnswered(bus.asyncCall(message), request, [request](const QDBusPendingCall &call) {
        const QDBusPendingReply<QDBusObjectPath> reply = call;
        if (reply.isError()) {
            request->finish(PortalResponse::Failed, {});
            return;
        }
        // Older portals ignore handle_token and name the request otherwise.
        const QString path = reply.value().path();
        if (path != request->m_path) {
            QDBusConnection::sessionBus().disconnect(kPortalService, request->m_path, kRequestInterface,
                                                     QStringLiteral("Response"), request,
                                                     SLOT(response(uint, QVariantMap)));
            request->m_path = path;
            QDBusConnection::sessionBus().connect(kPortalService, path, kRequestInterface, QStringLiteral("Response"),
                                                  request, SLOT(response(uint, QVariantMap)));
        }
    });
}

void PortalRequest::response(uint code, const QVariantMap &results)
{
    // A code other than 0 and 1 counts as failed, so an unknown one can't pass for a permission.
    finish(code == 0   ? PortalResponse::Granted
           : code == 1 ? PortalResponse::Cancelled
                       : PortalResponse::Failed,
           results);
}

void PortalRequest::finish(PortalResponse response, const QVariantMap &results)
{
    // An empty m_done marks a request that has finished: an error reply arriving after the
    // Response, but before the deletion, stops here.
    if (!m_done)
        return;
    QDBusConnection::sessionBus().disconnect(kPortalService, m_path, kRequestInterface, QStringLiteral("Response"),
                                             this, SLOT(response(uint, QVariantMap)));
    // Taken out and cleared before it runs, so that coming back here from inside the callback does
    // nothing. A moved-from std::function has an unspecified value, hence the explicit nullptr.
    const Done done = std::move(m_done);
    m_done = nullptr;
    deleteLater();
    done(response, results);
}

} // namespace platform
