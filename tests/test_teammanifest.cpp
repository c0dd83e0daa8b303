// The team library's rules without a server: which names a manifest may
// carry, what a manifest must hold, what a library is published as, the
// [team] section of set.ini and which URLs may carry a password.
#include "store/gbk.h"
#include "team/publication.h"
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
    void publicationCollectsPictures();
    void publicationKeepsEncoding();
    void pictureCopyNames_data();
    void pictureCopyNames();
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
    testutil::writeBytes(dir.filePath(QStringLiteral("kj.ini")), "[1]\r\n1=\"\xc4\xfa\xba\xc3\"\r\n");
    testutil::writeBytes(dir.filePath(QStringLiteral("set.ini")), "[kj]\r\nsun=1\r\n");
    team::TeamError error;
    auto publication = team::preparePublication(dir.path(), error);
    QVERIFY2(publication, qPrintable(error.text()));
    team::TeamManifest &manifest = publication->manifest;
    QCOMPARE(manifest.files.size(), size_t(2));
    QCOMPARE(manifest.files.at(QStringLiteral("kj.ini")), team::sha256Hex("[1]\r\n1=\"\xc4\xfa\xba\xc3\"\r\n"));
    // Without pictures, kj.ini goes as the file it is.
    QCOMPARE(publication->files.at(QStringLiteral("kj.ini")).path, dir.filePath(QStringLiteral("kj.ini")));
    manifest.version = 7;
    const auto back = team::TeamManifest::parse(manifest.toJson(), error);
    QVERIFY(back);
    QVERIFY(*back == manifest);

    QFile::remove(dir.filePath(QStringLiteral("set.ini")));
    QVERIFY(!team::preparePublication(dir.path(), error));
    QCOMPARE(error.failure, team::TeamFailure::NothingToSend);
}

namespace {

// The picture copy's name a file of these bytes gets.
QString copyOf(const QString &name, const QByteArray &bytes)
{
    return team::pictureCopyName(name, team::sha256Hex(bytes));
}

} // namespace

