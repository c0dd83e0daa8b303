// Timings of the search on the generated library (255 categories, 100,000
// snippets; --library_scale=10 for 1,000,000): building the index, beside
// reading the file it comes from, and one keystroke's search over all
// snippets for queries of 1, 2 and 4 letters. The index's memory is
// reported as counters, and the peak memory of building it from the file
// (before anything else is loaded) in the context.
#include "librarygen.h"
#include "search/librarysearch.h"
#include "search/searchindex.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

struct Fixture {
    benchgen::LargeLibrary lib;
    QByteArray kjBytes;                         // the generated kj.ini, to rewrite it
    std::vector<search::Category> contents;     // the library as read through the store
    std::unique_ptr<search::SearchIndex> index; // built once for the keystroke timings
};

// Bytes of resident memory of this process (Linux).
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// The peak of this process's resident memory (VmHWM) in bytes, or -1.
qint64 peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Lets the peak start again from the resident memory of now.
bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The index built from the files as the window builds it, and how far the
// resident memory rose above what it was before meanwhile: the build's
// peak memory, all it read and decoded on the way included.
struct FileBuild {
    qint64 ms = -1;
    qint64 peakGrowth = -1;
    int snippets = 0;
};
FileBuild buildFromFile(const benchgen::LargeLibrary &lib)
{
    FileBuild result;
    search::LibrarySearch library(lib.kjPath, lib.setPath);
    const qint64 before = residentBytes();
    if (!resetPeakResident())
        return result;
    QElapsedTimer clock;
    clock.start();
    library.refresh();
    result.ms = clock.elapsed();
    result.peakGrowth = peakResidentBytes() - before;
    result.snippets = library.index().snippetCount();
    return result;
}

// Rewrites the file in place with a modification time no earlier rewrite
// used, so the store sees a changed file.
bool rewriteInPlace(const QString &path, const QByteArray &bytes)
{
    static qint64 serial = 0;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return file.setFileTime(QDateTime::fromSecsSinceEpoch(1600000000 + ++serial), QFileDevice::FileModificationTime);
}

// Baseline: the whole kj.ini read and cut into lines.
void readFileBaseline(benchmark::State &state, Fixture &fx)
{
    std::vector<QByteArrayView> lines;
    for (auto _ : state) {
        QFile file(fx.lib.kjPath);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open kj.ini");
            break;
        }
        const QByteArray bytes = file.readAll();
        lines.clear();
        for (qsizetype pos = 0; pos < bytes.size();) {
            const void *lf = std::memchr(bytes.constData() + pos, '\n', std::size_t(bytes.size() - pos));
            const qsizetype end = lf ? static_cast<const char *>(lf) - bytes.constData() : bytes.size();
            lines.emplace_back(bytes.constData() + pos, end - pos);
            pos = end + 1;
        }
        benchmark::DoNotOptimize(lines.data());
    }
}

// The library read through the store after kj.ini changed: every category's
// snippets, decoded.
void readLibraryChanged(benchmark::State &state, Fixture &fx)
{
    for (auto _ : state) {
        state.PauseTiming();
        const bool rewritten = rewriteInPlace(fx.lib.kjPath, fx.kjBytes);
        state.ResumeTiming();
        const std::vector<search::Category> library = search::readLibrary(fx.lib.kjPath, fx.lib.setPath);
        if (!rewritten || library.size() != std::size_t(fx.lib.categoryCount)) {
            state.SkipWithError("rewrite failed or categories missing");
            break;
        }
        benchmark::DoNotOptimize(library.data());
    }
}

// The index built from snippets already in memory; the bytes it counts
// itself are a counter.
void buildIndex(benchmark::State &state, Fixture &fx)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        search::SearchIndex index(fx.contents);
        if (index.snippetCount() != fx.lib.snippetCount) {
            state.SkipWithError("wrong snippet count");
            break;
        }
        bytes = index.memoryBytes();
        benchmark::DoNotOptimize(index);
    }
    state.counters["index_MB"] = double(bytes) / 1e6;
}

// What the window pays after a change: kj.ini read through the store and
// the index built again (LibrarySearch::refresh).
void refreshAfterChange(benchmark::State &state, Fixture &fx)
{
    // Each run starts from the generated bytes, which the first rewrite changes.
    search::LibrarySearch library(fx.lib.kjPath, fx.lib.setPath);
    if (!rewriteInPlace(fx.lib.kjPath, fx.kjBytes) || !library.refresh()) {
        state.SkipWithError("cannot restore kj.ini");
        return;
    }
    const QByteArray versions[2] = {fx.kjBytes + "\r\n", fx.kjBytes};
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool rewritten = rewriteInPlace(fx.lib.kjPath, versions[turn]);
        turn ^= 1;
        state.ResumeTiming();
        if (!rewritten || !library.refresh() || library.index().snippetCount() != fx.lib.snippetCount) {
            state.SkipWithError("rewrite failed or no rebuild");
            break;
        }
    }
}

// One keystroke: the query run over every snippet, the best 100 kept.
void keystroke(benchmark::State &state, Fixture &fx, const QString &query)
{
    int hits = 0;
    for (auto _ : state) {
        const QList<search::Hit> found = fx.index->search(query, 100);
        hits = int(found.size());
        benchmark::DoNotOptimize(found.constData());
    }
    state.counters["hits"] = hits;
}

