#include "team/webdavsource.h"

#include "team/downloadfile.h"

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
    kPreconditionFailed = 412,
};

int statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The failure a finished reply stands for, if any.
TeamError errorOf(QNetworkReply *reply, const QString &name)
{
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
    if (status >= 400)
        return {TeamFailure::ServerError, QStringLiteral("HTTP %1").arg(status)};
    // Redirects are not followed (the password would go along to wherever
    // they point): the answer is no file.
    if (status >= 300 && status != kNotModified) {
        const QString location = QString::fromUtf8(reply->rawHeader("Location"));
        return {TeamFailure::Redirected, location.isEmpty() ? QStringLiteral("HTTP %1").arg(status)
                                                            : QStringLiteral("HTTP %1 → %2").arg(status).arg(location)};
    }
    switch (reply->error()) {
    case QNetworkReply::NoError:
        return {};
    case QNetworkReply::OperationCanceledError: // the transfer timeout ends a request so
    case QNetworkReply::TimeoutError:
        return {TeamFailure::Timeout, QString()};
    default:
        return {TeamFailure::Unreachable, reply->errorString()};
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
    m_folder.setUserInfo(QString());
    if (!m_folder.path().endsWith(QLatin1Char('/')))
        m_folder.setPath(m_folder.path() + QLatin1Char('/'));
    if (!name.isEmpty() || !password.isEmpty())
        m_authorization = "Basic " + (name + QLatin1Char(':') + password).toUtf8().toBase64();
}

WebDavSource::~WebDavSource() = default;

QString WebDavSource::description() const
{
    return m_folder.toDisplayString();
}

TeamError WebDavSource::refusal() const
{
    if (!m_authorization.isEmpty() && !mayCarryPassword(m_folder))
        return {TeamFailure::InsecureUrl, QString()};
    return {};
}

QNetworkRequest WebDavSource::requestFor(const QString &name) const
{
    QUrl url = m_folder;
    url.setPath(m_folder.path() + name, QUrl::DecodedMode);
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!m_authorization.isEmpty())
        request.setRawHeader("Authorization", m_authorization);
    return request;
}

void WebDavSource::whenFinished(QNetworkReply *reply, const QString &name,
                                std::function<void(QNetworkReply *, TeamError)> done)
{
    reply->setParent(this);
    connect(reply, &QNetworkReply::finished, this, [reply, name, done = std::move(done)] {
        reply->deleteLater();
        done(reply, errorOf(reply, name));
    });
}

void WebDavSource::fetch(const QString &name, const QByteArray &ifNoneMatch, FetchDone done)
{
    if (const TeamError refused = refusal(); refused.failed()) {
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
        transfer->readAvailable();
        FetchResult result;
        result.tag = reply->rawHeader("ETag");
        result.notModified = statusOf(reply) == kNotModified;
        if (result.notModified)
            error = {};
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
    if (!refused.failed() && !file->open())
        refused = file->error();
    if (refused.failed()) {
        QTimer::singleShot(0, this, [done, refused] { done(FileFetchResult{refused, 0, {}}); });
        return;
    }
    QNetworkReply *reply = m_network->get(requestFor(name));
    TransferLimits limits = m_deadline;
    limits.maxBytes = maxBytes;
    auto *transfer = new BoundedTransfer(reply, name, limits, file.get());
    whenFinished(reply, name, [done, transfer, file](QNetworkReply *, TeamError error) {
        transfer->readAvailable();
        if (transfer->cutShort().failed())
            error = transfer->cutShort();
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
    if (rule == WriteRule::CreateOnly)
        request.setRawHeader("If-None-Match", "*");
    else if (rule == WriteRule::MatchingTag)
        request.setRawHeader("If-Match", tag);
    whenFinished(m_network->put(request, bytes), name, [done](QNetworkReply *reply, TeamError error) {
        StoreResult result;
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
        done(StoreResult{error, existed && mustBeNew});
    });
}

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
