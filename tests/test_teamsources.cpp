// Publishing and receiving a team library through both sources: a real
// Apache WebDAV server started here on 127.0.0.1 (tests/team/apacheserver.h)
// and a plain folder. Each test runs once per source.
#include "store/gbk.h"
#include "store/snippets.h"
#include "team/apacheserver.h"
#include "team/foldersource.h"
#include "team/holdingsource.h"
#include "team/publication.h"
#include "team/scriptedserver.h"
#include "team/silentrelay.h"
#include "team/teampoller.h"
#include "team/teampublisher.h"
#include "team/teamreceiver.h"
#include "team/webdavsource.h"
#include "testutil.h"

#include <QDateTime>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>

using team::TeamFailure;
using team::TeamReceiver;

// Runs libraries through a publish and receive round trip and checks what lands on disk and which
// error comes back. A lead's folder goes through a TeamPublisher into a TeamSource, and a
// TeamReceiver fetches it from a source into a cache and puts it in use. The publish() and
// receive() helpers turn these signal-driven calls into blocking ones. One Apache server serves
// the whole run and is emptied before each test, while the temporary work folder is replaced.
// source() and teamFolder() choose between WebDAV and folder by the name of the current data row,
// so row names are part of the logic.
Q_DECLARE_METATYPE(SilentRelay::Reach)
Q_DECLARE_METATYPE(team::TeamFailure)

class TestTeamSources : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() once before the first test, and init() again before each data
    // row, so the rows of one test do not see each other's files.
    void initTestCase();
    void init();

    // Qt Test runs the _data() function first and then the test once per row it added. A test
    // without a _data() partner runs a single time and has no row name.
    void receivesLibrary_data() { sources(); }
    void receivesLibrary();
    void newVersionArrivesWithinOnePoll_data() { sources(); }
    void newVersionArrivesWithinOnePoll();
    // Has no rows, so source() finds no "WebDAV" row name and this test uses the plain folder.
    void closedGateKeepsTheCopyWaiting();
    void publishesTwiceInARow_data() { sources(); }
    void publishesTwiceInARow();
    void secondPublisherIsRefused_data() { sources(); }
    void secondPublisherIsRefused();
    // Adds its own rows instead of sources(), but keeps "WebDAV" or "folder" at the start of their
    // names, because source() and teamFolder() look at that.
    void lockLeftByACrash_data();
    void lockLeftByACrash();
    void corruptedFileKeepsLastGoodCopy_data() { sources(); }
    void corruptedFileKeepsLastGoodCopy();
    void unreachableSourceKeepsOfflineCopy_data() { sources(); }
    void unreachableSourceKeepsOfflineCopy();
    void hostileManifestWritesNothing_data() { sources(); }
    void hostileManifestWritesNothing();
    void wrongPasswordIsReported();
    void silentServerTimesOut_data();
    void silentServerTimesOut();
    void publishTimeoutLeavesLockUsable_data();
    void publishTimeoutLeavesLockUsable();
    void publishRemovesDroppedFiles_data() { sources(); }
    void publishRemovesDroppedFiles();
    void downloadOfRemovedFileKeepsCopy_data() { sources(); }
    void downloadOfRemovedFileKeepsCopy();
    void failedRemovalLeavesPublishDone();
    void unwritableCacheKeepsCopy();
    void oversizedFileIsRefused_data();
    void oversizedFileIsRefused();
    void tricklingServerIsCut();
    void redirectIsNamed();
    void fullDiskInCacheGivesReason();
    void picturesTravel_data() { sources(); }
    void picturesTravel();
    void missingTeamFolderIsMade_data();
    void missingTeamFolderIsMade();
    void httpsIsVerified_data();
    void httpsIsVerified();
    void publicShareNeedsNoPassword_data();
    void publicShareNeedsNoPassword();

private:
    // Adds the two standard rows, one per kind of source.
    void sources();
    // A source of the current row's kind, on the test's team folder.
    std::unique_ptr<team::TeamSource> source(const char *password = ApacheServer::kPassword);
    // Where the current row's team files are on disk.
    QString teamFolder() const;
    // A library folder for a lead with one reply and one picture reply
    // (pictures/qr.png), and a picture reply for each of pictures (name and
    // bytes, written into its pictures/).
    QString leadLibrary(const QByteArray &reply, const QList<QPair<QString, QByteArray>> &pictures = {});

    // A WebDAV source reaching the test's Apache through relay, with a short timeout.
    std::unique_ptr<team::WebDavSource> relayedSource(const SilentRelay &relay) const;

    // Shared by the tests of the run: started in initTestCase() and emptied in init(). Its access
    // log is not reset there, so a test that counts requests has to compare with a count taken
    // before.
    ApacheServer m_server;
    std::unique_ptr<QTemporaryDir> m_work; // per test: the plain team folder, leads' and agents' folders
};

namespace {

// The transfer timeout of the tests that meet a server that never answers.
constexpr int kShortTimeoutMs = 300;

// "`图`：" in GBK, before a picture's path.
const QByteArray kPictureMarker = "`\xcd\xbc`\xa3\xba";
// The bytes of the picture every lead library has.
const QByteArray kQrBytes(3000, '\x89');

// The name in the team folder of the picture name of these bytes.
QString teamPicture(const QString &name, const QByteArray &bytes = kQrBytes)
{
    // Uses the publisher's naming function with the hash of the bytes. The bytes passed must
    // therefore be those that were published; the default fits qr.png as leadLibrary() writes it.
    return QStringLiteral("pictures/") + team::pictureCopyName(name, team::sha256Hex(bytes));
}

// The kj.ini the library in folder is published as.
QByteArray publishedKj(const QString &folder)
{
    // Prepares the publication again instead of reading the lead's own kj.ini, since the published
    // one can differ: picture replies point to names in the team folder that depend on the
    // pictures' content.
    team::TeamError error;
    const auto publication = team::preparePublication(folder, error);
    // A library that can't be prepared yields empty bytes, so a comparison with a received kj.ini
    // fails instead of passing by accident.
    if (!publication)
        return QByteArray();
    // A published file is either a file on disk, named by its path, or bytes made in memory with
    // an empty path. at() needs the key, so kj.ini has to be part of the publication.
    const team::PublishedFile &kj = publication->files.at(QStringLiteral("kj.ini"));
    return kj.path.isEmpty() ? kj.bytes : testutil::readBytes(kj.path);
}

// What one publish ended with. The version stays 0 when nothing was published; notRemoved lists
// dropped files that the publisher could not delete from the team folder.
struct Published {
    qint64 version = 0;
    team::TeamError error;
    QStringList notRemoved;
};

// Runs one publish to its end with a publisher that lives for this call only. It waits in an event
// loop, so other objects of the test, such as a running poller or a held receiver, go on working
// meanwhile.
Published publish(team::TeamSource &source, const QString &folder)
{
    // The publisher holds on to the source given here, so the source has to outlive the wait
    // below.
    team::TeamPublisher publisher(source);
    QSignalSpy done(&publisher, &team::TeamPublisher::published);
    publisher.publish(folder);
    // wait() notices signals that arrive after it starts, so this relies on publish() answering
    // from the event loop. Without an answer in 15 s the result is a Timeout marked "test:", to
    // tell it from a timeout the source reported.
    if (!done.wait(15000))
        return {0, {TeamFailure::Timeout, QStringLiteral("test: no answer")}, {}};
    // Argument 0 of the signal is the version and argument 1 the error. notRemoved() has to be
    // copied here, before the publisher goes out of scope.
    return {done.at(0).at(0).value<qint64>(), done.at(0).at(1).value<team::TeamError>(), publisher.notRemoved()};
}

// What one check ended with. It starts as Failed, so a result that was not filled in can't pass
// for a success.
struct Received {
    TeamReceiver::Outcome outcome = TeamReceiver::Outcome::Failed;
    team::TeamError error;
};

// One check; a staged copy is put in use at once.
Received receive(TeamReceiver &receiver)
{
    // The spy is connected before check(), so the answer can't come before something listens for
    // it.
    QSignalSpy done(&receiver, &TeamReceiver::checked);
    receiver.check();
    if (!done.wait(15000))
        return {TeamReceiver::Outcome::Failed, {TeamFailure::Timeout, QStringLiteral("test: no answer")}};
    Received result{done.at(0).at(0).value<TeamReceiver::Outcome>(), done.at(0).at(1).value<team::TeamError>()};
    // A check only stages a new copy; applyStaged() makes it the current one. If that fails the
    // outcome becomes Failed, so Staged from this helper means received and in use.
    if (result.outcome == TeamReceiver::Outcome::Staged && !receiver.applyStaged())
        result.outcome = TeamReceiver::Outcome::Failed;
    return result;
}

// Reads a file by its path relative to folder, for example "pictures/..." in a received copy.
QByteArray fileIn(const QString &folder, const QString &name)
{
    return testutil::readBytes(QDir(folder).filePath(name));
}

// Counts finished versions and staging folders together. A result of 1 after a failed check thus
// proves both that the old version is still there and that no staging folder was left. A cache
// folder that doesn't exist counts as 0.
int versionFolders(const QString &cache)
{
    return QDir(cache).entryList({QStringLiteral("v*"), QStringLiteral("staging-*")}, QDir::Dirs).size();
}

} // namespace

