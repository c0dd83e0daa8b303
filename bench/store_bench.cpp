// Timings of the snippet store on a large generated library. Each store
// operation runs beside a baseline that does only the file work it cannot
// avoid: reading the file and cutting it into lines for reads, reading the
// file and replacing it atomically with the same bytes for writes. Beside
// them, the reads of one section alone that a window on a large library
// makes instead of loading the file.
#include "librarygen.h"
#include "store/filestate.h"
#include "store/folderlock.h"
#include "store/profile.h"
#include "store/profilefile.h"
#include "store/sectionindex.h"
#include "store/snippets.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The generated library shared by all benchmarks.
struct Fixture {
    QString root;                 // temporary folder for working copies
    benchgen::LargeLibrary lib;   // the generated files and their facts
    QByteArray kjBytes;           // the generated kj.ini, to restore copies
    QStringList bigCategoryItems; // the values of the big category, in order
};

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Rewrites the file in place (same inode) and gives it a modification time
// that no earlier rewrite used, so the store sees a changed file even when
// the rewrite falls in the same clock tick as the one before.
bool rewriteInPlace(const QString &path, const QByteArray &bytes)
{
    static qint64 serial = 0;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1600000000 + ++serial);
    return file.setFileTime(stamp, QFileDevice::FileModificationTime);
}

// A private copy of the generated kj.ini for one benchmark to change.
QString workingCopy(const Fixture &fx, const char *name)
{
    const QString path = QDir(fx.root).filePath(QLatin1String(name) + QLatin1String(".ini"));
    return rewriteInPlace(path, fx.kjBytes) ? path : QString();
}

// Views of the lines of bytes, without their line ends.
void splitLines(const QByteArray &bytes, std::vector<QByteArrayView> &lines)
{
    lines.clear();
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    while (pos < size) {
        const void *lf = std::memchr(data + pos, '\n', size - pos);
        const qsizetype end = lf ? static_cast<const char *>(lf) - data : size;
        const qsizetype length = end - pos - (end > pos && data[end - 1] == '\r' ? 1 : 0);
        lines.emplace_back(data + pos, length);
        pos = end + 1;
    }
}

// The big category listed the way a caller without readCategoryItems would:
// readValue for keys 1, 2, ... up to the first absent or empty one.
QStringList listKeyByKey(const QString &kjPath, int category)
{
    const QString section = QString::number(category);
    QStringList items;
    for (int n = 1;; ++n) {
        QString value = store::readValue(kjPath, section, QString::number(n), store::kNoData);
        if (value == store::kNoData || value.isEmpty())
            return items;
        items.append(std::move(value));
    }
}

// Read baseline: the whole file read and cut into lines.
void baselineReadSplit(benchmark::State &state, const Fixture &fx)
{
    std::vector<QByteArrayView> lines;
    for (auto _ : state) {
        QFile file(fx.lib.kjPath);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open kj.ini");
            break;
        }
        const QByteArray bytes = file.readAll();
        splitLines(bytes, lines);
        benchmark::DoNotOptimize(lines.data());
        benchmark::ClobberMemory();
    }
}

// readCategoryItems with the file unchanged since the last call.
void listWarm(benchmark::State &state, const Fixture &fx)
{
    if (store::readCategoryItems(fx.lib.kjPath, fx.lib.bigCategory) != fx.bigCategoryItems) {
        state.SkipWithError("readCategoryItems lists the wrong items");
        return;
    }
    for (auto _ : state) {
        QStringList items = store::readCategoryItems(fx.lib.kjPath, fx.lib.bigCategory);
        benchmark::DoNotOptimize(items);
    }
}