// One keystroke as the window types it: narrowed from the matches of the
// query without its last letter (searched untimed before each run).
void narrowedKeystroke(benchmark::State &state, Fixture &fx, const QString &query)
{
    int hits = 0;
    const QString before = query.chopped(1);
    for (auto _ : state) {
        state.PauseTiming();
        search::Found found;
        fx.index->search(before, 100, &found);
        state.ResumeTiming();
        const QList<search::Hit> hitList = fx.index->search(query, 100, &found);
        hits = int(hitList.size());
        benchmark::DoNotOptimize(hitList.constData());
    }
    state.counters["hits"] = hits;
}

} // namespace

// The value of a "--library_scale=N" argument, removed from the arguments:
// N times the generated library (10: 1,000,000 snippets); 1 without one.
int takeScale(int &argc, char **argv)
{
    const char prefix[] = "--library_scale=";
    int scale = 1;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, sizeof prefix - 1) == 0)
            scale = std::max(1, std::atoi(argv[i] + sizeof prefix - 1));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return scale;
}

int main(int argc, char **argv)
{
    const int scale = takeScale(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QTemporaryDir temp;
    if (!temp.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    Fixture fx;
    fx.lib = benchgen::writeLargeLibrary(temp.filePath(QStringLiteral("library")), scale);
    if (fx.lib.kjPath.isEmpty()) {
        std::fprintf(stderr, "cannot write the generated library\n");
        return 1;
    }
    // First, while nothing else is in memory: the index built from the file.
    const FileBuild fromFile = buildFromFile(fx.lib);
    if (fromFile.snippets != fx.lib.snippetCount) {
        std::fprintf(stderr, "the index built from the file holds %d snippets\n", fromFile.snippets);
        return 1;
    }
    benchmark::AddCustomContext("index_from_file",
                                QStringLiteral("built from kj.ini in %1 ms; resident memory peaked %2 bytes above "
                                               "where it was (%3 times the file)")
                                    .arg(fromFile.ms)
                                    .arg(fromFile.peakGrowth)
                                    .arg(double(fromFile.peakGrowth) / double(fx.lib.kjBytes), 0, 'f', 2)
                                    .toStdString());
    QFile kj(fx.lib.kjPath);
    if (kj.open(QIODevice::ReadOnly))
        fx.kjBytes = kj.readAll();
    fx.contents = search::readLibrary(fx.lib.kjPath, fx.lib.setPath);
    // The first index: its time and the growth of resident memory it brings.
    QElapsedTimer clock;
    const qint64 residentBefore = residentBytes();
    clock.start();
    fx.index = std::make_unique<search::SearchIndex>(fx.contents);
    const qint64 buildMs = clock.elapsed();
    const qint64 residentGrowth = residentBytes() - residentBefore;
    if (fx.index->snippetCount() != fx.lib.snippetCount) {
        std::fprintf(stderr, "the index holds %d snippets, expected %d\n", fx.index->snippetCount(),
                     fx.lib.snippetCount);
        return 1;
    }
    benchmark::AddCustomContext("library", QStringLiteral("%1 categories, %2 snippets, %3 bytes; first index build "
                                                          "%4 ms, %5 bytes counted by the index, resident memory "
                                                          "grew by %6 bytes")
                                               .arg(fx.lib.categoryCount)
                                               .arg(fx.lib.snippetCount)
                                               .arg(fx.lib.kjBytes)
                                               .arg(buildMs)
                                               .arg(fx.index->memoryBytes())
                                               .arg(residentGrowth)
                                               .toStdString());

    using benchmark::kMillisecond;
    const auto add = [&fx](const char *name, void (*run)(benchmark::State &, Fixture &)) {
        benchmark::RegisterBenchmark(name, [&fx, run](benchmark::State &state) { run(state, fx); })
            ->Unit(kMillisecond)
            ->UseRealTime();
    };
    add("Index/Baseline_ReadAllSplitLines", readFileBaseline);
    add("Index/ReadLibraryThroughStore_FileChangedEachIter", readLibraryChanged);
    add("Index/BuildFromContents", buildIndex);
    add("Index/RefreshAfterChange_ReadAndBuild", refreshAfterChange);
    // Typing initials of 发货时间, full pinyin of 退款, and letters that
    // match almost nothing (every snippet is scanned to its end).
    const char *queries[] = {"f", "fh", "fhsj", "t", "tu", "tuik", "q", "qz", "qzxv", "退", "退款"};
    for (const char *query : queries) {
        const QString text = QString::fromUtf8(query);
        benchmark::RegisterBenchmark(("Keystroke/" + text.toStdString()).c_str(),
                                     [&fx, text](benchmark::State &state) { keystroke(state, fx, text); })
            ->Unit(kMillisecond)
            ->UseRealTime();
    }
    for (const char *query : {"fh", "fhsj", "tu", "tuik", "qz", "qzxv"}) {
        const QString text = QString::fromUtf8(query);
        benchmark::RegisterBenchmark(("KeystrokeNarrowed/" + text.toStdString()).c_str(),
                                     [&fx, text](benchmark::State &state) { narrowedKeystroke(state, fx, text); })
            ->Unit(kMillisecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