void TestTeamSources::initTestCase()
{
    // QSignalSpy keeps signal arguments as QVariants, so both types are registered before the
    // first spy is made.
    qRegisterMetaType<team::TeamError>();
    qRegisterMetaType<TeamReceiver::Outcome>();
    QString error;
    // Has to come before start(): httpsIsVerified() later asks the running server for its https
    // addresses.
    m_server.setHttps(true);
    // When this fails Qt Test skips the test functions, so none of them runs against a server that
    // isn't there.
    QVERIFY2(m_server.start(error), qPrintable(error));
}

void TestTeamSources::init()
{
    // Assigning the new folder destroys the previous QTemporaryDir, which deletes the last test's
    // files.
    m_work = std::make_unique<QTemporaryDir>();
    // FolderSource reports a missing team folder as an error and does not create it, as
    // missingTeamFolderIsMade() checks. The plain folder must therefore exist before a test
    // publishes into it.
    QDir(m_work->path()).mkpath(QStringLiteral("team"));
    m_server.emptyFolder(); // each test starts on an empty server folder
}

void TestTeamSources::sources()
{
    // Read by tests whose expectations differ between the kinds. source() and teamFolder() don't
    // read it; they go by the row's name.
    QTest::addColumn<bool>("webdav");
    // The name has to start with exactly "WebDAV". With another spelling source() and teamFolder()
    // would both quietly fall back to the plain folder.
    QTest::newRow("WebDAV") << true;
    QTest::newRow("folder") << false;
}

std::unique_ptr<team::TeamSource> TestTeamSources::source(const char *password)
{
    // Matching the start of the name lets rows such as "WebDAV, fresh" work too. Each call builds
    // a new source, so a lead and an agent in one test share nothing but the team folder itself.
    if (QByteArray(QTest::currentDataTag()).startsWith("WebDAV"))
        return std::make_unique<team::WebDavSource>(m_server.url(), QString::fromLatin1(ApacheServer::kUser),
                                                    QString::fromLatin1(password));
    // A plain folder has no login, so the password argument plays no part here.
    return std::make_unique<team::FolderSource>(teamFolder());
}

std::unique_ptr<team::WebDavSource> TestTeamSources::relayedSource(const SilentRelay &relay) const
{
    // The relay stands between this source and Apache, so a test can stop the answers while
    // another source that uses the server's own address still gets through.
    auto relayed = std::make_unique<team::WebDavSource>(relay.url(), QString::fromLatin1(ApacheServer::kUser),
                                                        QString::fromLatin1(ApacheServer::kPassword));
    // A request without an answer now ends after 300 ms, far below the 15 s the helpers wait. A
    // Timeout seen by a test is then the source's own and not the helper's.
    relayed->setTimeout(kShortTimeoutMs);
    return relayed;
}

QString TestTeamSources::teamFolder() const
{
    // Has to make the same choice as source(); otherwise a test would look at one team folder
    // while publishing to the other.
    if (QByteArray(QTest::currentDataTag()).startsWith("WebDAV"))
        return m_server.davFolder();
    return QDir(m_work->path()).filePath(QStringLiteral("team"));
}

QString TestTeamSources::leadLibrary(const QByteArray &reply, const QList<QPair<QString, QByteArray>> &pictures)
{
    // The folder's name comes from the reply's hash, so different replies in one test get
    // different folders and the same reply gets the same folder again. In that case kj.ini is
    // rewritten, but pictures of an earlier call stay in pictures/.
    const QString folder = QDir(m_work->path()).filePath(QStringLiteral("lead-") + QString::number(qHash(reply)));
    QDir(folder).mkpath(QStringLiteral("pictures"));
    // Category 1 starts with two fixed entries, the text reply under key 1 and the qr.png picture
    // under key 2.
    QByteArray kj = "[1]\r\n1=\"" + reply + "\"\r\n2=\"" + kPictureMarker + "pictures/qr.png\"\r\n";
    // Extra pictures follow the two fixed entries. With old.png and Case.png in the list, old.png
    // gets key 3 and Case.png key 4.
    int key = 3;
    for (const auto &[name, bytes] : pictures) {
        testutil::writeBytes(QDir(folder).filePath(QStringLiteral("pictures/") + name), bytes);
        kj += QByteArray::number(key++) + "=\"" + kPictureMarker + "pictures/" + name.toUtf8() + "\"\r\n";
    }
    testutil::writeBytes(QDir(folder).filePath(QStringLiteral("kj.ini")), kj);
    testutil::writeBytes(QDir(folder).filePath(QStringLiteral("set.ini")),
                         "[kj]\r\nsun=1\r\nh1=\"\xb3\xa3\xd3\xc3\"\r\n");
    // Written after the extra pictures, so an entry of the list that is also named qr.png would be
    // overwritten with these bytes.
    testutil::writeBytes(QDir(folder).filePath(QStringLiteral("pictures/qr.png")), kQrBytes);
    return folder;
}

// The plain round trip: publish into an empty team folder, receive into an empty cache, compare
// the files, then check once more without a change.
void TestTeamSources::receivesLibrary()
{
    const QString lead = leadLibrary("\xc4\xfa\xba\xc3[fh]welcome");
    auto leadSource = source();
    const Published published = publish(*leadSource, lead);
    QVERIFY2(!published.error.failed(), qPrintable(published.error.text()));
    // The team folder had no manifest, so numbering starts at 1.
    QCOMPARE(published.version, qint64(1));
    // The lock exists only while a publish runs. If it stayed behind, the next lead would be
    // refused until it had gone stale.
    QVERIFY(!QFile::exists(QDir(teamFolder()).filePath(team::kPublishLockName)));

    auto agentSource = source();
    const QString cache = m_work->filePath(QStringLiteral("cache"));
    TeamReceiver receiver(*agentSource, cache);
    Received received = receive(receiver);
    QVERIFY2(received.outcome == TeamReceiver::Outcome::Staged, qPrintable(received.error.text()));
    const QString copy = receiver.cache().currentFolder();
    // set.ini travels byte for byte, so it is compared with the lead's own file, while kj.ini is
    // compared with its published form.
    QCOMPARE(fileIn(copy, QStringLiteral("set.ini")), fileIn(lead, QStringLiteral("set.ini")));
    QCOMPARE(fileIn(copy, QStringLiteral("kj.ini")), publishedKj(lead));
    // In the copy the picture lies under its content-based name and not as pictures/qr.png.
    QCOMPARE(fileIn(copy, teamPicture(QStringLiteral("qr.png"))), kQrBytes);
    QCOMPARE(receiver.cache().currentManifest()->version, qint64(1));

    // Asked again, the server answers that nothing changed.
    received = receive(receiver);
    QVERIFY2(received.outcome == TeamReceiver::Outcome::Unchanged, qPrintable(received.error.text()));
    // The folder in use stays the same and no second version folder appears, so an unchanged
    // library costs no new copy.
    QCOMPARE(receiver.cache().currentFolder(), copy);
    QCOMPARE(versionFolders(cache), 1);
}

// A poller that is left running has to pick up a second version by itself and soon after it was
// published.
void TestTeamSources::newVersionArrivesWithinOnePoll()
{
    auto leadSource = source();
    QVERIFY(!publish(*leadSource, leadLibrary("v1")).error.failed());
    auto agentSource = source();
    TeamReceiver receiver(*agentSource, m_work->filePath(QStringLiteral("cache")));
    // In milliseconds. Short enough to keep the test quick, and the base of the time limit checked
    // below.
    const int interval = 400;
    team::TeamPoller poller(receiver, interval);
    QSignalSpy applied(&poller, &team::TeamPoller::applied);
    QSignalSpy failed(&poller, &team::TeamPoller::failed);
    poller.start();
    // The first copy is received without a publish in between, which shows that the poller does
    // not need a change after its start to begin.
    QVERIFY(applied.wait(5000));
    QCOMPARE(applied.last().at(0).value<qint64>(), qint64(1));

    const QString v2 = leadLibrary("v2");
    const Published published = publish(*leadSource, v2);
    QCOMPARE(published.version, qint64(2));
    QElapsedTimer sincePublish;
    // Started once the publish has ended, so the publish's own duration doesn't count. The limit
    // below is 400 + 1000 = 1400 ms.
    sincePublish.start();
    QVERIFY(applied.wait(5000));
    // One interval, and the time the check itself takes.
    QVERIFY2(sincePublish.elapsed() < interval + 1000, qPrintable(QString::number(sincePublish.elapsed())));
    QCOMPARE(applied.last().at(0).value<qint64>(), qint64(2));
    QCOMPARE(fileIn(receiver.cache().currentFolder(), QStringLiteral("kj.ini")), publishedKj(v2));
    // Polls also run while publish() waits in its event loop. None of them may report a failure
    // because it met a publish that was half done.
    QCOMPARE(failed.count(), 0);
}