// readCategoryItems after each rewrite of the file: includes its parse.
void listChanged(benchmark::State &state, const Fixture &fx)
{
    const QString path = workingCopy(fx, "list_changed");
    for (auto _ : state) {
        state.PauseTiming();
        const bool rewritten = rewriteInPlace(path, fx.kjBytes);
        state.ResumeTiming();
        QStringList items = store::readCategoryItems(path, fx.lib.bigCategory);
        if (!rewritten || items.size() != fx.lib.bigCategorySize) {
            state.SkipWithError("rewrite failed or wrong item count");
            break;
        }
        benchmark::DoNotOptimize(items);
    }
}

// The section index of the whole file: a lookup of a section that isn't
// there reads every byte through the index's buffer.
void sectionScanWhole(benchmark::State &state, const Fixture &fx)
{
    const store::ProfileName missing(QStringLiteral("no such section"));
    for (auto _ : state) {
        store::FileReader file(fx.lib.kjPath);
        store::SectionIndex index;
        const std::optional<int> found = index.find(
            missing, [&file](qint64 offset, char *into, qint64 max) { return file.read(offset, into, max); });
        if (!found || *found != -1 || index.count() != fx.lib.categoryCount) {
            state.SkipWithError("the scan found the wrong sections");
            break;
        }
        benchmark::DoNotOptimize(index.count());
    }
}

// loadProfileSection of a category after each rewrite of the file: its
// sections found again up to that one, the section read and indexed.
void loadSectionChanged(benchmark::State &state, const Fixture &fx, int category)
{
    const store::ProfileCacheLimits limits = store::profileCacheLimits();
    if (fx.kjBytes.size() <= limits.strongBytes) {
        state.SkipWithError("the library is small enough to be read whole");
        return;
    }
    const QString path = workingCopy(fx, "section_changed");
    const int size = fx.lib.categorySizes.value(category - 1);
    for (auto _ : state) {
        state.PauseTiming();
        const bool rewritten = rewriteInPlace(path, fx.kjBytes);
        state.ResumeTiming();
        const store::LoadedProfile section = store::loadProfileSection(path, QString::number(category));
        if (!rewritten || int(store::categoryItemLines(*section.doc, category).size()) != size) {
            state.SkipWithError("rewrite failed or wrong item count");
            break;
        }
        benchmark::DoNotOptimize(section.doc.get());
    }
    state.counters["snippets"] = size;
}

void loadFirstSectionChanged(benchmark::State &state, const Fixture &fx)
{
    loadSectionChanged(state, fx, 1);
}

void loadBigSectionChanged(benchmark::State &state, const Fixture &fx)
{
    loadSectionChanged(state, fx, fx.lib.bigCategory);
}

// n + 1 readValue calls for the n items, the file unchanged.
void listKeyByKeyWarm(benchmark::State &state, const Fixture &fx)
{
    if (listKeyByKey(fx.lib.kjPath, fx.lib.bigCategory) != fx.bigCategoryItems) {
        state.SkipWithError("key-by-key listing differs from readCategoryItems");
        return;
    }
    for (auto _ : state) {
        QStringList items = listKeyByKey(fx.lib.kjPath, fx.lib.bigCategory);
        benchmark::DoNotOptimize(items);
    }
}

// One readValue of the middle key of the big category, the file unchanged.
void readOneKeyWarm(benchmark::State &state, const Fixture &fx)
{
    const QString section = QString::number(fx.lib.bigCategory);
    const int key = fx.lib.bigCategorySize / 2;
    const QString item = QString::number(key);
    if (store::readValue(fx.lib.kjPath, section, item, store::kNoData) != fx.bigCategoryItems.at(key - 1)) {
        state.SkipWithError("readValue returns the wrong value");
        return;
    }
    for (auto _ : state) {
        QString value = store::readValue(fx.lib.kjPath, section, item, store::kNoData);
        benchmark::DoNotOptimize(value);
    }
}

// Write baseline: the whole file read and replaced atomically by its bytes.
void baselineReadSave(benchmark::State &state, const Fixture &fx)
{
    const QString path = workingCopy(fx, "write_baseline");
    for (auto _ : state) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the copy");
            break;
        }
        const QByteArray bytes = in.readAll();
        in.close();
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            state.SkipWithError("cannot save the copy");
            break;
        }
    }
}

