// The team commands of the program itself (--publish-team, --team,
// --check-team, --team-ca) against a real Apache started here
// (tests/team/apacheserver.h): over https with the CA the server's
// certificates come from, and a folder served to everyone without a
// password.
#include "store/gbk.h"
#include "team/apacheserver.h"
#include "testutil.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestTeamCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void httpsWithTheTeamsCa();
    void systemStoreStillApplies();
    void publicShareIsReadWithoutPassword();

private:
    struct Run {
        int status = -1;
        QString output; // standard output and error
    };
    // Runs the program with arguments, without a display, a secret store or
    // a terminal; password set into VELMORA_TEAM_PASSWORD unless null.
    Run velmora(const QStringList &arguments, const QString &password = QString(),
                const QStringList &wrapper = {}) const;
    // A lead's library: two replies, one a picture.
    QString leadLibrary();

    ApacheServer m_server;
    QTemporaryDir m_work;
};

void TestTeamCli::initTestCase()
{
    QString error;
    m_server.setHttps(true);
    QVERIFY2(m_server.start(error), qPrintable(error));
}

void TestTeamCli::init()
{
    m_server.emptyFolder(); // each test starts on an empty server folder
}

TestTeamCli::Run TestTeamCli::velmora(const QStringList &arguments, const QString &password,
                                      const QStringList &wrapper) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS", "VELMORA_TEAM_PASSWORD"})
        environment.remove(QString::fromLatin1(name));
    if (!password.isNull())
        environment.insert(QStringLiteral("VELMORA_TEAM_PASSWORD"), password);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(m_work.path());
    const QStringList command = wrapper + QStringList{QStringLiteral(VELMORA_BIN)} + arguments;
    process.start(command.first(), command.mid(1));
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, QStringLiteral("did not end: ") + process.errorString()};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAll()).trimmed()};
}

QString TestTeamCli::leadLibrary()
{
    const QString folder = m_work.filePath(QStringLiteral("lead"));
    QDir().mkpath(folder);
    testutil::writeBytes(folder + QStringLiteral("/qr.png"), QByteArray(2000, 'q'));
    testutil::writeBytes(
        folder + QStringLiteral("/kj.ini"),
        store::encodeGbk(QStringLiteral("[1]\r\n1=\"您好\"\r\n2=\"`图`：%1/qr.png\"\r\n").arg(folder)));
    testutil::writeBytes(folder + QStringLiteral("/set.ini"),
                         store::encodeGbk(QStringLiteral("[kj]\r\nsun=1\r\nh1=\"团队\"\r\n")));
    return folder;
}

namespace {

// The URL with the lead as its user.
QString asLead(QUrl url)
{
    url.setUserName(QString::fromLatin1(ApacheServer::kUser));
    return url.toString();
}

} // namespace

void TestTeamCli::httpsWithTheTeamsCa()
{
    const QString lead = leadLibrary();
    const QString password = QString::fromLatin1(ApacheServer::kPassword);
    const QString source = asLead(m_server.httpsUrl());
    // A publish checks the certificate before it sends anything.
    Run run = velmora({QStringLiteral("--publish-team"), source, QStringLiteral("--from"), lead}, password);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.output.startsWith(QStringLiteral("团队库服务器的证书不受信任，未发布：签发它的证书机构不受信任")),
             qPrintable(run.output));
    QVERIFY(QDir(m_server.davFolder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    run = velmora({QStringLiteral("--publish-team"), source, QStringLiteral("--from"), lead,
                   QStringLiteral("--team-ca"), m_server.caFile()},
                  password);
    QVERIFY2(run.status == 0 && run.output == QStringLiteral("已发布团队库第 1 版"), qPrintable(run.output));

    // A desk subscribed with the CA keeps it in [team]; its other lines stay.
    const QString desk = m_work.filePath(QStringLiteral("desk"));
    QDir().mkpath(desk);
    const QByteArray settings = "[kj]\r\nsun=\"1\"\r\nh1=\"\xb3\xa3\xd3\xc3\"\r\n";
    testutil::writeBytes(desk + QStringLiteral("/set.ini"), settings);
    run = velmora({QStringLiteral("--data-dir"), desk, QStringLiteral("--team"), source, QStringLiteral("--team-ca"),
                   QDir(m_work.path()).relativeFilePath(m_server.caFile())});
    QVERIFY2(run.status == 0, qPrintable(run.output));
    const QByteArray stored = testutil::readBytes(desk + QStringLiteral("/set.ini"));
    QVERIFY(stored.startsWith(settings));
    QVERIFY2(stored.contains("\r\nca=\"" + QFile::encodeName(m_server.caFile()) + "\"\r\n"), stored.constData());
    run = velmora({QStringLiteral("--check-team"), QStringLiteral("--data-dir"), desk}, password);
    QVERIFY2(run.status == 0 && run.output == QStringLiteral("已更新团队库到第 1 版"), qPrintable(run.output));

    // A desk subscribed without it is refused, in the words of a receive;
    // --team-ca lets one check through.
    const QString other = m_work.filePath(QStringLiteral("other desk"));
    QVERIFY(velmora({QStringLiteral("--data-dir"), other, QStringLiteral("--team"), source}).status == 0);
    run = velmora({QStringLiteral("--check-team"), QStringLiteral("--data-dir"), other}, password);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.output.startsWith(QStringLiteral("团队库服务器的证书不受信任，继续使用上次的副本：")),
             qPrintable(run.output));
    run = velmora({QStringLiteral("--check-team"), QStringLiteral("--data-dir"), other, QStringLiteral("--team-ca"),
                   m_server.caFile()},
                  password);
    QVERIFY2(run.status == 0 && run.output == QStringLiteral("已更新团队库到第 1 版"), qPrintable(run.output));
    // A certificate for another name is refused with its CA trusted.
    const QString wrongName = m_work.filePath(QStringLiteral("wrong name"));
    QVERIFY(velmora({QStringLiteral("--data-dir"), wrongName, QStringLiteral("--team"),
                     asLead(m_server.mismatchedUrl()), QStringLiteral("--team-ca"), m_server.caFile()})
                .status == 0);
    run = velmora({QStringLiteral("--check-team"), QStringLiteral("--data-dir"), wrongName}, password);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.output.contains(QStringLiteral("证书是为 elsewhere.invalid 签发的")), qPrintable(run.output));
}