// Has no data rows, so source() returns the plain folder here. The gate holds back putting a copy
// in use, but not fetching it.
void TestTeamSources::closedGateKeepsTheCopyWaiting()
{
    // While its owner's gate is closed a received copy waits, staged; the
    // poller tries it again by itself and puts it in use once the gate
    // opens. A check that finds nothing new says so, and is no new copy.
    auto leadSource = source();
    QVERIFY(!publish(*leadSource, leadLibrary("v1")).error.failed());
    auto agentSource = source();
    TeamReceiver receiver(*agentSource, m_work->filePath(QStringLiteral("cache")));
    team::TeamPoller poller(receiver, 400);
    bool open = false;
    // The gate reads the local variable by reference, so setting open to true below is enough; the
    // poller learns of it when it next asks.
    poller.setGate([&open] { return open; });
    QSignalSpy applied(&poller, &team::TeamPoller::applied);
    QSignalSpy unchanged(&poller, &team::TeamPoller::unchanged);
    poller.start();
    // Waits for the copy to be fetched completely. Checking applied before that would prove
    // nothing, since there would be nothing to apply yet.
    QTRY_VERIFY_WITH_TIMEOUT(receiver.hasStaged(), 10000);
    QCOMPARE(applied.count(), 0);
    // No earlier version exists, so with the gate closed there is no copy in use at all.
    QVERIFY(receiver.cache().currentFolder().isEmpty());
    open = true;
    // Nothing in the test calls applyStaged(), so this signal shows that the poller tried again on
    // its own.
    QTRY_COMPARE_WITH_TIMEOUT(applied.count(), 1, 10000);
    QCOMPARE(applied.last().at(0).value<qint64>(), qint64(1));
    QVERIFY(!receiver.hasStaged());
    // Waits for a whole further check to end, so that the count of applied copies after it proves
    // something.
    QTRY_VERIFY_WITH_TIMEOUT(unchanged.count() >= 1, 10000);
    QCOMPARE(applied.count(), 1);
}

void TestTeamSources::publishesTwiceInARow()
{
    // Apache tags a file it just wrote weakly for about a second, and a weak
    // tag never matches If-Match: the manifest's own content decides.
    auto leadSource = source();
    // The same source is used for three publishes without a pause, which puts the second and third
    // inside the short time in which Apache's tags are weak. A publisher that relied on If-Match
    // alone would take its own last manifest for someone else's.
    for (qint64 version = 1; version <= 3; ++version) {
        // Each round has another reply and so another library, and the version must rise by
        // exactly one.
        const Published published = publish(*leadSource, leadLibrary("reply " + QByteArray::number(version)));
        QVERIFY2(!published.error.failed(), qPrintable(published.error.text()));
        QCOMPARE(published.version, version);
    }
}

// Two leads publish at the same time on top of version 1. Exactly one of them may win, and the
// other must be told of the conflict.
void TestTeamSources::secondPublisherIsRefused()
{
    auto base = source();
    QVERIFY(!publish(*base, leadLibrary("base")).error.failed());
    const QString leadA = leadLibrary("from A"), leadB = leadLibrary("from B");
    // Each lead gets a source of its own, as two separate machines would have.
    auto sourceA = source(), sourceB = source();
    team::TeamPublisher a(*sourceA), b(*sourceB);
    QSignalSpy doneA(&a, &team::TeamPublisher::published), doneB(&b, &team::TeamPublisher::published);
    // Both publishes are started before an event loop runs, so their requests can overlap. With
    // the blocking publish() helper the second would begin after the first had ended, and there
    // would be no conflict.
    a.publish(leadA);
    b.publish(leadB);
    // B's answer may arrive while the test still waits for A, and wait() would not report a signal
    // that has already come. That is why count() is asked first.
    QVERIFY(doneA.count() || doneA.wait(15000));
    QVERIFY(doneB.count() || doneB.wait(15000));
    const auto errorA = doneA.at(0).at(1).value<team::TeamError>();
    const auto errorB = doneB.at(0).at(1).value<team::TeamError>();
    // True when exactly one of them failed. Two winners would mean that one library silently
    // replaced the other; two losers would mean that they blocked each other.
    QVERIFY2(errorA.failed() != errorB.failed(), qPrintable(errorA.text() + QLatin1Char('/') + errorB.text()));
    const team::TeamError &refused = errorA.failed() ? errorA : errorB;
    QVERIFY2(refused.failure == TeamFailure::Conflict, qPrintable(refused.text()));
    QCOMPARE(refused.text(), QStringLiteral("团队库已被他人更新，请重新获取后再发布"));
    const QString winner = errorA.failed() ? leadB : leadA;

    // What an agent receives is the winner's library, whole and verified.
    auto agentSource = source();
    TeamReceiver receiver(*agentSource, m_work->filePath(QStringLiteral("cache")));
    const Received received = receive(receiver);
    QVERIFY2(received.outcome == TeamReceiver::Outcome::Staged, qPrintable(received.error.text()));
    // Version 1 was the base, so one successful publish on top of it makes 2.
    QCOMPARE(receiver.cache().currentManifest()->version, qint64(2));
    QCOMPARE(fileIn(receiver.cache().currentFolder(), QStringLiteral("kj.ini")), publishedKj(winner));
    QVERIFY(!QFile::exists(QDir(teamFolder()).filePath(team::kPublishLockName)));
}

void TestTeamSources::lockLeftByACrash_data()
{
    // How long ago the lock was stamped. The value -1 stands for a lock folder without a stamp
    // file.
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("publishes");
    for (const char *kind : {"WebDAV", "folder"}) {
        // 11 * 60 is 660 s, just over the limit of 600 s, while the fresh row's 60 s is well under
        // it. The row names begin with the kind, as source() needs.
        QTest::addRow("%s", kind) << 11 * 60 << true;               // older than ten minutes: taken over
        QTest::addRow("%s, fresh", kind) << 60 << false;            // another lead is at work
        QTest::addRow("%s, without its time", kind) << -1 << false; // ended before writing it
    }
}

// Plants a lock by hand through the source itself and then publishes against it. A stale lock must
// be taken over, and a fresh or unstamped one must be respected.
void TestTeamSources::lockLeftByACrash()
{
    QFETCH(int, ageSeconds);
    QFETCH(bool, publishes);
    auto leadSource = source();
    // A lock as a publisher leaves it when it ends before removing it.
    bool planted = false;
    // The lock is a folder with a stamp file inside, so it takes two calls: the stamp is stored
    // from the callback of the folder's creation, once there is a place to put it.
    leadSource->makeFolder(team::kPublishLockName, true, [&](const team::StoreResult &r) {
        // For the row without a time the work ends here, with the folder made and no stamp in it.
        if (ageSeconds < 0) {
            planted = !r.error.failed();
            return;
        }
        // The stamp is the time in seconds since the epoch as text with a line end, here moved
        // back by ageSeconds. The inner callback takes r by value, because the outer reference
        // need not be valid any more when it runs.
        leadSource->store(team::kPublishLockStamp,
                          QByteArray::number(QDateTime::currentSecsSinceEpoch() - ageSeconds) + "\n",
                          team::WriteRule::Always, QByteArray(),
                          [&, r](const team::StoreResult &s) { planted = !r.error.failed() && !s.error.failed(); });
    });
    // Lets the event loop run until both callbacks are through. They write to locals of this
    // function, so the test must not go on before that.
    QTRY_VERIFY(planted);
    const Published published = publish(*leadSource, leadLibrary("after a crash"));
    if (publishes) {
        QVERIFY2(!published.error.failed(), qPrintable(published.error.text()));
        QVERIFY(!QFile::exists(QDir(teamFolder()).filePath(team::kPublishLockName)));
    } else {
        QCOMPARE(published.error.failure, TeamFailure::Conflict);
        // The refusal came before the manifest was written, so agents still see no library at all.
        QVERIFY(!QFile::exists(QDir(teamFolder()).filePath(team::kManifestName)));
        QVERIFY(QFile::exists(QDir(teamFolder()).filePath(team::kPublishLockStamp))); // not ours to remove
        // A lock without its time gets the time it was found: it goes stale too.
        const qint64 since = fileIn(teamFolder(), team::kPublishLockStamp).trimmed().toLongLong();
        // Tested for the unstamped row only. A missing or unreadable time would turn into 0 and be
        // far more than 60 s away from now, so this passes only if the refused publisher wrote a
        // current time.
        QVERIFY(ageSeconds >= 0 || qAbs(QDateTime::currentSecsSinceEpoch() - since) < 60);
    }
}

// A file that doesn't fit its manifest must not replace the copy in use, even though the manifest
// itself is good and newer.
void TestTeamSources::corruptedFileKeepsLastGoodCopy()
{
    auto leadSource = source();
    const QString v1 = leadLibrary("good");
    QVERIFY(!publish(*leadSource, v1).error.failed());
    auto agentSource = source();
    const QString cache = m_work->filePath(QStringLiteral("cache"));
    TeamReceiver receiver(*agentSource, cache);
    QVERIFY(receive(receiver).outcome == TeamReceiver::Outcome::Staged);
    const QString copy = receiver.cache().currentFolder();

    // Version 2 is published whole, so its manifest holds the right hash of kj.ini. Only the
    // damage done afterwards makes the two disagree.
    QVERIFY(!publish(*leadSource, leadLibrary("newer")).error.failed());
    // The file on the server is cut short after the manifest was written.
    QFile onServer(QDir(teamFolder()).filePath(QStringLiteral("kj.ini")));
    // ReadWrite opens the file without emptying it, so the resize below leaves the first five
    // bytes in place.
    QVERIFY(onServer.open(QIODevice::ReadWrite));
    QVERIFY(onServer.resize(5));
    onServer.close();

    const Received received = receive(receiver);
    QVERIFY(received.outcome == TeamReceiver::Outcome::Failed);
    // The check must fail by the hash: the shortened file still exists and is served without an
    // error.
    QCOMPARE(received.error.failure, TeamFailure::HashMismatch);
    QCOMPARE(received.error.text(), QStringLiteral("团队库文件校验失败，继续使用上次的副本：kj.ini"));
    QCOMPARE(receiver.cache().currentFolder(), copy);
    QCOMPARE(fileIn(copy, QStringLiteral("kj.ini")), publishedKj(v1));
    // The manifest in use stays version 1 as well. If it had moved on to 2, the next check could
    // take the damaged version for one it already has.
    QCOMPARE(receiver.cache().currentManifest()->version, qint64(1));
    QCOMPARE(versionFolders(cache), 1); // the failed copy's staging folder is gone
}