// writeValue of one key, alternating between two values.
void writeOneKey(benchmark::State &state, const Fixture &fx)
{
    const QString path = workingCopy(fx, "write_one_key");
    const QString section = QString::number(fx.lib.bigCategory);
    const int key = fx.lib.bigCategorySize / 2;
    const QString item = QString::number(key);
    const QString values[2] = {fx.bigCategoryItems.at(key - 1) + QStringLiteral("（已更新）"),
                               fx.bigCategoryItems.at(key - 1)};
    if (!store::writeValue(path, section, item, values[0]) ||
        store::readValue(path, section, item, store::kNoData) != values[0]) {
        state.SkipWithError("writeValue did not store the value");
        return;
    }
    int turn = 1;
    for (auto _ : state) {
        if (!store::writeValue(path, section, item, values[turn])) {
            state.SkipWithError("writeValue failed");
            break;
        }
        turn ^= 1;
    }
}

// writeValue of one key after another program changed the file (rewritten in
// place outside the timing): the write reads and indexes the file anew
// under the folder lock before it changes it.
void writeOneKeyAfterOutsideChange(benchmark::State &state, const Fixture &fx)
{
    const QString path = workingCopy(fx, "write_after_change");
    const QString section = QString::number(fx.lib.bigCategory);
    const QString item = QString::number(fx.lib.bigCategorySize / 2);
    const QString value = QStringLiteral("（已更新）");
    for (auto _ : state) {
        state.PauseTiming();
        const bool rewritten = rewriteInPlace(path, fx.kjBytes);
        state.ResumeTiming();
        if (!rewritten || !store::writeValue(path, section, item, value)) {
            state.SkipWithError("rewrite or writeValue failed");
            break;
        }
    }
}

// Taking and releasing the data folder's write lock, uncontended.
void folderLock(benchmark::State &state, const Fixture &fx)
{
    for (auto _ : state) {
        store::FolderLock lock(fx.root);
        if (!lock.isLocked()) {
            state.SkipWithError(qPrintable(lock.error()));
            break;
        }
        benchmark::DoNotOptimize(lock.generation());
    }
}

// deleteCategorySection of category 1 on the full library, which is restored
// (and loaded, so the store starts from a warm cache) outside the timing.
void deleteFirstCategory(benchmark::State &state, const Fixture &fx)
{
    const QString path = workingCopy(fx, "delete_category");
    const QString secondFirstItem = store::readValue(path, QStringLiteral("2"), QStringLiteral("1"), store::kNoData);
    if (!store::deleteCategorySection(path, 1) ||
        store::readValue(path, QStringLiteral("1"), QStringLiteral("1"), store::kNoData) != secondFirstItem ||
        store::hasKey(path, QString::number(fx.lib.categoryCount), QStringLiteral("1"))) {
        state.SkipWithError("deleteCategorySection did not remove and renumber");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const bool restored = rewriteInPlace(path, fx.kjBytes) && store::loadProfile(path).readable;
        state.ResumeTiming();
        if (!restored || !store::deleteCategorySection(path, 1)) {
            state.SkipWithError("restore or deleteCategorySection failed");
            break;
        }
    }
}

// exchangeCategorySections of the big category and the one before it; each
// call swaps them back.
void exchangeCategories(benchmark::State &state, const Fixture &fx)
{
    const QString path = workingCopy(fx, "exchange_categories");
    const int a = fx.lib.bigCategory - 1, b = fx.lib.bigCategory;
    const QString last = QString::number(fx.lib.bigCategorySize);
    if (!store::exchangeCategorySections(path, a, b) ||
        store::readValue(path, QString::number(a), last, store::kNoData) != fx.bigCategoryItems.last() ||
        !store::exchangeCategorySections(path, a, b)) {
        state.SkipWithError("exchangeCategorySections did not exchange");
        return;
    }
    for (auto _ : state) {
        if (!store::exchangeCategorySections(path, a, b)) {
            state.SkipWithError("exchangeCategorySections failed");
            break;
        }
    }
}

