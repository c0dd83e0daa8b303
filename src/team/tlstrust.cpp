/*
 * Prepares the TLS settings of a team connection and words its certificate failures for the user.
 * Certificates from readCaFile go into tlsConfiguration before a request is made;
 * certificateProblem serves the other end, once a handshake has failed. Nothing is kept between
 * calls, and readCaFile writes its error argument only when it fails.
 */
#include "team/tlstrust.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace team {

namespace {

// A CA file is a few kB; anything this large is no CA file.
constexpr qint64 kMaxCaFileBytes = qint64(1) << 20;

// Fills error and returns the empty result in one step, so each failed check in readCaFile is a
// single return.
std::optional<QList<QSslCertificate>> refuse(TeamError &error, const QString &path, const QString &why)
{
    error = {TeamFailure::BadCaFile, QStringLiteral("%1（%2）").arg(path, why)};
    return std::nullopt;
}

// The names a certificate is for: its DNS names and addresses, else its
// common name.
QString namesOf(const QSslCertificate &certificate)
{
    QStringList names;
    const auto alternatives = certificate.subjectAlternativeNames();
    for (auto it = alternatives.cbegin(); it != alternatives.cend(); ++it)
        names << it.value();
    if (names.isEmpty())
        names = certificate.subjectInfo(QSslCertificate::CommonName);
    return names.join(QStringLiteral("、"));
}

QString problemOf(const QSslError &error, const QString &host)
{
    switch (error.error()) {
    case QSslError::HostNameMismatch: {
        const QString names = namesOf(error.certificate());
        return names.isEmpty() ? QStringLiteral("证书上的名称与地址中的 %1 不符").arg(host)
                               : QStringLiteral("证书是为 %1 签发的，不是地址中的 %2").arg(names, host);
    }
    case QSslError::CertificateExpired:
        return QStringLiteral("证书已过期");
    case QSslError::CertificateNotYetValid:
        return QStringLiteral("证书尚未生效");
    case QSslError::CertificateRevoked:
        return QStringLiteral("证书已被吊销");
    // An issuer that isn't trusted shows up under different codes depending on the chain the
    // server sent. All of them get the same text, because the remedy is the same.
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::CertificateUntrusted:
    case QSslError::CertificateRejected:
        return QStringLiteral("签发它的证书机构不受信任（自建的服务器可用 --team-ca 或“团队回复库…”中的"
                              "证书机构文件添加其证书机构）");
    case QSslError::NoPeerCertificate:
        return QStringLiteral("服务器没有出示证书");
    default:
        return QStringLiteral("证书无法验证（错误 %1）").arg(int(error.error()));
    }
}

} // namespace

std::optional<QList<QSslCertificate>> readCaFile(const QString &path, TeamError &error)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return refuse(error, path, QFileInfo::exists(path) ? QStringLiteral("不是文件") : QStringLiteral("找不到文件"));
    // Checked before readAll, so an oversized file is turned down without being loaded into
    // memory.
    if (file.size() > kMaxCaFileBytes)
        return refuse(error, path, QStringLiteral("文件太大，不是证书"));
    if (!file.open(QIODevice::ReadOnly))
        return refuse(error, path, QStringLiteral("无法读取：") + file.errorString());
    const QByteArray bytes = file.readAll();
    // PEM is tried first and DER only when that finds nothing; the file's name or extension plays
    // no part.
    QList<QSslCertificate> certificates = QSslCertificate::fromData(bytes, QSsl::Pem);
    if (certificates.isEmpty())
        certificates = QSslCertificate::fromData(bytes, QSsl::Der);
    if (certificates.isEmpty())
        return refuse(error, path, QStringLiteral("其中没有 PEM 或 DER 格式的证书"));
    return certificates;
}

QSslConfiguration tlsConfiguration(const QList<QSslCertificate> &extraCas)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Without extra CAs the default is returned untouched, which leaves Qt's own loading of the
    // system's CAs in place.
    if (extraCas.isEmpty())
        return configuration;
    // Adding a CA ends Qt's loading of the system's CAs as they are needed
    // (measured with Qt 6.4): they are added first, so they still apply.
    configuration.addCaCertificates(QSslConfiguration::systemCaCertificates());
    configuration.addCaCertificates(extraCas);
    return configuration;
}

QString certificateProblem(const QList<QSslError> &errors, const QString &host)
{
    QStringList problems;
    for (const QSslError &error : errors) {
        const QString problem = problemOf(error, host);
        // One fault often raises several errors: a missing issuer can bring both
        // UnableToGetLocalIssuerCertificate and UnableToVerifyFirstCertificate, which share one
        // text and so are told once.
        if (!problems.contains(problem))
            problems << problem;
    }
    // An empty error list still yields a sentence, so the caller never shows a blank reason.
    if (problems.isEmpty())
        return QStringLiteral("无法与服务器建立加密连接");
    return problems.join(QStringLiteral("；"));
}

} // namespace team
