// A real WebDAV server for the tests: Debian's Apache with mod_dav and
// basic authentication, on 127.0.0.1 and a free port, with its own
// configuration in a temporary folder; started by start() and stopped when
// the object goes. Run as root, Apache serves as nobody, who then owns the
// folder it serves. Under the served folder, "public/" is served to
// everyone without a password (a public share) and nothing may be made in
// "readonly/". With https on, it also serves the same folder over https
// (mod_ssl) with certificates made here with openssl: a CA, a certificate
// it signed for 127.0.0.1 and localhost (httpsUrl()), and one it signed
// for another name (mismatchedUrl()).
#pragma once

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <csignal>

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

class ApacheServer
{
public:
    static constexpr const char *kUser = "lead";
    static constexpr const char *kPassword = "app-password-1";
    // The folders of the served one with rules of their own.
    static constexpr const char *kPublicFolder = "public";
    static constexpr const char *kReadOnlyFolder = "readonly";

    ~ApacheServer() { stop(); }

    // A port nothing listens on now.
    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    // Serves https as well, from start() on.
    void setHttps(bool on) { m_https = on; }

    // Starts the server; false with the reason in error when it does not answer.
    bool start(QString &error)
    {
        if (!m_dir.isValid()) {
            error = QStringLiteral("no temporary folder");
            return false;
        }
        const QDir dir(m_dir.path());
        dir.mkpath(QStringLiteral("dav"));
        dir.mkpath(QStringLiteral("lock"));
        const bool root = ::geteuid() == 0;
        if (root) {
            // nobody must reach the served folder and own what it writes.
            ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
            const passwd *nobody = ::getpwnam("nobody");
            const group *nogroup = ::getgrnam("nogroup");
            if (nobody && nogroup) {
                for (const char *sub : {"dav", "lock"})
                    [[maybe_unused]] int ignored =
                        ::chown(QFile::encodeName(dir.filePath(QLatin1String(sub))).constData(), nobody->pw_uid,
                                nogroup->gr_gid);
            }
        }
        const QByteArray sha = QCryptographicHash::hash(kPassword, QCryptographicHash::Sha1).toBase64();
        writeFile(dir.filePath(QStringLiteral("htpasswd")), QByteArray(kUser) + ":{SHA}" + sha + "\n");
        m_port = freePort();
        if (m_https) {
            if (!makeCertificates(dir, error))
                return false;
            m_httpsPort = freePort();
            m_mismatchedPort = freePort();
        }
        writeFile(dir.filePath(QStringLiteral("httpd.conf")), config(dir, root));
        m_process.setProgram(QStringLiteral("/usr/sbin/apache2"));
        m_process.setArguments(
            {QStringLiteral("-f"), dir.filePath(QStringLiteral("httpd.conf")), QStringLiteral("-DFOREGROUND")});
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        // The server ends with the test, also when the test is killed.
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_process.start();
        if (!m_process.waitForStarted()) {
            error = QStringLiteral("apache2 did not start: ") + m_process.errorString();
            return false;
        }
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QThread::msleep(20)) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, m_https ? m_mismatchedPort : m_port);
            if (probe.waitForConnected(200))
                return true;
            if (m_process.state() == QProcess::NotRunning)
                break;
        }
        QFile log(dir.filePath(QStringLiteral("error.log")));
        log.open(QIODevice::ReadOnly);
        error = QStringLiteral("apache2 does not answer: ") + QString::fromLocal8Bit(log.readAll());
        return false;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }

    // Removes everything in the served folder.
    void emptyFolder() const
    {
        QDir dav(davFolder());
        for (const QString &name : dav.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (QFileInfo(dav.filePath(name)).isDir())
                QDir(dav.filePath(name)).removeRecursively();
            else
                dav.remove(name);
        }
    }

    // The served folder on disk, and its URL (without user or password).
    QString davFolder() const { return QDir(m_dir.path()).filePath(QStringLiteral("dav")); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port)); }
    // The same folder over https: a certificate for this address, and one for another name.
    QUrl httpsUrl() const { return QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(m_httpsPort)); }
    QUrl mismatchedUrl() const { return QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(m_mismatchedPort)); }
    // The CA that signed both certificates (PEM), and another CA that signed nothing here.
    QString caFile() const { return QDir(m_dir.path()).filePath(QStringLiteral("ca.pem")); }
    QString otherCaFile() const { return QDir(m_dir.path()).filePath(QStringLiteral("other-ca.pem")); }
    // The access log: one line "REQUEST BYTES_IN BYTES_OUT" per request.
    QString accessLog() const { return QDir(m_dir.path()).filePath(QStringLiteral("access.log")); }