void TestTeamSources::unreachableSourceKeepsOfflineCopy()
{
    QFETCH(bool, webdav);
    auto leadSource = source();
    const QString v1 = leadLibrary("offline");
    QVERIFY(!publish(*leadSource, v1).error.failed());
    const QString cache = m_work->filePath(QStringLiteral("cache"));
    {
        // This receiver is destroyed at the end of the block, so what the second one knows can
        // only come from the cache on disk, as after a restart.
        auto agentSource = source();
        TeamReceiver receiver(*agentSource, cache);
        QVERIFY(receive(receiver).outcome == TeamReceiver::Outcome::Staged);
    }
    // The next start finds the server gone (nothing listens on its port) or
    // the share unmounted.
    std::unique_ptr<team::TeamSource> gone;
    if (webdav) {
        QUrl url = m_server.url();
        // A port that nobody listens on refuses the connection at once, so the result is
        // Unreachable and not a timeout.
        url.setPort(ApacheServer::freePort());
        gone = std::make_unique<team::WebDavSource>(url, QStringLiteral("lead"), QStringLiteral("pw"));
    } else {
        // This folder was never created, which is how a share that isn't mounted looks to the
        // program.
        gone = std::make_unique<team::FolderSource>(m_work->filePath(QStringLiteral("unmounted")));
    }
    TeamReceiver receiver(*gone, cache);
    const Received received = receive(receiver);
    QVERIFY(received.outcome == TeamReceiver::Outcome::Failed);
    // The two kinds fail differently: the server can't be reached, while the folder is simply not
    // there.
    QCOMPARE(received.error.failure, webdav ? TeamFailure::Unreachable : TeamFailure::MissingFolder);
    // currentFolder() still gives the version 1 copy, although this receiver has never had a
    // successful check.
    QCOMPARE(fileIn(receiver.cache().currentFolder(), QStringLiteral("kj.ini")), publishedKj(v1));
}

// A manifest comes from outside and names the files to write, so a name that climbs out of the
// copy's folder must spoil the manifest as a whole.
void TestTeamSources::hostileManifestWritesNothing()
{
    auto leadSource = source();
    QVERIFY(!publish(*leadSource, leadLibrary("fine")).error.failed());
    const QString manifestPath = QDir(teamFolder()).filePath(team::kManifestName);
    QByteArray manifest = testutil::readBytes(manifestPath);
    // From a staging folder in agent/cache this path would leave pictures/, then the staging
    // folder, then cache, and end at agent/escaped.png. Without a match the manifest would stay
    // good, and the BadManifest check below would fail.
    manifest.replace(teamPicture(QStringLiteral("qr.png")).toUtf8(), "pictures/../../../escaped.png");
    // Works on the text, so it depends on how the manifest's JSON is spaced.
    manifest.replace("\"version\": 1", "\"version\": 2");
    QFile file(manifestPath);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(manifest);
    file.close();

    auto agentSource = source();
    // The cache lies one level deeper than in the other tests, so a file that escaped would still
    // land inside the temporary folder, where the checks below can find it.
    TeamReceiver receiver(*agentSource, m_work->filePath(QStringLiteral("agent/cache")));
    const Received received = receive(receiver);
    QCOMPARE(received.error.failure, TeamFailure::BadManifest);
    // Not even the harmless files of this manifest were put in use.
    QVERIFY(receiver.cache().currentFolder().isEmpty());
    QVERIFY(!QFile::exists(m_work->filePath(QStringLiteral("escaped.png"))));
    QVERIFY(!QFile::exists(m_work->filePath(QStringLiteral("agent/escaped.png"))));
}

