// A server that accepts connections and never answers, for the tests of
// timeouts: a TCP relay on 127.0.0.1 in front of the test's Apache. While
// it forwards, bytes pass both ways unchanged. A connection that falls
// silent passes nothing more either way and stays open, so its client
// waits for an answer that never comes; the request that silenced it never
// reaches Apache.
#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <vector>

class SilentRelay : public QObject
{
public:
    // Which connections a silencing request silences.
    enum class Reach {
        ItsConnection, // only the one that carries it: the server misses one request
        Everything,    // every connection from then on: the server hangs
    };

    explicit SilentRelay(quint16 targetPort) : m_target(targetPort)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] { onConnection(); });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort())); }

    // Silences every open connection and every new one (true), or forwards
    // new connections again and closes the silent ones, as a server does
    // when it is restarted (false).
    void setSilent(bool silent)
    {
        m_silent = silent;
        m_requestLine.clear();
        for (QTcpSocket *client : std::vector<QTcpSocket *>(m_clients)) {
            if (silent)
                client->setProperty(kSilentProperty, true);
            else if (isSilent(client))
                client->abort();
        }
    }

    // The request whose request line starts with requestLine ("PUT /kj.ini")
    // is never answered, and reach says what else falls silent with it.
    void silenceRequest(const QByteArray &requestLine, Reach reach)
    {
        m_requestLine = requestLine;
        m_reach = reach;
    }

    // How many requests were silenced by silenceRequest().
    int silencedRequests() const { return m_silenced; }

private:
    static constexpr const char *kSilentProperty = "silent";

    static bool isSilent(QTcpSocket *client) { return client->property(kSilentProperty).toBool(); }

    void onConnection()
    {
        while (QTcpSocket *client = m_server.nextPendingConnection()) {
            client->setParent(this);
            m_clients.push_back(client);
            connect(client, &QTcpSocket::disconnected, this, [this, client] {
                m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
                client->deleteLater();
            });
            if (m_silent) {
                client->setProperty(kSilentProperty, true);
                continue;
            }
            auto *upstream = new QTcpSocket(client);
            upstream->connectToHost(QHostAddress::LocalHost, m_target);
            connect(client, &QTcpSocket::readyRead, this, [this, client, upstream] { forward(client, upstream); });
            connect(upstream, &QTcpSocket::readyRead, this, [client, upstream] {
                const QByteArray answer = upstream->readAll();
                if (!isSilent(client))
                    client->write(answer);
            });
            connect(upstream, &QTcpSocket::disconnected, this, [client] {
                if (!isSilent(client))
                    client->disconnectFromHost();
            });
        }
    }

    void forward(QTcpSocket *client, QTcpSocket *upstream)
    {
        const QByteArray bytes = client->readAll();
        if (isSilent(client))
            return;
        const qsizetype at = m_requestLine.isEmpty() ? -1 : bytes.indexOf(m_requestLine);
        if (at < 0) {
            upstream->write(bytes);
            return;
        }
        upstream->write(bytes.left(at));
        ++m_silenced;
        if (m_reach == Reach::Everything)
            setSilent(true);
        else
            client->setProperty(kSilentProperty, true);
        m_requestLine.clear();
    }

    QTcpServer m_server;
    quint16 m_target;
    bool m_silent = false;
    QByteArray m_requestLine;
    Reach m_reach = Reach::ItsConnection;
    int m_silenced = 0;
    std::vector<QTcpSocket *> m_clients; // open connections
};
