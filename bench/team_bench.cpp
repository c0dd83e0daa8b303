// The team library over loopback, from a real Apache WebDAV server started
// here: receiving a 10 MB library into an empty cache, and one check that
// finds nothing new. The check's bytes on the wire (both ways, headers
// included) come from Apache's access log; its CPU time is the whole
// process's, the network thread included.
#include "team/apacheserver.h"
#include "team/teampublisher.h"
#include "team/teamreceiver.h"
#include "team/webdavsource.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Points at the Apache server on main's stack. It is set once the server has started and before
// anything publishes or receives, so davSource and loggedBytes must not run earlier.
ApacheServer *server = nullptr;

std::unique_ptr<team::WebDavSource> davSource()
{
    return std::make_unique<team::WebDavSource>(server->url(), QString::fromLatin1(ApacheServer::kUser),
                                                QString::fromLatin1(ApacheServer::kPassword));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// Publishes a library of about 10 MB: 1 MB of replies, nine 1 MB pictures.
bool publishTenMegabytes(const QString &work)
{
    const QDir lead(work + QStringLiteral("/lead"));
    // Creates the lead folder as well as pictures inside it, so the writes below find both.
    lead.mkpath(QStringLiteral("pictures"));
    QByteArray kj = "[1]\r\n";
    // The size ends the loop, not a count, so the file passes 1 MB by at most part of one line. In
    // the reply's text the space after \xac also ends that hex escape.
    for (int i = 1; kj.size() < 1024 * 1024; ++i)
        kj += QByteArray::number(i) + "=\"\xc4\xfa\xba\xc3\xa3\xac reply number " + QByteArray::number(i) + "\"\r\n";
    writeFile(lead.filePath(QStringLiteral("kj.ini")), kj);
    writeFile(lead.filePath(QStringLiteral("set.ini")), "[kj]\r\nsun=1\r\nh1=\"team\"\r\n");
    for (int p = 0; p < 9; ++p) {
        // Left uninitialized because the fill below writes all of it: 1048576 / 4 = 262144 values
        // of four bytes.
        QByteArray picture(1024 * 1024, Qt::Uninitialized);
        // The picture's number is the seed, so the nine files differ from one another but are the
        // same in each run.
        QRandomGenerator(p).fillRange(reinterpret_cast<quint32 *>(picture.data()), picture.size() / 4);
        writeFile(lead.filePath(QStringLiteral("pictures/%1.png").arg(p)), picture);
    }
    auto source = davSource();
    team::TeamPublisher publisher(*source);
    QSignalSpy done(&publisher, &team::TeamPublisher::published);
    // The spy has to be listening before publish() starts, or an early signal would be lost.
    publisher.publish(lead.path());
    // The error is read only after wait() has seen the signal; a timeout after 60 seconds gives
    // false without touching the empty spy.
    return done.wait(60000) && !done.at(0).at(1).value<team::TeamError>().failed();
}

// Runs one check to its end by spinning the event loop, which turns the receiver's signal into a
// return value. No signal within 30 seconds counts as Failed.
team::TeamReceiver::Outcome check(team::TeamReceiver &receiver)
{
    QSignalSpy done(&receiver, &team::TeamReceiver::checked);
    receiver.check();
    done.wait(30000);
    // Asks the spy rather than wait()'s result, since wait() reports only signals that arrive
    // while it runs.
    return done.isEmpty() ? team::TeamReceiver::Outcome::Failed : done.at(0).at(0).value<team::TeamReceiver::Outcome>();
}

void BM_ReceiveTenMegabytes(benchmark::State &state)
{
    auto source = davSource();
    for (auto _ : state) {
        // A new cache folder each round keeps the receiver from finding files of the round before.
        // Declared before the receiver, it is removed after it.
        QTemporaryDir cache;
        team::TeamReceiver receiver(*source, cache.path());
        if (check(receiver) != team::TeamReceiver::Outcome::Staged || !receiver.applyStaged()) {
            state.SkipWithError("receiving failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * 10 * 1024 * 1024);
}
BENCHMARK(BM_ReceiveTenMegabytes)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The bytes of the requests in the access log after its first `skip` lines.
qint64 loggedBytes(int skip, int &lines)
{
    QFile log(server->accessLog());
    log.open(QIODevice::ReadOnly);
    // Trimming drops the final newline, which would otherwise add an empty entry to the line
    // count.
    const QList<QByteArray> all = log.readAll().trimmed().split('\n');
    qint64 bytes = 0;
    // The whole log's line count, skipped lines included, so that it can serve as `skip` in a
    // later call.
    lines = all.size();
    for (int i = skip; i < all.size(); ++i) {
        // The last two fields are the byte counts: a line ending in "412 1830" adds 2242. A field
        // that is no number adds 0.
        const QList<QByteArray> fields = all[i].split(' ');
        if (fields.size() >= 2)
            bytes += fields[fields.size() - 2].toLongLong() + fields.last().toLongLong();
    }
    return bytes;
}

void BM_UnchangedPoll(benchmark::State &state)
{
    auto source = davSource();
    QTemporaryDir cache;
    team::TeamReceiver receiver(*source, cache.path());
    // This first, untimed check fills the cache; without it the checks in the loop would find the
    // library new.
    if (check(receiver) != team::TeamReceiver::Outcome::Staged || !receiver.applyStaged()) {
        state.SkipWithError("receiving failed");
        return;
    }
    int before = 0;
    // Only the line count matters here: it marks where the loop's requests begin in the log.
    loggedBytes(0, before);
    for (auto _ : state) {
        if (check(receiver) != team::TeamReceiver::Outcome::Unchanged) {
            state.SkipWithError("the check found a change");
            return;
        }
    }
    QThread::msleep(100); // Apache writes the log line after the answer
    int after = 0;
    const qint64 bytes = loggedBytes(before, after);
    state.counters["bytes_per_poll"] = double(bytes) / double(after - before);
    // For example, 40 new log lines over 20 iterations give 2.
    state.counters["requests_per_poll"] = double(after - before) / double(state.iterations());
}
BENCHMARK(BM_UnchangedPoll)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The spies keep signal arguments as QVariants, which needs these types known to the meta-type
    // system before the first spy is made.
    qRegisterMetaType<team::TeamError>();
    qRegisterMetaType<team::TeamReceiver::Outcome>();
    ApacheServer apache;
    QString error;
    QTemporaryDir work;
    if (!apache.start(error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    server = &apache;
    // Published once, before the benchmark flags are read, so a filtered run pays for it too.
    if (!publishTenMegabytes(work.path())) {
        std::fprintf(stderr, "publishing the library failed\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
