/*
 * Carries out the team source's operations as HTTP requests and turns each reply into one result.
 * A public operation first asks refusal(); if that objects, the answer is queued and nothing is
 * sent. Otherwise requestAt builds the request and whenFinished waits for the reply, has errorOf
 * classify it and hands both to the operation's own handler. That handler then reinterprets the
 * statuses that mean something special to it, such as 304, 404, 405 or 412. Folder creation may
 * chain further requests before it answers.
 */
#include "team/webdavsource.h"

#include "team/downloadfile.h"
#include "team/tlstrust.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace team {

namespace {

enum HttpStatus {
    kMultiStatus = 207, // PROPFIND's answer for a resource that exists
    kNotModified = 304,
    kUnauthorized = 401,
    kForbidden = 403,
    kNotFound = 404,
    kMethodNotAllowed = 405, // MKCOL on a folder that exists
    kConflict = 409,         // MKCOL in a folder that does not exist
    kPreconditionFailed = 412,
};

// Gives 0 when no HTTP answer arrived, since the attribute is then unset; errorOf and makeFolderAt
// rely on that to tell a lost connection from a server's refusal.
int statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Why a connection failed, in Chinese where Qt's reason is one of the
// common ones (Qt's own texts are English).
QString connectionProblem(QNetworkReply *reply)
{
    const QString host = reply->url().host();
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("服务器 %1 拒绝连接").arg(host);
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("找不到服务器 %1").arg(host);
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("服务器 %1 断开了连接").arg(host);
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("无法与服务器 %1 建立加密连接").arg(host);
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("网络不可用");
    default:
        return reply->errorString();
    }
}

// The failure a finished reply stands for, if any; sslErrors are what the
// certificate check found.
TeamError errorOf(QNetworkReply *reply, const QString &name, const QList<QSslError> &sslErrors)
{
    // Refused in the handshake: no request went out, and no status came.
    if (!sslErrors.isEmpty() && reply->error() != QNetworkReply::NoError)
        return {TeamFailure::UntrustedCertificate, certificateProblem(sslErrors, reply->url().host())};
    const int status = statusOf(reply);
    switch (status) {
    case kUnauthorized:
        return {TeamFailure::Unauthorized, QString()};
    case kForbidden:
        return {TeamFailure::Forbidden, name};
    case kNotFound:
        return {TeamFailure::NotFound, name};
    default:
        break;
    }
    // Also takes in 405, 409 and 412, which for some methods are no plain server error; the
    // handlers look at the status again and replace this result.
    if (status >= 400)
        return {TeamFailure::ServerError, QStringLiteral("HTTP %1").arg(status)};
    // Redirects are not followed (the password would go along to wherever
    // they point): the answer is no file.
    if (status >= 300 && status != kNotModified) {
        const QString location = QString::fromUtf8(reply->rawHeader("Location"));
        return {TeamFailure::Redirected, location.isEmpty() ? QStringLiteral("HTTP %1").arg(status)
                                                            : QStringLiteral("HTTP %1 → %2").arg(status).arg(location)};
    }
    // Reached without a status, or with one below 300 or 304. A reply that began with 200 and then
    // broke off is caught here, because its status alone looks like success.
    switch (reply->error()) {
    case QNetworkReply::NoError:
        return {};
    case QNetworkReply::OperationCanceledError: // the transfer timeout ends a request so
    case QNetworkReply::TimeoutError:
        return {TeamFailure::Timeout, QString()};
    default:
        return {TeamFailure::Unreachable, connectionProblem(reply)};
    }
}

} // namespace

