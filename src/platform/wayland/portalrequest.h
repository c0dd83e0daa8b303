// A call to an xdg-desktop-portal method that answers through a Request
// object: the call returns the request's path at once, the answer comes
// later as the request's Response signal (0 granted, 1 cancelled by the
// user, 2 failed) with its results.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class QDBusMessage;
class QDBusPendingCall;

namespace platform {

// The portal's bus name and object path.
extern const QString kPortalService;
extern const QString kPortalPath;

// How a portal request ended.
enum class PortalResponse {
    Granted,   // 0: the results hold the answer
    Cancelled, // 1: the user said no
    Failed,    // 2, or the call itself failed (no such portal, no bus)
};

class PortalRequest : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(PortalResponse, const QVariantMap &results)>;

    // Calls `method` of `interface` with `arguments`, whose last one must be
    // the options map; a handle_token is added to it. `done` runs once with
    // the answer, then the request deletes itself.
    static void call(const QString &interface, const QString &method, QVariantList arguments, Done done);

private slots:
    void response(uint code, const QVariantMap &results);

private:
    explicit PortalRequest(Done done);
    void finish(PortalResponse response, const QVariantMap &results);

    Done m_done;
    QString m_path; // the Request object the Response signal comes from
};

// Runs `done` with the call's reply once it came, in `context`'s thread,
// always from the event loop: also for a call that failed at once (no bus),
// for which Qt's watcher never signals.
void whenAnswered(const QDBusPendingCall &call, QObject *context,
                  std::function<void(const QDBusPendingCall &reply)> done);

// A fresh token for a portal handle (a request or a session): "velmora" and
// a number this program has not used yet.
QString portalToken();

} // namespace platform
