// Timings of export and import of the large generated library against
// reading its two files and writing them elsewhere.
#include "exchange/exporter.h"
#include "exchange/importplan.h"
#include "librarygen.h"
#include "store/datadir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct Fixture {
    QString dataDir;            // the generated library
    QString root;               // scratch space
    QString csv, json;          // the library exported once, for the imports
    benchgen::LargeLibrary lib; // facts about it
};

// Gives both data files a new modification time, so the store reads and
// parses them again as after a change.
bool touch(const Fixture &fx)
{
    static qint64 serial = 0;
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1600000000 + ++serial);
    for (const QString &path : {fx.lib.kjPath, fx.lib.setPath}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(stamp, QFileDevice::FileModificationTime))
            return false;
    }
    return true;
}

// Baseline: kj.ini and set.ini read whole and written atomically elsewhere.
void baselineReadWrite(benchmark::State &state, const Fixture &fx)
{
    const QDir target(fx.root);
    for (auto _ : state) {
        for (const QString &name : {store::kLibraryFile, store::kSettingsFile}) {
            QFile in(QDir(fx.dataDir).filePath(name));
            if (!in.open(QIODevice::ReadOnly)) {
                state.SkipWithError("cannot read");
                return;
            }
            const QByteArray bytes = in.readAll();
            QSaveFile out(target.filePath(name));
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
                state.SkipWithError("cannot write");
                return;
            }
        }
    }
}

// exportLibrary after the files changed (the store parses them again).
void exportAs(benchmark::State &state, const Fixture &fx, exchange::FileFormat format, const char *name)
{
    const QString path = QDir(fx.root).filePath(QLatin1String(name));
    for (auto _ : state) {
        state.PauseTiming();
        const bool touched = touch(fx);
        state.ResumeTiming();
        const exchange::ExportOutcome out = exchange::exportLibrary(fx.dataDir, path, format);
        if (!touched || !out.ok || out.snippets != fx.lib.snippetCount) {
            state.SkipWithError("export failed");
            break;
        }
    }
}

// planImport and applyImport of an exported file into an empty folder.
void importInto(benchmark::State &state, const Fixture &fx, const QString &source)
{
    const QString target = QDir(fx.root).filePath(QStringLiteral("imported"));
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        state.ResumeTiming();
        const exchange::ImportPlan plan = exchange::planImport(target, source);
        // The generated library repeats some replies within a category
        // (skipped as duplicates) and names pictures on a Windows drive
        // (imported as missing pictures).
        if (plan.newReplies + plan.duplicates + plan.problems.count != fx.lib.snippetCount ||
            !exchange::applyImport(plan).ok) {
            state.SkipWithError(qPrintable(QStringLiteral("import failed: ") + plan.report().mid(0, 4).join(u'\n')));
            break;
        }
    }
}

// planImport of an exported file into the library it came from: every
// category is there, every reply a duplicate; nothing to apply.
void importIntoItself(benchmark::State &state, const Fixture &fx, const QString &source)
{
    for (auto _ : state) {
        state.PauseTiming();
        const bool touched = touch(fx);
        state.ResumeTiming();
        const exchange::ImportPlan plan = exchange::planImport(fx.dataDir, source);
        if (!touched || plan.newReplies != 0 || plan.duplicates + plan.problems.count != fx.lib.snippetCount) {
            state.SkipWithError(qPrintable(QStringLiteral("plan failed: ") + plan.report().mid(0, 4).join(u'\n')));
            break;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QTemporaryDir temp;
    if (!temp.isValid())
        return 1;
    Fixture fx;
    fx.dataDir = temp.filePath(QStringLiteral("library"));
    fx.root = temp.path();
    fx.lib = benchgen::writeLargeLibrary(fx.dataDir);
    fx.csv = temp.filePath(QStringLiteral("library.csv"));
    fx.json = temp.filePath(QStringLiteral("library.json"));
    if (fx.lib.kjPath.isEmpty() || !exchange::exportLibrary(fx.dataDir, fx.csv, exchange::FileFormat::Csv).ok ||
        !exchange::exportLibrary(fx.dataDir, fx.json, exchange::FileFormat::Json).ok) {
        std::fprintf(stderr, "cannot write or export the generated library\n");
        return 1;
    }
    benchmark::AddCustomContext("library", QStringLiteral("%1 snippets, kj.ini %2 bytes, CSV %3 bytes, JSON %4 bytes")
                                               .arg(fx.lib.snippetCount)
                                               .arg(fx.lib.kjBytes)
                                               .arg(QFile(fx.csv).size())
                                               .arg(QFile(fx.json).size())
                                               .toStdString());
    using exchange::FileFormat;
    const auto add = [](const char *name, auto run) {
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    add("Exchange/Baseline_ReadBothFilesSaveElsewhere", [&fx](benchmark::State &s) { baselineReadWrite(s, fx); });
    add("Exchange/ExportCsv_FilesChangedEachIter",
        [&fx](benchmark::State &s) { exportAs(s, fx, FileFormat::Csv, "out.csv"); });
    add("Exchange/ExportJson_FilesChangedEachIter",
        [&fx](benchmark::State &s) { exportAs(s, fx, FileFormat::Json, "out.json"); });
    add("Exchange/ImportCsv_IntoEmptyFolder", [&fx](benchmark::State &s) { importInto(s, fx, fx.csv); });
    add("Exchange/ImportJson_IntoEmptyFolder", [&fx](benchmark::State &s) { importInto(s, fx, fx.json); });
    add("Exchange/PlanImportCsv_IntoItself_AllDuplicates",
        [&fx](benchmark::State &s) { importIntoItself(s, fx, fx.csv); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
