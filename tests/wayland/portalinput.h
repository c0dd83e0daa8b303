// The test's own keyboard and mouse on the Wayland desktop: a RemoteDesktop
// portal session of its own that types key codes (evdev) into whatever has
// the focus and clicks where it is told, as a person would.
#pragma once

#include "platform/wayland/portalrequest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QPoint>
#include <QTest>

class PortalInput
{
public:
    // evdev key codes (linux/input-event-codes.h).
    enum Code { LeftCtrl = 29, LeftAlt = 56, V = 47, Q = 16, Z = 44, D = 32, Return = 28, Escape = 1 };

    // Starts the session; false when the portal refused.
    bool start()
    {
        bool done = false, ok = false;
        const auto step = [&](platform::PortalResponse response, const QVariantMap &results, auto next) {
            if (response != platform::PortalResponse::Granted) {
                done = true;
                return;
            }
            next(results);
        };
        platform::PortalRequest::call(
            kInterface, QStringLiteral("CreateSession"),
            {QVariantMap{{QStringLiteral("session_handle_token"), platform::portalToken()}}},
            [&](platform::PortalResponse r, const QVariantMap &results) {
                step(r, results, [&](const QVariantMap &created) {
                    m_session = created.value(QStringLiteral("session_handle")).toString();
                    platform::PortalRequest::call(
                        kInterface, QStringLiteral("SelectDevices"),
                        {QVariant::fromValue(QDBusObjectPath(m_session)),
                         QVariantMap{{QStringLiteral("types"), kKeyboardAndPointer}}},
                        [&](platform::PortalResponse r2, const QVariantMap &selected) {
                            step(r2, selected, [&](const QVariantMap &) {
                                platform::PortalRequest::call(
                                    kInterface, QStringLiteral("Start"),
                                    {QVariant::fromValue(QDBusObjectPath(m_session)), QString(), QVariantMap()},
                                    [&](platform::PortalResponse r3, const QVariantMap &) {
                                        ok = r3 == platform::PortalResponse::Granted;
                                        done = true;
                                    });
                            });
                        });
                });
            });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(done, 20000); }();
        return ok;
    }
    // Presses the keys in order, then releases them in reverse order.
    void press(std::initializer_list<int> codes)
    {
        for (int code : codes)
            send(code, true);
        for (auto it = std::rbegin(codes); it != std::rend(codes); ++it)
            send(*it, false);
    }

    // Moves the pointer to `at` on the screen: into the top left corner
    // first, where KWin stops it (Plasma 5.27 takes no absolute places
    // without a screen cast stream), then by `at`.
    void moveTo(const QPoint &at)
    {
        moveBy(QPoint(-5000, -5000));
        moveBy(at);
    }
    // Moves the pointer one pixel and back, where it is.
    void nudge()
    {
        moveBy(QPoint(1, 0));
        moveBy(QPoint(-1, 0));
    }
    // Moves the pointer to `at` and clicks the left button `times` times.
    void click(const QPoint &at, int times = 1)
    {
        moveTo(at);
        for (int i = 0; i < times; ++i) {
            for (uint state : {1u, 0u}) {
                QDBusMessage button = QDBusMessage::createMethodCall(platform::kPortalService, platform::kPortalPath,
                                                                     kInterface, QStringLiteral("NotifyPointerButton"));
                button << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap() << kLeftButton << state;
                QDBusConnection::sessionBus().call(button);
            }
        }
    }

private:
    static constexpr uint kKeyboardAndPointer = 1 | 2;

    void moveBy(const QPoint &step)
    {
        QDBusMessage move = QDBusMessage::createMethodCall(platform::kPortalService, platform::kPortalPath, kInterface,
                                                           QStringLiteral("NotifyPointerMotion"));
        move << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap() << double(step.x())
             << double(step.y());
        QDBusConnection::sessionBus().call(move);
    }
    static constexpr int kLeftButton = 0x110; // BTN_LEFT

    void send(int code, bool down)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(platform::kPortalService, platform::kPortalPath,
                                                              kInterface, QStringLiteral("NotifyKeyboardKeycode"));
        message << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap() << code << uint(down ? 1 : 0);
        QDBusConnection::sessionBus().call(message);
    }

    const QString kInterface = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
    QString m_session;
};