// Both directions must report a refused login, and a refused publish must leave nothing on the
// server.
void TestTeamSources::wrongPasswordIsReported()
{
    const QString lead = leadLibrary("secret");
    team::WebDavSource wrong(m_server.url(), QString::fromLatin1(ApacheServer::kUser), QStringLiteral("wrong"));
    const Published published = publish(wrong, lead);
    QCOMPARE(published.error.failure, TeamFailure::Unauthorized);
    QVERIFY(published.error.text().contains(QLatin1String("401")));
    // Hidden entries are included because the lock's name starts with a dot; without that flag a
    // forgotten lock would go unnoticed.
    QVERIFY(QDir(m_server.davFolder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    TeamReceiver receiver(wrong, m_work->filePath(QStringLiteral("cache")));
    QCOMPARE(receive(receiver).error.failure, TeamFailure::Unauthorized);

    // A password is never sent over plain http to another machine.
    team::WebDavSource remote(QUrl(QStringLiteral("http://192.0.2.1/team/")), QStringLiteral("u"), QStringLiteral("p"));
    TeamReceiver insecure(remote, m_work->filePath(QStringLiteral("cache2")));
    // The error is InsecureUrl and not Unreachable or Timeout, so the address itself was the
    // reason and no failed connection.
    QCOMPARE(receive(insecure).error.failure, TeamFailure::InsecureUrl);
}

void TestTeamSources::unwritableCacheKeepsCopy()
{
    // The folder that init() made. The source works here; only the agent's own disk is the
    // problem.
    const QString teamDir = m_work->filePath(QStringLiteral("team"));
    team::FolderSource folder(teamDir);
    QVERIFY(!publish(folder, leadLibrary("cache")).error.failed());
    // The cache's place is taken by a file: nothing can be written there.
    const QString blocked = m_work->filePath(QStringLiteral("blocked"));
    // A path below a regular file can't be created, which gives a write failure that doesn't
    // depend on permissions or on the user running the test.
    testutil::writeBytes(blocked, "x");
    TeamReceiver receiver(folder, blocked + QStringLiteral("/cache"));
    const Received received = receive(receiver);
    QCOMPARE(received.error.failure, TeamFailure::WriteFailed);
    QVERIFY(received.error.text().startsWith(QStringLiteral("无法写入团队库文件")));
}

void TestTeamSources::silentServerTimesOut_data()
{
    QTest::addColumn<QByteArray>("unanswered"); // the request never answered; empty: the server hangs
    QTest::newRow("server hangs") << QByteArray();
    // The start of an HTTP request line. The space after the name ends the path, so a longer name
    // that begins the same way is not meant.
    QTest::newRow("a file is never answered") << QByteArray("GET /kj.ini ");
}

// A server that accepts requests but stays silent must end the check with a timeout, keep the old
// copy, and do no harm to the next check.
void TestTeamSources::silentServerTimesOut()
{
    QFETCH(QByteArray, unanswered);
    // The lead talks to Apache directly. Only the agent goes through the relay, so version 2 can
    // be published whatever the relay is told to do.
    team::WebDavSource lead(m_server.url(), QString::fromLatin1(ApacheServer::kUser),
                            QString::fromLatin1(ApacheServer::kPassword));
    const QString v1 = leadLibrary("before the silence");
    QVERIFY(!publish(lead, v1).error.failed());
    SilentRelay relay(m_server.url().port());
    auto agentSource = relayedSource(relay);
    const QString cache = m_work->filePath(QStringLiteral("cache"));
    TeamReceiver receiver(*agentSource, cache);
    // The relay still passes everything on here, which gives the agent a version 1 to fall back
    // on.
    QVERIFY(receive(receiver).outcome == TeamReceiver::Outcome::Staged);
    const QString copy = receiver.cache().currentFolder();

    const QString v2 = leadLibrary("after the silence");
    QVERIFY(!publish(lead, v2).error.failed());
    if (unanswered.isEmpty())
        relay.setSilent(true);
    else
        relay.silenceRequest(unanswered, SilentRelay::Reach::ItsConnection);
    // The receive helper waits far longer than the timeout: the check ends by it.
    const Received timedOut = receive(receiver);
    QVERIFY(timedOut.outcome == TeamReceiver::Outcome::Failed);
    QCOMPARE(timedOut.error.failure, TeamFailure::Timeout);
    QCOMPARE(timedOut.error.text(), QStringLiteral("连接团队库超时，继续使用上次的副本"));
    // Confirms that the named request really was the one left without an answer, and that it was
    // made once. In the other row no single request is named, so there is nothing to count.
    QVERIFY(unanswered.isEmpty() || relay.silencedRequests() == 1);
    QCOMPARE(receiver.cache().currentFolder(), copy);
    QCOMPARE(fileIn(copy, QStringLiteral("kj.ini")), publishedKj(v1));
    // In the row with the silent file the manifest had already been read, so the check ended in
    // the middle of a download. Its staging folder must be gone all the same.
    QCOMPARE(versionFolders(cache), 1);

    // The server answers again: the next check brings the new version.
    relay.setSilent(false);
    const Received received = receive(receiver);
    QVERIFY2(received.outcome == TeamReceiver::Outcome::Staged, qPrintable(received.error.text()));
    QCOMPARE(receiver.cache().currentManifest()->version, qint64(2));
    QCOMPARE(fileIn(receiver.cache().currentFolder(), QStringLiteral("kj.ini")), publishedKj(v2));
}

void TestTeamSources::publishTimeoutLeavesLockUsable_data()
{
    QTest::addColumn<QByteArray>("unanswered");
    QTest::addColumn<SilentRelay::Reach>("reach");
    QTest::addColumn<bool>("released"); // the lock is gone at once, else it is taken over once stale
    using Reach = SilentRelay::Reach;
    // The four rows with ItsConnection expect the lock to be gone right after the timeout,
    // whichever step was left without an answer.
    QTest::newRow("taking the lock") << QByteArray("MKCOL /.velmora-publish.lock") << Reach::ItsConnection << true;
    QTest::newRow("stamping the lock") << QByteArray("PUT /.velmora-publish.lock/since ") << Reach::ItsConnection
                                       << true;
    QTest::newRow("a file") << QByteArray("PUT /kj.ini ") << Reach::ItsConnection << true;
    QTest::newRow("the manifest") << QByteArray("PUT /manifest.json ") << Reach::ItsConnection << true;
    // Even with the whole relay silent the next publish is expected to go through, because the
    // silence began at the request that takes the lock. The two rows below fall silent later and
    // leave a lock behind.
    QTest::newRow("hangs at the lock") << QByteArray("MKCOL /.velmora-publish.lock") << Reach::Everything << true;
    QTest::newRow("hangs at the stamp") << QByteArray("PUT /.velmora-publish.lock/since ") << Reach::Everything
                                        << false;
    QTest::newRow("hangs at the manifest") << QByteArray("PUT /manifest.json ") << Reach::Everything << false;
}

// A publish that times out may leave its lock, but must not shut the team out for good, and it
// must not use up a version number.
void TestTeamSources::publishTimeoutLeavesLockUsable()
{
    QFETCH(QByteArray, unanswered);
    QFETCH(SilentRelay::Reach, reach);
    QFETCH(bool, released);
    team::WebDavSource direct(m_server.url(), QString::fromLatin1(ApacheServer::kUser),
                              QString::fromLatin1(ApacheServer::kPassword));
    // Makes version 1, so the publish after the timeout can be told from it by its number.
    QVERIFY(!publish(direct, leadLibrary("published before")).error.failed());
    SilentRelay relay(m_server.url().port());
    auto relayed = relayedSource(relay);
    relay.silenceRequest(unanswered, reach);
    const Published timedOut = publish(*relayed, leadLibrary("timed out"));
    // The named request must have been met exactly once; with 0 the timeout would have had some
    // other cause.
    QCOMPARE(relay.silencedRequests(), 1);
    QCOMPARE(timedOut.error.failure, TeamFailure::Timeout);
    // A publish that timed out reports no version, even in the rows where the manifest itself was
    // the step without an answer.
    QCOMPARE(timedOut.version, qint64(0));
    const QString stamp = QDir(m_server.davFolder()).filePath(team::kPublishLockStamp);

    // The server answers again, and a lead publishes anew.
    relay.setSilent(false);
    const QString again = leadLibrary("published again");
    Published later = publish(*relayed, again);
    if (!released) {
        // The lock of the publish that timed out stays until it is stale,
        // as one left by a crash: never for good.
        QCOMPARE(later.error.failure, TeamFailure::Conflict);
        // Holds for the row that hangs at the stamp too: the publish just refused gives an
        // unstamped lock the time at which it found it, as lockLeftByACrash() checks.
        QVERIFY(QFile::exists(stamp));
        // Sets the stamp back by 660 s directly on the server's disk, past the limit of ten
        // minutes, instead of waiting for it to grow old.
        testutil::writeBytes(stamp, QByteArray::number(QDateTime::currentSecsSinceEpoch() - 11 * 60) + "\n");
        later = publish(*relayed, again);
    }
    QVERIFY2(!later.error.failed(), qPrintable(later.error.text()));
    // Version 1 came before the timeout, so 2 shows that the publish in between was not counted.
    QCOMPARE(later.version, qint64(2));
    QVERIFY(!QFile::exists(QDir(m_server.davFolder()).filePath(team::kPublishLockName)));
    QCOMPARE(fileIn(m_server.davFolder(), QStringLiteral("kj.ini")), publishedKj(again));
}

// After a publish, files that only the previous manifest listed are removed. Files that people put
// into the team folder themselves are left alone.
void TestTeamSources::publishRemovesDroppedFiles()
{
    auto leadSource = source();
    const QString v1 =
        leadLibrary("with old pictures", {{QStringLiteral("old.png"), "old"}, {QStringLiteral("Case.png"), "case"}});
    QVERIFY(!publish(*leadSource, v1).error.failed());
    // Files of the team folder no manifest ever listed.
    const QDir team(teamFolder());
    // One such file lies at the top and one in pictures/, so a cleanup that went by folder instead
    // of by the old manifest would be noticed.
    testutil::writeBytes(team.filePath(QStringLiteral("readme.txt")), "for the team");
    testutil::writeBytes(team.filePath(QStringLiteral("pictures/handmade.png")), "by hand");

    // case.png has the same bytes as the earlier Case.png and so the same hash, which leaves
    // letter case as the only difference between their names in the team folder. old.png is
    // dropped altogether.
    const QString v2 = leadLibrary("without them", {{QStringLiteral("case.png"), "case"}});
    const Published published = publish(*leadSource, v2);
    QVERIFY2(!published.error.failed(), qPrintable(published.error.text()));
    QCOMPARE(published.version, qint64(2));
    // Empty, so leaving Case.png in place was a decision and was not reported as a removal that
    // failed.
    QCOMPARE(published.notRemoved, QStringList());
    QVERIFY(!team.exists(teamPicture(QStringLiteral("old.png"), "old")));
    QVERIFY(team.exists(teamPicture(QStringLiteral("qr.png"))));
    // Only its case tells it from a file kept: on a share that ignores case it is that file.
    QVERIFY(team.exists(teamPicture(QStringLiteral("Case.png"), "case")));
    QVERIFY(team.exists(QStringLiteral("readme.txt")));
    QVERIFY(team.exists(QStringLiteral("pictures/handmade.png")));
    QVERIFY(!team.exists(team::kPublishLockName));
}

// A lead may publish while an agent is downloading, and so remove a file the agent is about to
// fetch. That check must fail cleanly and the next one succeed.
void TestTeamSources::downloadOfRemovedFileKeepsCopy()
{
    auto leadSource = source();
    const QString v1 = leadLibrary("first");
    QVERIFY(!publish(*leadSource, v1).error.failed());
    auto agentInner = source();
    // Passes calls on to the real source but can hold back one fetch, which makes the overlap
    // happen every time instead of by luck.
    HoldingSource agentSource(*agentInner);
    const QString cache = m_work->filePath(QStringLiteral("cache"));
    TeamReceiver receiver(agentSource, cache);
    QVERIFY(receive(receiver).outcome == TeamReceiver::Outcome::Staged);
    const QString copy = receiver.cache().currentFolder();

    // Only version 2 has extra.png, so it is new to the agent, which must fetch it, and version 3
    // removes it.
    const QString v2 = leadLibrary("second", {{QStringLiteral("extra.png"), "extra"}});
    const QString extra = teamPicture(QStringLiteral("extra.png"), "extra");
    QVERIFY(!publish(*leadSource, v2).error.failed());
    // The agent has read version 2's manifest when version 3 drops the picture.
    agentSource.holdFetchOf(extra);
    QSignalSpy checked(&receiver, &TeamReceiver::checked);
    receiver.check();
    // From here on the agent has version 2's manifest and is stopped just before the picture.
    QTRY_VERIFY(agentSource.holding());
    const QString v3 = leadLibrary("third");
    // This publish runs to its end while the receiver's check is still open.
    QVERIFY(!publish(*leadSource, v3).error.failed());
    // Makes sure the picture is really gone before the held fetch goes on; otherwise the fetch
    // could succeed and the test would prove nothing.
    QVERIFY(!QDir(teamFolder()).exists(extra));
    agentSource.release();
    QVERIFY(checked.wait(15000));
    QVERIFY(checked.at(0).at(0).value<TeamReceiver::Outcome>() == TeamReceiver::Outcome::Failed);
    const auto missing = checked.at(0).at(1).value<team::TeamError>();
    QCOMPARE(missing.failure, TeamFailure::NotFound);
    // The error names the missing file by its path in the team folder.
    QCOMPARE(missing.detail, extra);
    QCOMPARE(receiver.cache().currentFolder(), copy);
    QCOMPARE(fileIn(copy, QStringLiteral("kj.ini")), publishedKj(v1));
    QCOMPARE(versionFolders(cache), 1);

    // A new check reads version 3's manifest, which no longer asks for the picture. The agent thus
    // goes from version 1 straight to 3.
    const Received received = receive(receiver);
    QVERIFY2(received.outcome == TeamReceiver::Outcome::Staged, qPrintable(received.error.text()));
    QCOMPARE(receiver.cache().currentManifest()->version, qint64(3));
    QCOMPARE(fileIn(receiver.cache().currentFolder(), QStringLiteral("kj.ini")), publishedKj(v3));
}

// Cleaning up comes after the new version is in place, so a removal that fails is reported as a
// remark and not as a failed publish.
void TestTeamSources::failedRemovalLeavesPublishDone()
{
    team::WebDavSource lead(m_server.url(), QString::fromLatin1(ApacheServer::kUser),
                            QString::fromLatin1(ApacheServer::kPassword));
    const QString v1 = leadLibrary("to be dropped", {{QStringLiteral("old.png"), "old"}});
    const QString old = teamPicture(QStringLiteral("old.png"), "old");
    QVERIFY(!publish(lead, v1).error.failed());
    // The server may not change pictures/ any more (the file system refuses
    // it): the dropped picture can't be removed.
    const QString pictures = QDir(m_server.davFolder()).filePath(team::kPicturesFolder);
    // Deleting a file needs write permission on its folder, so taking that away blocks the
    // removal. Nothing has to be added there: the new library's only picture is qr.png, which is
    // already present with the same bytes.
    QVERIFY(QFile::setPermissions(pictures, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                                QFileDevice::ExeGroup));
    // Done without the publish() helper, because the permissions must be restored before a check
    // can end the test, and because notRemovedText() is asked later.
    team::TeamPublisher publisher(lead);
    QSignalSpy done(&publisher, &team::TeamPublisher::published);
    publisher.publish(leadLibrary("dropped"));
    const bool answered = done.wait(15000);
    // Has to come before the first QVERIFY, which leaves the function when it fails. The folder
    // would then stay read-only and get in the way of emptying the server folder for the next
    // test.
    QFile::setPermissions(pictures, QFile::permissions(pictures) | QFileDevice::WriteOwner);
    QVERIFY(answered);
    const auto error = done.at(0).at(1).value<team::TeamError>();
    QVERIFY2(!error.failed(), qPrintable(error.text()));
    QCOMPARE(done.at(0).at(0).value<qint64>(), qint64(2));
    QCOMPARE(publisher.notRemoved(), QStringList{old});
    QCOMPARE(publisher.notRemovedText(), QStringLiteral("未能从团队库删除不再使用的文件，可手动删除：") + old);
    QVERIFY(QFile::exists(QDir(m_server.davFolder()).filePath(old)));
    // The manifest on the server is the new one, so agents already receive version 2 while the old
    // picture is still lying there.
    QVERIFY(testutil::readBytes(QDir(m_server.davFolder()).filePath(team::kManifestName)).contains("\"version\": 2"));
    QVERIFY(!QDir(m_server.davFolder()).exists(team::kPublishLockName));
}

namespace {

// The set.ini of the team libraries below.
const QByteArray kTeamSettings = "[kj]\r\nsun=\"1\"\r\n";

// A manifest of version 1 whose kj.ini has the given hash, and set.ini
// kTeamSettings.
QByteArray manifestListing(const QByteArray &hash)
{
    // The hash for kj.ini is the caller's to choose and needn't fit a real file, while the one for
    // set.ini is correct, so set.ini passes its check.
    team::TeamManifest manifest;
    manifest.version = 1;
    manifest.files = {{QStringLiteral("kj.ini"), hash}, {QStringLiteral("set.ini"), team::sha256Hex(kTeamSettings)}};
    return manifest.toJson();
}

// Makes path a file of size bytes without writing them (a sparse file).
bool makeSparse(const QString &path, qint64 size)
{
    // Growing an emptied file leaves a hole that takes up hardly any disk space where the file
    // system supports it. The result is false if opening or resizing fails.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
}

// One check whose end the receiver itself reports (the test waits long,
// but a check that never ends fails it).
Received receiveAndWait(TeamReceiver &receiver)
{
    // Unlike receive() this doesn't put a staged copy in use; the tests that call it expect the
    // check to fail.
    QSignalSpy done(&receiver, &TeamReceiver::checked);
    receiver.check();
    // The failure is None on purpose: a check that never ends can then not pass as the Timeout or
    // TooLarge that the tests look for.
    if (!done.wait(20000))
        return {TeamReceiver::Outcome::Failed, {TeamFailure::None, QStringLiteral("test: the check never ended")}};
    return {done.at(0).at(0).value<TeamReceiver::Outcome>(), done.at(0).at(1).value<team::TeamError>()};
}

} // namespace

void TestTeamSources::oversizedFileIsRefused_data()
{
    QTest::addColumn<QString>("server"); // "apache", "folder" or "scripted"
    QTest::addColumn<QString>("oversized");
    QTest::addColumn<qint64>("limit"); // the receiver's, 0 for its own
    // clang-format off
    QTest::newRow("Apache, kj.ini of 3 GiB declared")        << "apache"   << "kj.ini"        << qint64(0);
    QTest::newRow("Apache, manifest.json of 3 GiB declared") << "apache"   << "manifest.json" << qint64(0);
    QTest::newRow("folder, kj.ini of 3 GiB")                 << "folder"   << "kj.ini"        << qint64(0);
    QTest::newRow("folder, manifest.json of 3 GiB")          << "folder"   << "manifest.json" << qint64(0);
    // 1 << 20 is 1048576 bytes. The low limit ends the endless answer quickly; with the receiver's
    // own limit far more would have to be sent first.
    QTest::newRow("no length declared, past 1 MiB")          << "scripted" << "kj.ini"        << qint64(1 << 20);
    // clang-format on
}

// Neither a manifest nor a library file may fill the agent's disk, whether the size is known
// beforehand or only shows while the bytes arrive.
void TestTeamSources::oversizedFileIsRefused()
{
    QFETCH(QString, server);
    QFETCH(QString, oversized);
    QFETCH(qint64, limit);
    // 3221225472 bytes. The shift is done in qint64 because the result doesn't fit into a 32-bit
    // int.
    constexpr qint64 kHuge = qint64(3) << 30;
    const QString folder =
        server == QLatin1String("apache") ? m_server.davFolder() : m_work->filePath(QStringLiteral("team"));
    ScriptedServer scripted;
    std::unique_ptr<team::TeamSource> agentSource;
    if (server == QLatin1String("scripted")) {
        // 64 characters is the length of a SHA-256 in hex, so the manifest is well formed. The
        // hash fits no file here, but the size has to stop the transfer before hashes matter.
        scripted.answer(team::kManifestName, {ScriptedServer::Kind::Whole, manifestListing(QByteArray(64, 'b'))});
        scripted.answer(QStringLiteral("set.ini"), {ScriptedServer::Kind::Whole, kTeamSettings});
        // Sends data without an end and without a declared length, so the receiver must count what
        // arrives and can't refuse by a header.
        scripted.answer(QStringLiteral("kj.ini"), {ScriptedServer::Kind::Endless, {}});
        agentSource = std::make_unique<team::WebDavSource>(scripted.url(), QString(), QString());
    } else {
        testutil::writeBytes(QDir(folder).filePath(team::kManifestName), manifestListing(QByteArray(64, 'b')));
        testutil::writeBytes(QDir(folder).filePath(QStringLiteral("set.ini")), kTeamSettings);
        // Comes after the two writes above because it replaces one of the files: in the
        // manifest.json rows the manifest just written turns into the huge file.
        QVERIFY(makeSparse(QDir(folder).filePath(oversized), kHuge));
        if (server == QLatin1String("apache"))
            agentSource = std::make_unique<team::WebDavSource>(m_server.url(), QString::fromLatin1(ApacheServer::kUser),
                                                               QString::fromLatin1(ApacheServer::kPassword));
        else
            agentSource = std::make_unique<team::FolderSource>(folder);
    }
    const QString cache = m_work->filePath(QStringLiteral("cache"));
    TeamReceiver receiver(*agentSource, cache);
    if (limit > 0)
        receiver.setMaxFileBytes(limit);
    const Received received = receiveAndWait(receiver);
    QVERIFY2(received.error.failure == TeamFailure::TooLarge, qPrintable(received.error.text()));
    QVERIFY(received.error.text().startsWith(QStringLiteral("团队库文件太大，继续使用上次的副本：") + oversized));
    // There was no earlier version, so after the refusal there is no copy in use, although set.ini
    // was fine.
    QVERIFY(receiver.cache().currentFolder().isEmpty());
    QCOMPARE(versionFolders(cache), 0); // the staging folder went with what it held
}

void TestTeamSources::tricklingServerIsCut()
{
    // A byte every 50 ms, never silent long enough for the reply's own
    // timeout: the whole-transfer deadline ends it.
    ScriptedServer scripted;
    scripted.answer(team::kManifestName, {ScriptedServer::Kind::Whole, manifestListing(QByteArray(64, 'b'))});
    scripted.answer(QStringLiteral("set.ini"), {ScriptedServer::Kind::Whole, kTeamSettings});
    // manifest.json and set.ini are answered normally, so kj.ini is the one transfer that can run
    // into the deadline.
    scripted.answer(QStringLiteral("kj.ini"), {ScriptedServer::Kind::Trickle, {}});
    team::WebDavSource agentSource(scripted.url(), QString(), QString());
    // Set far above the 50 ms between two bytes, so this timeout can't be what ends the check.
    agentSource.setTimeout(5000);
    // The transfer as a whole gets 500 ms, time for about ten bytes at this pace.
    agentSource.setTransferDeadline(500, 0);
    TeamReceiver receiver(agentSource, m_work->filePath(QStringLiteral("cache")));
    const Received received = receiveAndWait(receiver);
    QVERIFY2(received.error.failure == TeamFailure::Timeout, qPrintable(received.error.text() + received.error.detail));
    QCOMPARE(received.error.text(), QStringLiteral("连接团队库超时，继续使用上次的副本"));
    // The bytes that did arrive went away together with the staging folder.
    QCOMPARE(versionFolders(m_work->filePath(QStringLiteral("cache"))), 0);
}

// The source doesn't follow a redirect but reports it with the address it was given, so the user
// can correct the team library's address.
void TestTeamSources::redirectIsNamed()
{
    ScriptedServer scripted;
    scripted.answer(team::kManifestName,
                    {ScriptedServer::Kind::Redirect, "https://cloud.example.com/team/manifest.json"});
    team::WebDavSource agentSource(scripted.url(), QString(), QString());
    TeamReceiver receiver(agentSource, m_work->filePath(QStringLiteral("cache")));
    const Received received = receiveAndWait(receiver);
    QCOMPARE(received.error.failure, TeamFailure::Redirected);
    QCOMPARE(received.error.text(), QStringLiteral("团队库服务器把请求转到了别处，请改用它给出的地址：HTTP 302 → "
                                                   "https://cloud.example.com/team/manifest.json"));
}

void TestTeamSources::fullDiskInCacheGivesReason()
{
    // The cache's disk is full past 4 kB (a file-size limit in a child
    // process): the line says what the system said, not "Unknown error".
    const QString teamDir = m_work->filePath(QStringLiteral("team"));
    team::FolderSource folder(teamDir);
    const QString lead = leadLibrary("full disk");
    // Replaces the usual 3000-byte picture with one of 20000 bytes, well past the 4096 the child
    // may write to a file.
    testutil::writeBytes(QDir(lead).filePath(QStringLiteral("pictures/qr.png")), QByteArray(20000, '\x89'));
    QVERIFY(!publish(folder, lead).error.failed());
    // The limit applies to a whole process, so it is set in a child; in this one it would hit the
    // test's own files too.
    QProcess child;
    // TEAM_CHILD is the path of the helper program, given by the build. Its arguments are the team
    // folder, the cache folder and the size limit in bytes.
    child.start(QStringLiteral(TEAM_CHILD),
                {teamDir, m_work->filePath(QStringLiteral("cache")), QStringLiteral("4096")});
    QVERIFY(child.waitForFinished(30000));
    const QString line = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
    // The child ended in an orderly way and reported the failure through its exit code.
    QCOMPARE(child.exitCode(), 1);
    QVERIFY2(line.startsWith(QStringLiteral("无法写入团队库文件")), qPrintable(line));
    // The line must tell both that only a part was written and why. The reason is taken from
    // strerror(), as its wording depends on the system.
    QVERIFY2(line.contains(QStringLiteral("只写入了")) && line.contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
             qPrintable(line));
    QVERIFY2(!line.contains(QLatin1String("Unknown error")), qPrintable(line));
}

namespace {

// The file a picture reply of a received copy shows: the copy's picture of
// its name, whatever path the reply names (as the window finds it).
QString receivedPicture(const QString &copy, const QString &value)
{
    // Only the file name of the reply's path counts, so a path from the lead's machine still leads
    // into the copy's own pictures/ folder.
    return QDir(copy).filePath(team::kPicturesFolder + QLatin1Char('/') + store::pictureFileName(value));
}

} // namespace

void TestTeamSources::picturesTravel()
{
    // A carried-over library names its pictures by full path, wherever they
    // lie: two of one name in two folders outside the data folder, and one
    // on a Windows drive that this system can't reach.
    const QString lead = m_work->filePath(QStringLiteral("lead"));
    const QString elsewhere = m_work->filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(lead);
    // Both files are called logo.png but differ in content, so a team folder that went by name
    // alone would lose one of them.
    const QString logoA = elsewhere + QStringLiteral("/a/logo.png"), logoB = elsewhere + QStringLiteral("/b/logo.png");
    QDir().mkpath(elsewhere + QStringLiteral("/a"));
    QDir().mkpath(elsewhere + QStringLiteral("/b"));
    testutil::writeBytes(logoA, QByteArray(5000, 'A'));
    testutil::writeBytes(logoB, QByteArray(6000, 'B'));
    // The four keys become the values 0 to 3 read below: the text, logo A, the picture on the
    // unreachable drive, and logo B.
    const QByteArray kj =
        store::encodeGbk(QStringLiteral("[1]\r\n1=\"您好\"\r\n2=\"`图`：%1\"\r\n3=\"`图`：D:\\图片\\尺码表.png\"\r\n"
                                        "4=\"`图`：%2\"\r\n")
                             .arg(logoA, logoB));
    const QByteArray set = store::encodeGbk(QStringLiteral("[kj]\r\nsun=1\r\nh1=\"常用\"\r\n"));
    testutil::writeBytes(lead + QStringLiteral("/kj.ini"), kj);
    testutil::writeBytes(lead + QStringLiteral("/set.ini"), set);

    auto inner = source();
    // Nothing is held back here; the wrapper is used for its list of the files stored through it.
    HoldingSource leadSource(*inner);
    team::TeamPublisher publisher(leadSource);
    QSignalSpy done(&publisher, &team::TeamPublisher::published);
    publisher.publish(lead);
    QVERIFY(done.wait(15000));
    QVERIFY2(!done.at(0).at(1).value<team::TeamError>().failed(),
             qPrintable(done.at(0).at(1).value<team::TeamError>().text(team::TeamAction::Publish)));
    // The picture that can't be read doesn't stop the publish. It is listed, so the lead can be
    // told which one is missing.
    QCOMPARE(publisher.unreadablePictures().size(), 1);
    QVERIFY2(publisher.unreadablePictures().first().contains(QStringLiteral("D:\\图片\\尺码表.png")),
             qPrintable(publisher.unreadablePictures().first()));
    // Two pictures went up although three replies name one, and they did not collapse into one
    // despite their common name.
    QCOMPARE(leadSource.stored().filter(QStringLiteral("pictures/")).size(), 2);

    // An agent gets both pictures, each where its reply points; the one
    // that could not be read is a missing picture there.
    auto agentSource = source();
    TeamReceiver receiver(*agentSource, m_work->filePath(QStringLiteral("cache")));
    const Received received = receive(receiver);
    QVERIFY2(received.outcome == TeamReceiver::Outcome::Staged, qPrintable(received.error.text()));
    const QString copy = receiver.cache().currentFolder();
    const QStringList values = store::readCategoryItems(QDir(copy).filePath(QStringLiteral("kj.ini")), 1);
    QCOMPARE(values.size(), 4);
    QCOMPARE(values.at(0), QStringLiteral("您好"));
    QCOMPARE(fileIn(copy, QStringLiteral("set.ini")), set);
    // Values 1 and 3 lead to different files, so the published replies tell the two logos apart.
    QCOMPARE(testutil::readBytes(receivedPicture(copy, values.at(1))), QByteArray(5000, 'A'));
    QCOMPARE(testutil::readBytes(receivedPicture(copy, values.at(3))), QByteArray(6000, 'B'));
    // A reply whose picture couldn't be read keeps its text as the lead wrote it, drive letter
    // included.
    QCOMPARE(values.at(2), QStringLiteral("`图`：D:\\图片\\尺码表.png"));
    QVERIFY(!QFile::exists(receivedPicture(copy, values.at(2))));

    // Published again unchanged: only the lock and the manifest are written.
    leadSource.clearStored();
    done.clear();
    publisher.publish(lead);
    QVERIFY(done.wait(15000));
    // The version rises although the library is the same.
    QCOMPARE(done.at(0).at(0).value<qint64>(), qint64(2));
    // (The manifest may go more than once: Apache tags what it just wrote weakly for a moment.)
    QStringList written = leadSource.stored();
    // Keeps the first of each name, so the order is still checked: the lock's stamp first, then
    // the manifest. The lock itself is a folder and isn't in this list.
    written.removeDuplicates();
    QCOMPARE(written, (QStringList{team::kPublishLockStamp, team::kManifestName}));
    // The lead's own files are as they were.
    COMPARE_BYTES(testutil::readBytes(lead + QStringLiteral("/kj.ini")), kj);
    COMPARE_BYTES(testutil::readBytes(lead + QStringLiteral("/set.ini")), set);
    QCOMPARE(QDir(lead).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("kj.ini"), QStringLiteral("set.ini")}));
}