bool mayCarryPassword(const QUrl &url)
{
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

WebDavSource::WebDavSource(const QUrl &folderUrl, const QString &user, const QString &password, QObject *parent)
    : TeamSource(parent), m_folder(folderUrl), m_network(new QNetworkAccessManager(this))
{
    const QString name = user.isEmpty() ? m_folder.userName() : user;
    // The user info is dropped once the name is taken, so neither request URLs nor description()
    // carry it. The credentials live on only in m_authorization.
    m_folder.setUserInfo(QString());
    // File names are appended straight to this path, so it must end in a slash: /team becomes
    // /team/, and kj.ini is then found at /team/kj.ini.
    if (!m_folder.path().endsWith(QLatin1Char('/')))
        m_folder.setPath(m_folder.path() + QLatin1Char('/'));
    if (!name.isEmpty() || !password.isEmpty())
        m_authorization = "Basic " + (name + QLatin1Char(':') + password).toUtf8().toBase64();
}

WebDavSource::~WebDavSource() = default;

// Each call replaces the outcome of the one before: a readable file clears an earlier
// m_setupError, and an unreadable one drops the earlier m_tls. Only requests built afterwards are
// affected.
void WebDavSource::setCaFile(const QString &path)
{
    TeamError error;
    const auto certificates = readCaFile(path, error);
    m_setupError = error;
    m_tls = certificates ? std::optional<QSslConfiguration>(tlsConfiguration(*certificates)) : std::nullopt;
}

QString WebDavSource::description() const
{
    return m_folder.toDisplayString();
}

// Must be asked before a request is built, as requestAt adds the Authorization header without
// checking the URL. The helpers makeFolderAt and existsAfterRefusal don't ask again; their callers
// already have.
TeamError WebDavSource::refusal() const
{
    if (m_setupError.failed())
        return m_setupError;
    if (!m_authorization.isEmpty() && !mayCarryPassword(m_folder))
        return {TeamFailure::InsecureUrl, QString()};
    return {};
}

QNetworkRequest WebDavSource::requestFor(const QString &name) const
{
    return requestAt(m_folder.path() + name);
}

QNetworkRequest WebDavSource::requestAt(const QString &path) const
{
    QUrl url = m_folder;
    // DecodedMode takes the path as plain text, so a % or # in a file name is encoded as part of
    // the name, not read as an escape or the start of a fragment.
    url.setPath(path, QUrl::DecodedMode);
    QNetworkRequest request(url);
    if (m_tls)
        request.setSslConfiguration(*m_tls);
    request.setTransferTimeout(m_timeoutMs);
    // Goes past any local cache, so that a 304 or an ETag reflects what the server holds now.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!m_authorization.isEmpty())
        request.setRawHeader("Authorization", m_authorization);
    return request;
}

void WebDavSource::whenFinished(QNetworkReply *reply, const QString &name,
                                std::function<void(QNetworkReply *, TeamError)> done)
{
    // As a child of the source, with the source also the context of both connections, a pending
    // reply ends with it and done is not called afterwards.
    reply->setParent(this);
    // Qt ends the handshake after these unless they are ignored, which
    // they never are.
    auto sslErrors = std::make_shared<QList<QSslError>>();
    connect(reply, &QNetworkReply::sslErrors, this,
            [sslErrors](const QList<QSslError> &errors) { *sslErrors = errors; });
    connect(reply, &QNetworkReply::finished, this, [reply, name, sslErrors, done = std::move(done)] {
        // Deletion waits for the event loop, so done can still read the reply's status and
        // headers.
        reply->deleteLater();
        done(reply, errorOf(reply, name, *sslErrors));
    });
}

void WebDavSource::fetch(const QString &name, const QByteArray &ifNoneMatch, FetchDone done)
{
    if (const TeamError refused = refusal(); refused.failed()) {
        // Even an immediate refusal goes through the event loop, so the caller never gets its
        // answer inside the call. The context object drops it if the source is destroyed first.
        QTimer::singleShot(0, this, [done, refused] { done(FetchResult{refused, false, {}, {}}); });
        return;
    }
    QNetworkRequest request = requestFor(name);
    if (!ifNoneMatch.isEmpty())
        request.setRawHeader("If-None-Match", ifNoneMatch);
    QNetworkReply *reply = m_network->get(request);
    TransferLimits limits = m_deadline;
    limits.maxBytes = kMaxInMemoryFetchBytes;
    auto *transfer = new BoundedTransfer(reply, name, limits, nullptr);
    whenFinished(reply, name, [done, transfer](QNetworkReply *reply, TeamError error) {
        // Takes in what is still unread before cutShort() and takeBody() are asked, as both depend
        // on the bytes read so far.
        transfer->readAvailable();
        FetchResult result;
        result.tag = reply->rawHeader("ETag");
        result.notModified = statusOf(reply) == kNotModified;
        if (result.notModified)
            error = {};
        // Comes last so that the transfer's own reason wins. From a cancelled reply errorOf can
        // only conclude Timeout, which would hide, for example, a file that was too large.
        if (transfer->cutShort().failed())
            error = transfer->cutShort();
        result.error = error;
        if (!error.failed() && !result.notModified)
            result.body = transfer->takeBody();
        done(result);
    });
}

void WebDavSource::fetchToFile(const QString &name, const QString &path, qint64 maxBytes, FileFetchDone done)
{
    auto file = std::make_shared<DownloadFile>(path, maxBytes);
    TeamError refused = refusal();
    // The file is opened only after refusal() has agreed, so a request that can't be sent leaves
    // an existing file at path untouched.
    if (!refused.failed() && !file->open())
        refused = file->error();
    if (refused.failed()) {
        QTimer::singleShot(0, this, [done, refused] { done(FileFetchResult{refused, 0, {}}); });
        return;
    }
    QNetworkReply *reply = m_network->get(requestFor(name));
    TransferLimits limits = m_deadline;
    limits.maxBytes = maxBytes;
    // The transfer gets a bare pointer to the file. The shared pointer captured by the handler
    // below is what keeps the file alive until the reply has finished.
    auto *transfer = new BoundedTransfer(reply, name, limits, file.get());
    whenFinished(reply, name, [done, transfer, file](QNetworkReply *, TeamError error) {
        transfer->readAvailable();
        if (transfer->cutShort().failed())
            error = transfer->cutShort();
        // Received bytes count as a success only once finish() succeeds too. On failure the hash
        // is left empty, while size still tells how much was written.
        if (!error.failed() && !file->finish())
            error = file->error();
        done(FileFetchResult{error, file->size(), error.failed() ? QByteArray() : file->sha256Hex()});
    });
}

void WebDavSource::store(const QString &name, const QByteArray &bytes, WriteRule rule, const QByteArray &tag,
                         StoreDone done)
{
    if (const TeamError refused = refusal(); refused.failed()) {
        QTimer::singleShot(0, this, [done, refused] { done(StoreResult{refused, false}); });
        return;
    }
    QNetworkRequest request = requestFor(name);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    // WriteRule::Always adds no condition, so the PUT overwrites whatever is there.
    if (rule == WriteRule::CreateOnly)
        request.setRawHeader("If-None-Match", "*");
    else if (rule == WriteRule::MatchingTag)
        request.setRawHeader("If-Match", tag);
    whenFinished(m_network->put(request, bytes), name, [done](QNetworkReply *reply, TeamError error) {
        StoreResult result;
        // A failed condition is an outcome and not an error: if the tag given is outdated, the
        // server answers 412 and the caller gets preconditionFailed with an empty error. Callers
        // must therefore check both fields.
        result.preconditionFailed = statusOf(reply) == kPreconditionFailed;
        result.error = result.preconditionFailed ? TeamError{} : error;
        done(result);
    });
}

void WebDavSource::remove(const QString &name, StoreDone done)
{
    if (const TeamError refused = refusal(); refused.failed()) {
        QTimer::singleShot(0, this, [done, refused] { done(StoreResult{refused, false}); });
        return;
    }
    whenFinished(m_network->deleteResource(requestFor(name)), name, [done](QNetworkReply *reply, TeamError error) {
        // Something already gone counts as removed, so a removal can be repeated after an answer
        // was lost.
        if (statusOf(reply) == kNotFound)
            error = {};
        done(StoreResult{error, false});
    });
}

void WebDavSource::makeFolder(const QString &name, bool mustBeNew, StoreDone done)
{
    if (const TeamError refused = refusal(); refused.failed()) {
        QTimer::singleShot(0, this, [done, refused] { done(StoreResult{refused, false}); });
        return;
    }
    QNetworkReply *reply = m_network->sendCustomRequest(requestFor(name + QLatin1Char('/')), "MKCOL");
    whenFinished(reply, name, [this, name, done, mustBeNew](QNetworkReply *reply, TeamError error) {
        // 405: the folder exists (MKCOL creates only). Apache answers 403
        // instead when another request created it a moment before: whether
        // it is there then tells a lost race from a refusal.
        if (statusOf(reply) == kForbidden && mustBeNew)
            return existsAfterRefusal(name, error, done);
        const bool existed = statusOf(reply) == kMethodNotAllowed;
        if (existed)
            error = {};
        if (statusOf(reply) == kConflict) // the team folder itself is missing
            error = {TeamFailure::MissingFolder, description()};
        // A 405 gives no error either way; mustBeNew alone decides whether it is reported as
        // preconditionFailed. A caller using the folder as a lock has to test that flag, since an
        // empty error doesn't mean it made the folder.
        done(StoreResult{error, existed && mustBeNew});
    });
}

void WebDavSource::makeOwnFolder(StoreDone done)
{
    if (const TeamError refused = refusal(); refused.failed()) {
        QTimer::singleShot(0, this, [done, refused] { done(StoreResult{refused, false}); });
        return;
    }
    makeFolderAt(m_folder.path(), std::move(done));
}

// Tries the folder itself first and climbs only on a 409. With /a/ missing, MKCOL /a/b/ gives 409,
// /a/ is made, and /a/b/ is tried again. Going top down instead would ask for folders the user may
// not be allowed to create.
void WebDavSource::makeFolderAt(const QString &path, StoreDone done)
{
    QNetworkReply *reply = m_network->sendCustomRequest(requestAt(path), "MKCOL");
    whenFinished(reply, path, [this, path, done](QNetworkReply *reply, TeamError error) {
        const int status = statusOf(reply);
        if (!error.failed())
            return done(StoreResult{});
        if (status == kMethodNotAllowed) // there already
            return done(StoreResult{{}, true});
        // Returned as it stands: a PROPFIND would meet the same obstacle, and MissingFolder would
        // hide the real cause.
        if (status == kUnauthorized || status == 0)
            return done(StoreResult{error, false}); // the password, or the connection
        // The folder above is missing too: made first, then this one.
        const QString parent = path.left(path.lastIndexOf(QLatin1Char('/'), -2) + 1);
        if (status == kConflict && !parent.isEmpty() && parent != path)
            return makeFolderAt(parent, [this, path, done](const StoreResult &above) {
                // Only a real error stops here. A parent reported as preconditionFailed was there
                // by then, perhaps made by another client, so the folder below is tried again.
                if (above.error.failed())
                    return done(above);
                makeFolderAt(path, done);
            });
        // Refused (Apache refuses a folder that exists as well as one it
        // may not make): whether it is there tells which.
        QNetworkRequest request = requestAt(path);
        // Depth 0 asks about the folder alone, without listing what it holds.
        request.setRawHeader("Depth", "0");
        whenFinished(m_network->sendCustomRequest(request, "PROPFIND"), path,
                     [this, done, status](QNetworkReply *found, const TeamError &) {
                         if (statusOf(found) == kMultiStatus)
                             return done(StoreResult{{}, true});
                         // The status shown is the one MKCOL got, captured above, because it says
                         // why the folder couldn't be made; the PROPFIND's own error is ignored.
                         done(StoreResult{{TeamFailure::MissingFolder,
                                           QStringLiteral("%1（无法创建：HTTP %2）").arg(description()).arg(status)},
                                          false});
                     });
    });
}

// Settles a 403 that makeFolder can't interpret by itself. If two clients create the same folder
// at once, the loser may get 403; a 207 here then reports preconditionFailed. Any other answer, a
// failed connection included, hands back the first refusal and not the PROPFIND's error.
void WebDavSource::existsAfterRefusal(const QString &name, const TeamError &refusal, StoreDone done)
{
    QNetworkRequest request = requestFor(name + QLatin1Char('/'));
    request.setRawHeader("Depth", "0");
    whenFinished(m_network->sendCustomRequest(request, "PROPFIND"), name,
                 [refusal, done](QNetworkReply *reply, const TeamError &) {
                     if (statusOf(reply) == kMultiStatus)
                         done(StoreResult{{}, true});
                     else
                         done(StoreResult{refusal, false});
                 });
}

} // namespace team