private:
    // Runs openssl in dir; false with its output in error when it fails.
    static bool openssl(const QDir &dir, const QStringList &arguments, QString &error)
    {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("openssl"), arguments);
        if (process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return true;
        error = QStringLiteral("openssl %1: %2")
                    .arg(arguments.join(QLatin1Char(' ')),
                         QString::fromLocal8Bit(process.readAll()) + process.errorString());
        return false;
    }

    // A CA (ca.pem), and a key and a certificate it signed for each of the
    // names: server.* for 127.0.0.1 and localhost, elsewhere.* for another
    // name; and another CA (other-ca.pem). Elliptic-curve keys: made in
    // milliseconds.
    static bool makeCertificates(const QDir &dir, QString &error)
    {
        const QStringList key{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                              QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        for (const QString &ca : {QStringLiteral("ca"), QStringLiteral("other-ca")}) {
            if (!openssl(dir,
                         QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + key +
                             QStringList{QStringLiteral("-keyout"), ca + QStringLiteral(".key"), QStringLiteral("-out"),
                                         ca + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                         QStringLiteral("-subj"), QStringLiteral("/CN=Velmora test ") + ca,
                                         QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                         QStringLiteral("-addext"),
                                         QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                         error))
                return false;
        }
        struct Server {
            QString name, commonName, alternatives;
        };
        const QList<Server> servers{
            {QStringLiteral("server"), QStringLiteral("127.0.0.1"), QStringLiteral("IP:127.0.0.1,DNS:localhost")},
            {QStringLiteral("elsewhere"), QStringLiteral("elsewhere.invalid"),
             QStringLiteral("DNS:elsewhere.invalid")}};
        for (const auto &[name, commonName, alternatives] : servers) {
            writeFile(dir.filePath(name + QStringLiteral(".ext")),
                      "subjectAltName=" + alternatives.toLatin1() + "\nextendedKeyUsage=serverAuth\n");
            if (!openssl(dir,
                         QStringList{QStringLiteral("req")} + key +
                             QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                                         QStringLiteral("-out"), name + QStringLiteral(".csr"), QStringLiteral("-subj"),
                                         QStringLiteral("/CN=") + commonName},
                         error) ||
                !openssl(dir,
                         {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                          name + QStringLiteral(".csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                          QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                          QStringLiteral("-out"), name + QStringLiteral(".pem"), QStringLiteral("-days"),
                          QStringLiteral("2"), QStringLiteral("-extfile"), name + QStringLiteral(".ext")},
                         error))
                return false;
        }
        return true;
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }

    QByteArray config(const QDir &dir, bool root) const
    {
        const QByteArray base = QFile::encodeName(dir.path());
        QByteArray text;
        QList<const char *> modules{"mpm_event",  "authn_core", "authn_file", "authz_core",
                                    "authz_user", "auth_basic", "dav",        "dav_fs"};
        if (m_https)
            modules << "ssl";
        for (const char *module : modules)
            text += QByteArray("LoadModule ") + module + "_module /usr/lib/apache2/modules/mod_" + module + ".so\n";
        text += "Listen 127.0.0.1:" + QByteArray::number(m_port) + "\n";
        if (m_https) {
            text += "SSLSessionCache none\n";
            const QList<QPair<quint16, QByteArray>> hosts{{m_httpsPort, "server"}, {m_mismatchedPort, "elsewhere"}};
            for (const auto &[port, name] : hosts) {
                const QByteArray address = "127.0.0.1:" + QByteArray::number(port);
                text += "Listen " + address + " https\n<VirtualHost " + address + ">\n  SSLEngine on\n";
                text += "  SSLCertificateFile " + base + "/" + name + ".pem\n";
                text += "  SSLCertificateKeyFile " + base + "/" + name + ".key\n</VirtualHost>\n";
            }
        }
        text += "ServerName 127.0.0.1\n";
        text += "PidFile " + base + "/httpd.pid\n";
        text += "ErrorLog " + base + "/error.log\n";
        // Each request's bytes in and out, headers included (mod_logio).
        text += "LogFormat \"%r %I %O\" io\nCustomLog " + base + "/access.log io\n";
        text += "DefaultRuntimeDir " + base + "\n";
        text += "DavLockDB " + base + "/lock/DavLock\n";
        text += "StartServers 1\nServerLimit 1\nThreadsPerChild 16\nMaxRequestWorkers 16\n";
        if (root)
            text += "User nobody\nGroup nogroup\n";
        text += "DocumentRoot " + base + "/dav\n";
        text += "<Directory " + base + "/dav>\n";
        text += "  Dav On\n  AllowOverride None\n  AuthType Basic\n  AuthName team\n";
        text += "  AuthUserFile " + base + "/htpasswd\n  Require valid-user\n</Directory>\n";
        text += "<Directory " + base + "/dav/" + kPublicFolder + ">\n  Require all granted\n</Directory>\n";
        text += "<Directory " + base + "/dav/" + kReadOnlyFolder + ">\n  AuthMerging And\n";
        text += "  <Limit MKCOL PUT DELETE>\n    Require all denied\n  </Limit>\n</Directory>\n";
        return text;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_https = false;
    quint16 m_port = 0;
    quint16 m_httpsPort = 0;
    quint16 m_mismatchedPort = 0;
};
