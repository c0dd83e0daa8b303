// A real WebDAV server for the tests: Debian's Apache with mod_dav and
// basic authentication, on 127.0.0.1 and a free port, with its own
// configuration in a temporary folder; started by start() and stopped when
// the object goes. Run as root, Apache serves as nobody, who then owns the
// folder it serves.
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

    ~ApacheServer() { stop(); }

    // A port nothing listens on now.
    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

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
            probe.connectToHost(QHostAddress::LocalHost, m_port);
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

    // The served folder on disk, and its URL (without user or password).
    QString davFolder() const { return QDir(m_dir.path()).filePath(QStringLiteral("dav")); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port)); }
    // The access log: one line "REQUEST BYTES_IN BYTES_OUT" per request.
    QString accessLog() const { return QDir(m_dir.path()).filePath(QStringLiteral("access.log")); }

private:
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
        for (const char *module :
             {"mpm_event", "authn_core", "authn_file", "authz_core", "authz_user", "auth_basic", "dav", "dav_fs"})
            text += QByteArray("LoadModule ") + module + "_module /usr/lib/apache2/modules/mod_" + module + ".so\n";
        text += "Listen 127.0.0.1:" + QByteArray::number(m_port) + "\n";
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
        return text;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};