void TestTeamSources::missingTeamFolderIsMade_data()
{
    QTest::addColumn<QString>("where"); // the team folder under the source's root
    QTest::addColumn<bool>("webdav");
    QTest::addColumn<bool>("made");
    // The slash at the end makes the last part a folder, so file names resolved against this
    // address are added below team/ and don't replace it.
    QTest::newRow("WebDAV, two folders above missing too") << "a/b/team/" << true << true;
    QTest::newRow("WebDAV, where nothing may be made") << "readonly/team/" << true << false;
    QTest::newRow("folder") << "a/team" << false << false; // a share not mounted is not made on the local disk
}

// Over WebDAV a first publish creates the team folder along with the folders above it. A plain
// folder that isn't there is reported instead.
void TestTeamSources::missingTeamFolderIsMade()
{
    QFETCH(QString, where);
    QFETCH(bool, webdav);
    QFETCH(bool, made);
    std::unique_ptr<team::TeamSource> leadSource;
    QString folder;
    if (webdav) {
        // The path is resolved against the server's address, and the same path below the server's
        // folder on disk is where the result is looked up.
        leadSource = std::make_unique<team::WebDavSource>(m_server.url().resolved(QUrl(where)),
                                                          QString::fromLatin1(ApacheServer::kUser),
                                                          QString::fromLatin1(ApacheServer::kPassword));
        folder = QDir(m_server.davFolder()).filePath(where);
    } else {
        folder = m_work->filePath(where);
        leadSource = std::make_unique<team::FolderSource>(folder);
    }
    const QString lead = leadLibrary("first publish");
    const Published published = publish(*leadSource, lead);
    if (!made) {
        QCOMPARE(published.error.failure, TeamFailure::MissingFolder);
        const QString text = published.error.text(team::TeamAction::Publish);
        // The message has to name the folder as the source describes it, so the user sees which
        // place was meant.
        QVERIFY2(text.startsWith(QStringLiteral("团队库文件夹不存在：") + leadSource->description()), qPrintable(text));
        // A refused publish must not leave an empty folder behind.
        QVERIFY(!QFileInfo::exists(folder));
        return;
    }
    QVERIFY2(!published.error.failed(), qPrintable(published.error.text(team::TeamAction::Publish)));
    QCOMPARE(published.version, qint64(1));
    QVERIFY(QFileInfo(QDir(folder).filePath(team::kManifestName)).isFile());
    // Only the WebDAV row that expects success gets this far, so the agent can be a WebDavSource
    // without asking for the kind.
    auto agentSource = std::make_unique<team::WebDavSource>(m_server.url().resolved(QUrl(where)),
                                                            QString::fromLatin1(ApacheServer::kUser),
                                                            QString::fromLatin1(ApacheServer::kPassword));
    TeamReceiver receiver(*agentSource, m_work->filePath(QStringLiteral("cache")));
    const Received received = receive(receiver);
    QVERIFY2(received.outcome == TeamReceiver::Outcome::Staged, qPrintable(received.error.text()));
    QCOMPARE(fileIn(receiver.cache().currentFolder(), QStringLiteral("kj.ini")), publishedKj(lead));
}