void TestTeamManifest::publicationCollectsPictures()
{
    QTemporaryDir lead, elsewhere;
    QDir(lead.path()).mkpath(QStringLiteral("pictures"));
    QDir(elsewhere.path()).mkpath(QStringLiteral("a"));
    QDir(elsewhere.path()).mkpath(QStringLiteral("b"));
    const QString logoA = elsewhere.filePath(QStringLiteral("a/logo.png"));
    const QString logoB = elsewhere.filePath(QStringLiteral("b/logo.png"));
    testutil::writeBytes(logoA, "logo A");
    testutil::writeBytes(logoB, "logo B");
    testutil::writeBytes(lead.filePath(QStringLiteral("welcome.png")), "welcome");
    testutil::writeBytes(lead.filePath(QStringLiteral("pictures/qr.png")), "qr");
    const QString kj =
        QStringLiteral("[1]\r\n1=\"您好[fh]在的\"\r\n2=\"`图`：%1\"\r\n3=\"`图`：D:\\图片\\尺码表.png\"\r\n"
                       "4=\"`图`：%2\"\r\n5=\"`图`：./welcome.png\"\r\n"
                       "[2]\r\n1=\"`图`：C:\\lead\\pictures\\qr.png\"\r\n2=\"`图`：%1\"\r\n"
                       "[3]\r\n1=\"`图`：%2\"\r\n")
            .arg(logoA, logoB);
    const QByteArray kjBytes = store::encodeGbk(kj);
    const QByteArray setBytes = store::encodeGbk(QStringLiteral("[kj]\r\nsun=2\r\nh1=\"售前\"\r\nh2=\"售后\"\r\n"));
    testutil::writeBytes(lead.filePath(QStringLiteral("kj.ini")), kjBytes);
    testutil::writeBytes(lead.filePath(QStringLiteral("set.ini")), setBytes);

    team::TeamError error;
    const auto publication = team::preparePublication(lead.path(), error);
    QVERIFY2(publication, qPrintable(error.text()));
    // Every picture a shown reply names, found wherever it lies, once each;
    // two of one name kept apart by their content.
    const std::map<QString, QString> pictures{
        {QStringLiteral("pictures/") + copyOf(QStringLiteral("logo.png"), "logo A"), logoA},
        {QStringLiteral("pictures/") + copyOf(QStringLiteral("logo.png"), "logo B"), logoB},
        {QStringLiteral("pictures/") + copyOf(QStringLiteral("welcome.png"), "welcome"),
         lead.filePath(QStringLiteral("welcome.png"))},
        {QStringLiteral("pictures/") + copyOf(QStringLiteral("qr.png"), "qr"),
         lead.filePath(QStringLiteral("pictures/qr.png"))},
    };
    QStringList listed;
    for (const auto &[name, hash] : publication->manifest.files)
        listed << name;
    QStringList expected{QStringLiteral("kj.ini"), QStringLiteral("set.ini")};
    for (const auto &[name, path] : pictures) {
        expected << name;
        QCOMPARE(QFileInfo(publication->files.at(name).path).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    }
    listed.sort();
    expected.sort();
    QCOMPARE(listed, expected);

    // The published kj.ini names the copies; the picture that can't be
    // read stays as it was, named in one line; text keeps its bytes.
    const QByteArray published = publication->files.at(QStringLiteral("kj.ini")).bytes;
    QCOMPARE(publication->manifest.files.at(QStringLiteral("kj.ini")), team::sha256Hex(published));
    const QString a = copyOf(QStringLiteral("logo.png"), "logo A"), b = copyOf(QStringLiteral("logo.png"), "logo B");
    const QString expectedKj =
        QStringLiteral("[1]\r\n1=\"您好[fh]在的\"\r\n2=\"`图`：pictures\\%1\"\r\n3=\"`图`：D:\\图片\\尺码表.png\"\r\n"
                       "4=\"`图`：pictures\\%2\"\r\n5=\"`图`：pictures\\%3\"\r\n"
                       "[2]\r\n1=\"`图`：pictures\\%4\"\r\n2=\"`图`：pictures\\%1\"\r\n"
                       "[3]\r\n1=\"`图`：%5\"\r\n") // no category of set.ini: as it is
            .arg(a, b, copyOf(QStringLiteral("welcome.png"), "welcome"), copyOf(QStringLiteral("qr.png"), "qr"), logoB);
    COMPARE_BYTES(published, store::encodeGbk(expectedKj));
    QCOMPARE(publication->unreadablePictures.size(), 1);
    const QString line = publication->unreadablePictures.first();
    QVERIFY2(line.startsWith(QStringLiteral("图片无法读取，其回复照常发布")), qPrintable(line));
    QVERIFY2(line.contains(QStringLiteral("分类「售前」第 3 条 D:\\图片\\尺码表.png（找不到文件）")), qPrintable(line));
    // set.ini goes as it is, and nothing of the lead's folder changed.
    QCOMPARE(publication->files.at(QStringLiteral("set.ini")).path, lead.filePath(QStringLiteral("set.ini")));
    COMPARE_BYTES(testutil::readBytes(lead.filePath(QStringLiteral("kj.ini"))), kjBytes);
    COMPARE_BYTES(testutil::readBytes(lead.filePath(QStringLiteral("set.ini"))), setBytes);
    QCOMPARE(QDir(lead.filePath(QStringLiteral("pictures"))).entryList(QDir::Files),
             QStringList{QStringLiteral("qr.png")});
}

void TestTeamManifest::publicationKeepsEncoding()
{
    // A kj.ini saved as UTF-8 with its mark is published in UTF-8 with it.
    QTemporaryDir lead;
    testutil::writeBytes(lead.filePath(QStringLiteral("pic.png")), "pic");
    testutil::writeBytes(lead.filePath(QStringLiteral("kj.ini")),
                         "\xef\xbb\xbf[1]\r\n1=\"`\xe5\x9b\xbe`\xef\xbc\x9a" + QFile::encodeName(lead.path()) +
                             "/pic.png\"\r\n2=\"\xe4\xbd\xa0\xe5\xa5\xbd\"\r\n");
    testutil::writeBytes(lead.filePath(QStringLiteral("set.ini")), "[kj]\r\nsun=1\r\n");
    team::TeamError error;
    const auto publication = team::preparePublication(lead.path(), error);
    QVERIFY2(publication, qPrintable(error.text()));
    COMPARE_BYTES(publication->files.at(QStringLiteral("kj.ini")).bytes,
                  "\xef\xbb\xbf[1]\r\n1=\"`\xe5\x9b\xbe`\xef\xbc\x9apictures\\" +
                      copyOf(QStringLiteral("pic.png"), "pic").toUtf8() + "\"\r\n2=\"\xe4\xbd\xa0\xe5\xa5\xbd\"\r\n");
}

void TestTeamManifest::pictureCopyNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("copy");          // after the hash and "-"
    const QString longBase(300, QChar(0x56fe)); // 图, 3 bytes each in UTF-8
    // clang-format off
    QTest::newRow("plain")                    << "尺码表.png" << "尺码表.png";
    QTest::newRow("characters Windows bans")  << "a:b*c?\"<d>|.png" << "a_b_c___d__.png";
    QTest::newRow("a trailing dot and blank") << "notes. " << "notes";
    QTest::newRow("no name at all")           << "" << "picture";
    QTest::newRow("too long: cut, extension kept") << longBase + ".jpeg" << QString(77, QChar(0x56fe)) + ".jpeg";
    // clang-format on
}

void TestTeamManifest::pictureCopyNames()
{
    QFETCH(QString, name);
    QFETCH(QString, copy);
    const QByteArray hash = team::sha256Hex("bytes");
    const QString made = team::pictureCopyName(name, hash);
    QCOMPARE(made, QString::fromLatin1(hash.left(16)) + QLatin1Char('-') + copy);
    QVERIFY(made.toUtf8().size() <= 255);
    QVERIFY(team::isAcceptedFileName(QStringLiteral("pictures/") + made));
    // The own name comes back from the copy's; another name stays.
    QCOMPARE(team::pictureOwnName(made), copy);
    QCOMPARE(team::pictureOwnName(copy), copy);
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

    // A CA file is kept beside them, and emptied when it goes.
    team::TeamSubscription withCa = *subscription;
    withCa.ca = QStringLiteral("/etc/velmora/shop-ca.pem");
    QVERIFY(team::writeSubscription(setPath, withCa));
    COMPARE_BYTES(
        testutil::readBytes(setPath).mid(before.size()),
        "[team]\r\nsource=\"https://cloud.example.com/remote.php/dav/files/lead/team/\"\r\nuser=\"agent7\"\r\n"
        "ca=\"/etc/velmora/shop-ca.pem\"\r\n");
    QVERIFY(team::readSubscription(setPath) == withCa);
    QVERIFY(team::writeSubscription(setPath, *subscription));
    QVERIFY(testutil::readBytes(setPath).endsWith("ca=\"\"\r\n"));
    QVERIFY(team::readSubscription(setPath) == *subscription);
    QVERIFY(testutil::readBytes(setPath).startsWith(before));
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