void registerBenchmarks(const Fixture &fx)
{
    using benchmark::kMicrosecond;
    using benchmark::kMillisecond;
    struct Case {
        const char *name;
        void (*run)(benchmark::State &, const Fixture &);
        benchmark::TimeUnit unit;
    };
    const Case cases[] = {
        {"Read/Baseline_ReadAllSplitLines", baselineReadSplit, kMillisecond},
        {"Read/ListCat7_readCategoryItems_WarmCache", listWarm, kMillisecond},
        {"Read/ListCat7_readCategoryItems_FileChangedEachIter", listChanged, kMillisecond},
        {"Read/ListCat7_ReadValueKeyByKey_WarmCache", listKeyByKeyWarm, kMillisecond},
        {"Read/SectionIndex_ScanWholeFile", sectionScanWhole, kMillisecond},
        {"Read/loadProfileSection1_FileChangedEachIter", loadFirstSectionChanged, kMillisecond},
        {"Read/loadProfileSection7_FileChangedEachIter", loadBigSectionChanged, kMillisecond},
        {"Read/ReadValueOneKey_WarmCache", readOneKeyWarm, kMicrosecond},
        {"Write/Baseline_ReadAllSaveFileCommit", baselineReadSave, kMillisecond},
        {"Write/WriteValueOneKey_AlternatingValues", writeOneKey, kMillisecond},
        {"Write/WriteValueOneKey_FileChangedEachIter", writeOneKeyAfterOutsideChange, kMillisecond},
        {"Write/FolderLock_TakeRelease", folderLock, kMicrosecond},
        {"Write/deleteCategorySection1_RestoredEachIter", deleteFirstCategory, kMillisecond},
        {"Write/exchangeCategorySections6and7_BackAndForth", exchangeCategories, kMillisecond},
    };
    // Real time: the writes wait for the disk, which CPU time leaves out.
    for (const Case &c : cases)
        benchmark::RegisterBenchmark(c.name, [&fx, run = c.run](benchmark::State &state) { run(state, fx); })
            ->Unit(c.unit)
            ->UseRealTime();
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    QTemporaryDir temp;
    if (!temp.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder: %s\n", qPrintable(temp.errorString()));
        return 1;
    }
    Fixture fx;
    fx.root = temp.path();
    QElapsedTimer clock;
    clock.start();
    fx.lib = benchgen::writeLargeLibrary(temp.filePath(QStringLiteral("library")));
    const qint64 generationMs = clock.elapsed();
    if (fx.lib.kjPath.isEmpty()) {
        std::fprintf(stderr, "cannot write the generated library in %s\n", qPrintable(temp.path()));
        return 1;
    }
    fx.kjBytes = readWhole(fx.lib.kjPath);
    fx.bigCategoryItems = listKeyByKey(fx.lib.kjPath, fx.lib.bigCategory);
    if (fx.bigCategoryItems.size() != fx.lib.bigCategorySize) {
        std::fprintf(stderr, "category %d lists %lld items, expected %d\n", fx.lib.bigCategory,
                     static_cast<long long>(fx.bigCategoryItems.size()), fx.lib.bigCategorySize);
        return 1;
    }
    benchmark::AddCustomContext("library", QStringLiteral("%1 categories, %2 snippets, %3 bytes, category %4 holds "
                                                          "%5; generated in %6 ms")
                                               .arg(fx.lib.categoryCount)
                                               .arg(fx.lib.snippetCount)
                                               .arg(fx.lib.kjBytes)
                                               .arg(fx.lib.bigCategory)
                                               .arg(fx.lib.bigCategorySize)
                                               .arg(generationMs)
                                               .toStdString());

    registerBenchmarks(fx);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
