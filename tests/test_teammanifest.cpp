// The team library's rules without a server: which names a manifest may
// carry, what a manifest must hold, the [team] section of set.ini and
// which URLs may carry a password.
#include "team/teammanifest.h"
#include "team/teamsettings.h"
#include "team/webdavsource.h"
#include "testutil.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

class TestTeamManifest : public QObject
{
    Q_OBJECT

private slots:
    void fileNames_data();
    void fileNames();
    void refusedManifests_data();
    void refusedManifests();
    void roundTrip();
    void subscriptionKeepsOtherLines();
    void subscriptionFromText_data();
    void subscriptionFromText();
    void passwordOnlyOverHttpsOrLoopback_data();
    void passwordOnlyOverHttpsOrLoopback();
};

namespace {

const QByteArray kHash = QByteArray(64, 'a');

QByteArray manifestWith(const QString &extraName)
{
    QJsonObject files;
    for (const QString &name : {QStringLiteral("kj.ini"), QStringLiteral("set.ini"), extraName})
        files.insert(name, QString::fromLatin1(kHash));
    return QJsonDocument(QJsonObject{{QStringLiteral("version"), 3}, {QStringLiteral("files"), files}}).toJson();
}

} // namespace

void TestTeamManifest::fileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    // clang-format off
    QTest::newRow("the snippets")                  << "kj.ini" << true;
    QTest::newRow("a picture")                     << "pictures/logo.png" << true;
    QTest::newRow("a picture with a Chinese name") << "pictures/二维码.png" << true;
    QTest::newRow("another file at the top")       << "evil.sh" << false;
    QTest::newRow("a name in another case")        << "KJ.INI" << false;
    QTest::newRow("up out of the folder")          << "../kj.ini" << false;
    QTest::newRow("up out of pictures")            << "pictures/../../x" << false;
    QTest::newRow("pictures' parent")              << "pictures/.." << false;
    QTest::newRow("an absolute path")              << "/etc/passwd" << false;
    QTest::newRow("a folder in pictures")          << "pictures/sub/a.png" << false;
    QTest::newRow("a Windows separator")           << "pictures/..\\..\\x" << false;
    QTest::newRow("no name in pictures")           << "pictures/" << false;
    QTest::newRow("a control character")           << "pictures/a\nb.png" << false;
    QTest::newRow("a name over 255 bytes")         << "pictures/" + QString(256, 'x') << false;
    // clang-format on
}

void TestTeamManifest::fileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(team::isAcceptedFileName(name), accepted);
    team::TeamError error;
    const auto manifest = team::TeamManifest::parse(manifestWith(name), error);
    QCOMPARE(manifest.has_value(), accepted);
    if (!accepted) {
        QCOMPARE(error.failure, team::TeamFailure::BadManifest);
        QVERIFY(error.text().contains(QStringLiteral("不允许的文件名")));
    }
}

void TestTeamManifest::refusedManifests_data()
{
    const QByteArray h = kHash;
    QTest::addColumn<QByteArray>("json");
    // clang-format off
    QTest::newRow("not JSON")            << QByteArray("version=2");
    QTest::newRow("an array")            << QByteArray("[1]");
    QTest::newRow("version 0")           << QByteArray(R"({"version":0,"files":{"kj.ini":")" + h + R"(","set.ini":")" + h + R"("}})");
    QTest::newRow("a fractional version")<< QByteArray(R"({"version":1.5,"files":{"kj.ini":")" + h + R"(","set.ini":")" + h + R"("}})");
    QTest::newRow("version as text")     << QByteArray(R"({"version":"2","files":{"kj.ini":")" + h + R"(","set.ini":")" + h + R"("}})");
    QTest::newRow("no files")            << QByteArray(R"({"version":2})");
    QTest::newRow("no set.ini")          << QByteArray(R"({"version":2,"files":{"kj.ini":")" + h + R"("}})");
    QTest::newRow("a short hash")        << QByteArray(R"({"version":2,"files":{"kj.ini":"abc","set.ini":")" + h + R"("}})");
    QTest::newRow("a hash not in hex")   << QByteArray(R"({"version":2,"files":{"kj.ini":")" + QByteArray(64, 'g') + R"(","set.ini":")" + h + R"("}})");
    // clang-format on
}

void TestTeamManifest::refusedManifests()
{
    QFETCH(QByteArray, json);
    team::TeamError error;
    QVERIFY(!team::TeamManifest::parse(json, error));
    QCOMPARE(error.failure, team::TeamFailure::BadManifest);
}