void TestTeamCli::systemStoreStillApplies()
{
    // In a mount namespace of its own, the program's system CA store
    // (/etc/ssl/certs) holds the team's CA: it is trusted without --team-ca,
    // and still with another CA added.
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    const QString certs = m_work.filePath(QStringLiteral("system-certs"));
    QDir().mkpath(certs);
    QVERIFY(QFile::copy(m_server.caFile(), certs + QStringLiteral("/team-ca.pem")));
    QProcess rehash;
    rehash.start(QStringLiteral("openssl"), {QStringLiteral("rehash"), certs});
    QVERIFY(rehash.waitForFinished() && rehash.exitCode() == 0);
    const QStringList wrapper{unshare,
                              QStringLiteral("--user"),
                              QStringLiteral("--map-root-user"),
                              QStringLiteral("--mount"),
                              QStringLiteral("sh"),
                              QStringLiteral("-c"),
                              QStringLiteral("mount --bind \"$0\" /etc/ssl/certs && exec \"$@\""),
                              certs};
    QProcess probe;
    probe.start(wrapper.first(), wrapper.mid(1) + QStringList{QStringLiteral("true")});
    if (unshare.isEmpty() || !probe.waitForFinished() || probe.exitCode() != 0)
        QSKIP("no mount namespace here (unshare --user --mount is refused)");

    const QString lead = leadLibrary();
    const QString password = QString::fromLatin1(ApacheServer::kPassword);
    const QString source = asLead(m_server.httpsUrl());
    Run run = velmora({QStringLiteral("--publish-team"), source, QStringLiteral("--from"), lead}, password, wrapper);
    QVERIFY2(run.status == 0, qPrintable(run.output));
    const QString desk = m_work.filePath(QStringLiteral("system desk"));
    QVERIFY(velmora({QStringLiteral("--data-dir"), desk, QStringLiteral("--team"), source}).status == 0);
    run = velmora({QStringLiteral("--check-team"), QStringLiteral("--data-dir"), desk, QStringLiteral("--team-ca"),
                   m_server.otherCaFile()},
                  password, wrapper);
    QVERIFY2(run.status == 0 && run.output == QStringLiteral("已更新团队库到第 1 版"), qPrintable(run.output));
}

void TestTeamCli::publicShareIsReadWithoutPassword()
{
    // The lead publishes into the folder Apache serves to everyone (made by
    // the publish); a desk with a share token as its user and no password
    // anywhere reads it without being asked.
    const QUrl shared = m_server.url().resolved(QUrl(QString::fromLatin1(ApacheServer::kPublicFolder) + '/'));
    Run run = velmora({QStringLiteral("--publish-team"), asLead(shared), QStringLiteral("--from"), leadLibrary()},
                      QString::fromLatin1(ApacheServer::kPassword));
    QVERIFY2(run.status == 0, qPrintable(run.output));
    QUrl withToken = shared;
    withToken.setUserName(QStringLiteral("k3Tq9ZpWx"));
    const QString desk = m_work.filePath(QStringLiteral("public desk"));
    QVERIFY(velmora({QStringLiteral("--data-dir"), desk, QStringLiteral("--team"), withToken.toString()}).status == 0);
    run = velmora({QStringLiteral("--check-team"), QStringLiteral("--data-dir"), desk});
    QVERIFY2(run.status == 0 && run.output == QStringLiteral("已更新团队库到第 1 版"), qPrintable(run.output));
    // The folder that needs a password is refused for want of one, not asked
    // for (no terminal).
    const QString closed = m_work.filePath(QStringLiteral("closed desk"));
    QUrl closedUrl = m_server.url();
    closedUrl.setUserName(withToken.userName());
    QVERIFY(velmora({QStringLiteral("--data-dir"), closed, QStringLiteral("--team"), closedUrl.toString()}).status ==
            0);
    run = velmora({QStringLiteral("--check-team"), QStringLiteral("--data-dir"), closed});
    QVERIFY2(run.status == 1 && run.output == QStringLiteral("团队库拒绝了用户名或密码（401）"),
             qPrintable(run.output));
}

QTEST_GUILESS_MAIN(TestTeamCli)
#include "test_teamcli.moc"
