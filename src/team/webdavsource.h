// A team library in a WebDAV folder (Nextcloud, ownCloud, Apache mod_dav, a
// NAS), over Qt's asynchronous network access: reads are conditional GETs
// (If-None-Match), writes conditional PUTs (If-Match, or If-None-Match: *
// to create only). The user name and password go with every request as
// basic authentication, and only over https or to this machine
// (127.0.0.0/8, ::1, localhost): a request that would send them over plain
// http elsewhere fails with InsecureUrl and is never sent. An https
// server's certificate must be trusted by the system's CA store or the CA
// file set (team/tlstrust.h); one that isn't ends the connection before any
// request is sent (UntrustedCertificate). A team folder that does not exist
// is made with MKCOL, its missing parents first.
#pragma once

#include "team/boundedtransfer.h"
#include "team/teamsource.h"

#include <QSslConfiguration>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace team {

// Whether the password may be sent to url.
bool mayCarryPassword(const QUrl &url);

class WebDavSource : public TeamSource
{
    Q_OBJECT
public:
    // folderUrl names the folder that holds manifest.json (a user name in
    // it is taken as the user when user is empty; a password in it never).
    WebDavSource(const QUrl &folderUrl, const QString &user, const QString &password, QObject *parent = nullptr);
    ~WebDavSource() override;

    // How long a request may go without any byte moving (30 s unless set).
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    // How long a whole read may take: floorMs plus msPerMiB for each MiB of
    // the file (30 s and 1 s unless set), however its bytes trickle in.
    void setTransferDeadline(int floorMs, int msPerMiB)
    {
        m_deadline.floorMs = floorMs;
        m_deadline.msPerMiB = msPerMiB;
    }

    // Trusts the CA certificates of the file at path besides the system's;
    // when they can't be read, every request fails with BadCaFile.
    void setCaFile(const QString &path);

    void fetch(const QString &name, const QByteArray &ifNoneMatch, FetchDone done) override;
    void fetchToFile(const QString &name, const QString &path, qint64 maxBytes, FileFetchDone done) override;
    void store(const QString &name, const QByteArray &bytes, WriteRule rule, const QByteArray &tag,
               StoreDone done) override;
    void remove(const QString &name, StoreDone done) override;
    void makeFolder(const QString &name, bool mustBeNew, StoreDone done) override;
    void makeOwnFolder(StoreDone done) override;
    QString description() const override;

private:
    QNetworkRequest requestFor(const QString &name) const;
    // The request of every method, for the path on the source's server.
    QNetworkRequest requestAt(const QString &path) const;
    // Why a request can't be sent, if it can't.
    TeamError refusal() const;
    // Calls done with what reply brought once it has finished.
    void whenFinished(QNetworkReply *reply, const QString &name, std::function<void(QNetworkReply *, TeamError)> done);

    // Asks whether the folder name a refused MKCOL meant to create exists:
    // then done with preconditionFailed, else with refusal.
    void existsAfterRefusal(const QString &name, const TeamError &refusal, StoreDone done);
    // Makes the folder at path (ending in "/"), its missing parents first;
    // preconditionFailed when it was there.
    void makeFolderAt(const QString &path, StoreDone done);

    QUrl m_folder;
    QByteArray m_authorization; // the basic authentication header's value
    QNetworkAccessManager *m_network;
    int m_timeoutMs = 30000;
    TransferLimits m_deadline;              // its floor and time per MiB; the size bound is each read's
    std::optional<QSslConfiguration> m_tls; // with the CAs of the CA file; none: Qt's default
    TeamError m_setupError;                 // why no request can be sent (a CA file that can't be read)
};

} // namespace team