void TestTeamManifest::roundTrip()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("pictures/sub"));
    testutil::writeBytes(dir.filePath(QStringLiteral("kj.ini")), "[1]\r\n1=\"\xc4\xfa\xba\xc3\"\r\n");
    testutil::writeBytes(dir.filePath(QStringLiteral("set.ini")), "[kj]\r\nsun=1\r\n");
    testutil::writeBytes(dir.filePath(QStringLiteral("pictures/a.png")), "png");
    testutil::writeBytes(dir.filePath(QStringLiteral("pictures/sub/b.png")), "not listed: a folder");
    team::TeamError error;
    auto manifest = team::manifestOfFolder(dir.path(), error);
    QVERIFY2(manifest, qPrintable(error.text()));
    QCOMPARE(manifest->files.size(), size_t(3));
    QCOMPARE(manifest->files.at(QStringLiteral("pictures/a.png")), team::sha256Hex("png"));
    manifest->version = 7;
    const auto back = team::TeamManifest::parse(manifest->toJson(), error);
    QVERIFY(back);
    QVERIFY(*back == *manifest);

    QFile::remove(dir.filePath(QStringLiteral("set.ini")));
    QVERIFY(!team::manifestOfFolder(dir.path(), error));
    QCOMPARE(error.failure, team::TeamFailure::NothingToSend);
}

void TestTeamManifest::subscriptionKeepsOtherLines()
{
    QTemporaryDir dir;
    const QString setPath = dir.filePath(QStringLiteral("set.ini"));
    const QByteArray before = "[kj]\r\nsun=2\r\nh1=\"\xb3\xa3\xd3\xc3\"\r\n; a comment\r\nwidth=4000\r\n";
    testutil::writeBytes(setPath, before);
    QVERIFY(!team::readSubscription(setPath));
    const auto subscription =
        team::subscriptionFromText(QStringLiteral("https://agent7@cloud.example.com/remote.php/dav/files/lead/team/"));
    QVERIFY(subscription);
    QVERIFY(team::writeSubscription(setPath, *subscription));
    const QByteArray after = testutil::readBytes(setPath);
    QVERIFY(after.startsWith(before));
    COMPARE_BYTES(
        after.mid(before.size()),
        "[team]\r\nsource=\"https://cloud.example.com/remote.php/dav/files/lead/team/\"\r\nuser=\"agent7\"\r\n");
    QVERIFY(team::readSubscription(setPath) == *subscription);
}

void TestTeamManifest::subscriptionFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("user");
    // clang-format off
    QTest::newRow("a folder")                 << "/srv/share/team" << true << "/srv/share/team" << "";
    QTest::newRow("a URL with its user")      << "https://amy@dav.example.com/t/" << true << "https://dav.example.com/t/" << "amy";
    QTest::newRow("a URL with a password")    << "https://amy:secret@dav.example.com/t/" << false << "" << "";
    QTest::newRow("nothing")                  << "  " << false << "" << "";
    // clang-format on
}

void TestTeamManifest::subscriptionFromText()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);
    const auto subscription = team::subscriptionFromText(text);
    QCOMPARE(subscription.has_value(), taken);
    if (taken) {
        QTEST(subscription->source, "source");
        QTEST(subscription->user, "user");
    }
}

void TestTeamManifest::passwordOnlyOverHttpsOrLoopback_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    // clang-format off
    QTest::newRow("https")                 << "https://cloud.example.com/dav/" << true;
    QTest::newRow("http to another host")  << "http://cloud.example.com/dav/" << false;
    QTest::newRow("http to 127.0.0.1")     << "http://127.0.0.1:8080/" << true;
    QTest::newRow("http to 127.0.0.2")     << "http://127.0.0.2/" << true;
    QTest::newRow("http to ::1")           << "http://[::1]:81/" << true;
    QTest::newRow("http to localhost")     << "http://localhost/" << true;
    QTest::newRow("http to a LAN address") << "http://192.168.1.10/" << false;
    QTest::newRow("ftp")                   << "ftp://127.0.0.1/" << false;
    // clang-format on
}

void TestTeamManifest::passwordOnlyOverHttpsOrLoopback()
{
    QFETCH(QString, url);
    QTEST(team::mayCarryPassword(QUrl(url)), "allowed");
}

QTEST_GUILESS_MAIN(TestTeamManifest)
#include "test_teammanifest.moc"