namespace {

int lineCount(const QString &path)
{
    // Counts line ends in the log; a last line without one is not counted.
    return int(testutil::readBytes(path).count('\n'));
}

} // namespace

void TestTeamSources::httpsIsVerified_data()
{
    // Selects the https address to connect to, and with it the certificate that is shown.
    QTest::addColumn<QString>("server"); // "trusted" (a certificate for 127.0.0.1) or "mismatched" (for another name)
    QTest::addColumn<QString>("ca");     // "ca", "other" or "" (only the system's)
    QTest::addColumn<TeamFailure>("failure");
    QTest::addColumn<QString>("why");
    // clang-format off
    QTest::newRow("its CA added")         << "trusted"    << "ca"    << TeamFailure::None << "";
    // The certificate is the same as in the row above. It is refused because the system's own list
    // of authorities doesn't know its issuer.
    QTest::newRow("no CA of its own")     << "trusted"    << ""      << TeamFailure::UntrustedCertificate << "签发它的证书机构不受信任";
    QTest::newRow("another CA")           << "trusted"    << "other" << TeamFailure::UntrustedCertificate << "签发它的证书机构不受信任";
    // The authority is accepted here, so the name in the certificate is the one reason left to
    // refuse it.
    QTest::newRow("for another name")     << "mismatched" << "ca"    << TeamFailure::UntrustedCertificate << "证书是为 elsewhere.invalid 签发的，不是地址中的 127.0.0.1";
    QTest::newRow("a CA file that is none") << "trusted"  << "none"  << TeamFailure::BadCaFile << "其中没有 PEM 或 DER 格式的证书";
    // clang-format on
}

