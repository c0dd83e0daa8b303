// A misbehaving HTTP server on 127.0.0.1 for the tests of bounded
// downloads: each path gets the answer the test scripts for it (a body
// given whole, a body that trickles in a byte at a time and never ends,
// bytes without end and without a declared length, a redirect); any other
// path gets 404. One request per connection, which the server then closes.
#pragma once

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <map>

class ScriptedServer : public QObject
{
public:
    enum class Kind {
        Whole,    // 200 with the body and its length
        Trickle,  // 200 declaring a large length, then a byte every few ms, for good
        Endless,  // 200 with no length, then bytes as fast as they go, for good
        Redirect, // 302 to the body as its Location
    };
    struct Answer {
        Kind kind = Kind::Whole;
        QByteArray body;
    };

    ScriptedServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection()) {
                client->setParent(this);
                connect(client, &QTcpSocket::readyRead, this, [this, client] { onRequest(client); });
                connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/team/").arg(m_server.serverPort())); }
    // What the file name (as in the team folder) is answered with.
    void answer(const QString &name, const Answer &answer) { m_answers[QStringLiteral("/team/") + name] = answer; }

private:
    void onRequest(QTcpSocket *client)
    {
        m_pending[client] += client->readAll();
        const QByteArray &request = m_pending[client];
        if (!request.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
        m_pending.erase(client);
        const auto it = m_answers.find(QString::fromUtf8(line.value(1)));
        if (it == m_answers.end()) {
            client->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            client->disconnectFromHost();
            return;
        }
        const Answer &answer = it->second;
        switch (answer.kind) {
        case Kind::Whole:
            client->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
                          "\r\nConnection: close\r\n\r\n" + answer.body);
            client->disconnectFromHost();
            break;
        case Kind::Redirect:
            client->write("HTTP/1.1 302 Found\r\nLocation: " + answer.body +
                          "\r\nContent-Type: text/html\r\nContent-Length: 19\r\nConnection: close\r\n\r\n"
                          "<html>moved</html>\n");
            client->disconnectFromHost();
            break;
        case Kind::Trickle:
            client->write("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\nConnection: close\r\n\r\n");
            keepSending(client, 50, 1);
            break;
        case Kind::Endless:
            client->write("HTTP/1.0 200 OK\r\nConnection: close\r\n\r\n");
            keepSending(client, 0, 64 * 1024);
            break;
        }
    }

    // Sends `bytes` bytes every `intervalMs` (as soon as the last ones left,
    // for 0) until the client goes.
    void keepSending(QTcpSocket *client, int intervalMs, int bytes)
    {
        auto *timer = new QTimer(client);
        timer->setInterval(intervalMs);
        QPointer<QTcpSocket> guarded(client);
        connect(timer, &QTimer::timeout, client, [guarded, bytes] {
            if (guarded && guarded->state() == QAbstractSocket::ConnectedState && guarded->bytesToWrite() < bytes)
                guarded->write(QByteArray(bytes, 'x'));
        });
        timer->start();
    }

    QTcpServer m_server;
    std::map<QString, Answer> m_answers;
    std::map<QTcpSocket *, QByteArray> m_pending;
};