// Publishes and receives over https with the same settings. Unless the certificate can be
// verified, both must stop before a request, and with it the password, is sent.
void TestTeamSources::httpsIsVerified()
{
    QFETCH(QString, server);
    QFETCH(QString, ca);
    QFETCH(TeamFailure, failure);
    QFETCH(QString, why);
    const QUrl url = server == QLatin1String("trusted") ? m_server.httpsUrl() : m_server.mismatchedUrl();
    const QString notCa = m_work->filePath(QStringLiteral("not-a-ca.pem"));
    // Has the frame of a PEM certificate but no certificate inside, so looking at the first line
    // wouldn't be enough to find the mistake.
    testutil::writeBytes(notCa, "-----BEGIN CERTIFICATE-----\nnot one\n-----END CERTIFICATE-----\n");
    // An empty ca also ends at notCa here, but that value isn't used: the lambda below then leaves
    // the CA file unset.
    const QString caFile = ca == QLatin1String("ca")      ? m_server.caFile()
                           : ca == QLatin1String("other") ? m_server.otherCaFile()
                                                          : notCa;
    // Builds the lead's and the agent's source in the same way, so both sides meet the same
    // certificate problem.
    const auto webdav = [&] {
        auto made = std::make_unique<team::WebDavSource>(url, QString::fromLatin1(ApacheServer::kUser),
                                                         QString::fromLatin1(ApacheServer::kPassword));
        if (!ca.isEmpty())
            made->setCaFile(caFile);
        return made;
    };
    // The server has been running since the first test, so its log already holds lines; only the
    // difference counts.
    const int requestsBefore = lineCount(m_server.accessLog());
    auto leadSource = webdav();
    const Published published = publish(*leadSource, leadLibrary("over https"));
    auto agentSource = webdav();
    // Runs even when the publish was refused, because the receiving side has to report the problem
    // itself.
    TeamReceiver receiver(*agentSource, m_work->filePath(QStringLiteral("cache")));
    const Received received = receive(receiver);
    if (failure == TeamFailure::None) {
        QVERIFY2(!published.error.failed(), qPrintable(published.error.text(team::TeamAction::Publish)));
        QVERIFY2(received.outcome == TeamReceiver::Outcome::Staged, qPrintable(received.error.text()));
        // Calling leadLibrary() again with the same reply writes the same folder with the same
        // content, so it can be compared with what was published.
        QCOMPARE(fileIn(receiver.cache().currentFolder(), QStringLiteral("kj.ini")),
                 publishedKj(leadLibrary("over https")));
        return;
    }
    // Refused before anything was sent, each side in its own words.
    QCOMPARE(published.error.failure, failure);
    QCOMPARE(received.error.failure, failure);
    // A CA file that can't be used is a mistake in the local settings and gets a different opening
    // than a server that isn't trusted.
    const QString head = failure == TeamFailure::BadCaFile ? QStringLiteral("团队库的证书机构文件无法使用")
                                                           : QStringLiteral("团队库服务器的证书不受信任");
    const QString publishText = published.error.text(team::TeamAction::Publish);
    const QString receiveText = received.error.text();
    // The publisher's wording says that nothing was published; the receiver's says that the last
    // copy stays in use. The reason has to appear in both.
    QVERIFY2(publishText.startsWith(head + QStringLiteral("，未发布：")) && publishText.contains(why),
             qPrintable(publishText));
    QVERIFY2(receiveText.startsWith(head + QStringLiteral("，继续使用上次的副本：")) && receiveText.contains(why),
             qPrintable(receiveText));
    // No new line in the log means that neither side got as far as an HTTP request.
    QCOMPARE(lineCount(m_server.accessLog()), requestsBefore);
    QVERIFY(QDir(m_server.davFolder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestTeamSources::publicShareNeedsNoPassword_data()
{
    QTest::addColumn<QString>("user");
    // The user name alone stands for the share, as no password goes with it. The second row sends
    // no user either, and both must be able to read.
    QTest::newRow("a share token as the user") << "k3Tq9ZpWx";
    QTest::newRow("no user at all") << "";
}

void TestTeamSources::publicShareNeedsNoPassword()
{
    // The lead publishes into the folder Apache serves to everyone; agents
    // read it without a password.
    QFETCH(QString, user);
    // The added slash makes the public folder the base for file names; without it they would be
    // resolved beside the folder instead of inside it.
    const QUrl shared = m_server.url().resolved(QUrl(QString::fromLatin1(ApacheServer::kPublicFolder) + '/'));
    // Writing is done with the usual login; only the agent below goes without a password.
    team::WebDavSource lead(shared, QString::fromLatin1(ApacheServer::kUser),
                            QString::fromLatin1(ApacheServer::kPassword));
    const QString library = leadLibrary("for everyone");
    QVERIFY(!publish(lead, library).error.failed());
    team::WebDavSource agent(shared, user, QString());
    TeamReceiver receiver(agent, m_work->filePath(QStringLiteral("cache")));
    const Received received = receive(receiver);
    QVERIFY2(received.outcome == TeamReceiver::Outcome::Staged, qPrintable(received.error.text()));
    QCOMPARE(fileIn(receiver.cache().currentFolder(), QStringLiteral("kj.ini")), publishedKj(library));
    // The folder that needs a password still does.
    team::WebDavSource closed(m_server.url(), user, QString());
    // Same user and no password as above, but on the protected folder. The refusal shows that
    // reading worked because of the folder and not because the login was skipped in general.
    TeamReceiver refused(closed, m_work->filePath(QStringLiteral("cache2")));
    QCOMPARE(receive(refused).error.failure, TeamFailure::Unauthorized);
}

// Makes a main() with a QCoreApplication, so the tests have an event loop but need no display. The
// include after it brings in the moc code, which a Q_OBJECT class defined in a .cpp file needs.
QTEST_GUILESS_MAIN(TestTeamSources)
#include "test_teamsources.moc"
