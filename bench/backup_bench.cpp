// Timings of a backup of the large generated library against plain copies
// of its two files. Every copy here waits until its bytes are on disk: a
// backup syncs each file before its folder is renamed into place (else a
// crash could leave a whole-looking backup with empty files), and
// QFile::copy syncs its temporary file before giving it its name, as
// QSaveFile does on commit. So the ratios compare like with like.
#include "backup/backupfolder.h"
#include "librarygen.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct Fixture {
    QString dataDir;            // the generated library
    QString root;               // scratch space
    benchgen::LargeLibrary lib; // facts about it
};

// Baseline: QFile::copy of kj.ini and set.ini into a new folder (each
// copied by the system and synced).
void baselineCopy(benchmark::State &state, const Fixture &fx)
{
    int serial = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = QDir(fx.root).filePath(QStringLiteral("copy%1").arg(++serial));
        const bool made = QDir().mkpath(target);
        state.ResumeTiming();
        if (!made || !QFile::copy(fx.lib.kjPath, QDir(target).filePath(QStringLiteral("kj.ini"))) ||
            !QFile::copy(fx.lib.setPath, QDir(target).filePath(QStringLiteral("set.ini")))) {
            state.SkipWithError("copy failed");
            break;
        }
        state.PauseTiming();
        QDir(target).removeRecursively();
        state.ResumeTiming();
    }
}

// Baseline as durable as a backup: both files read and written elsewhere
// with QSaveFile (flushed, synced to disk, renamed into place).
void baselineSavedCopy(benchmark::State &state, const Fixture &fx)
{
    const QDir target(fx.root);
    for (auto _ : state) {
        for (const QString &path : {fx.lib.kjPath, fx.lib.setPath}) {
            QFile in(path);
            if (!in.open(QIODevice::ReadOnly)) {
                state.SkipWithError("cannot read");
                return;
            }
            const QByteArray bytes = in.readAll();
            QSaveFile out(target.filePath(QFileInfo(path).fileName()));
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
                state.SkipWithError("cannot write");
                return;
            }
        }
    }
}

// makeBackup: both files copied by the system into a temporary folder,
// each synced, the folder renamed into place, the backups thinned (from the
// 21st backup on, one leaves the list each time; its files are deleted in
// the background, on this disk while the next backups are written). A
// fake clock a second apart.
void makeBackup(benchmark::State &state, const Fixture &fx, const backup::RetentionPolicy &policy)
{
    // Runs of the benchmark go on where the last one ended.
    static QDateTime now(QDate(2024, 6, 1), QTime(8, 0));
    for (auto _ : state) {
        now = now.addSecs(1);
        const backup::MadeBackup made = backup::makeBackup(fx.dataDir, now, policy);
        if (!made.ok) {
            state.SkipWithError(qPrintable(made.error));
            break;
        }
    }
    state.counters["backups_kept"] = static_cast<double>(backup::listBackups(fx.dataDir).size());
}

// listBackups of a folder with 50 backups (as many as are kept: the newest
// 20 and one a day for 30 days), as the list of backups and every thinning
// read it. The backups hold a small kj.ini each.
void listFifty(benchmark::State &state, const Fixture &fx)
{
    const QString dataDir = QDir(fx.root).filePath(QStringLiteral("fifty"));
    if (!QFileInfo::exists(dataDir)) { // made by the first run of the benchmark
        QDir().mkpath(dataDir);
        const QDateTime first(QDate(2024, 6, 1), QTime(8, 0));
        backup::DataFiles files;
        files.library = QByteArray("[1]\r\n1=\"a\"\r\n");
        for (int day = 0; day < 50; ++day)
            backup::makeBackupOf(dataDir, files, first.addDays(day), {1 << 20, 1 << 20});
    }
    for (auto _ : state) {
        const QList<backup::BackupEntry> entries = backup::listBackups(dataDir);
        if (entries.size() != 50) {
            state.SkipWithError("not 50 backups");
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
    if (fx.lib.kjPath.isEmpty()) {
        std::fprintf(stderr, "cannot write the generated library\n");
        return 1;
    }
    benchmark::AddCustomContext(
        "library",
        QStringLiteral("%1 snippets, kj.ini %2 bytes").arg(fx.lib.snippetCount).arg(fx.lib.kjBytes).toStdString());
    benchmark::RegisterBenchmark("Backup/Baseline_QFileCopyBothFiles",
                                 [&fx](benchmark::State &state) { baselineCopy(state, fx); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Backup/Baseline_ReadAllSaveFileBothFiles",
                                 [&fx](benchmark::State &state) { baselineSavedCopy(state, fx); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Backup/makeBackup", [&fx](benchmark::State &state) { makeBackup(state, fx, {}); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Backup/listBackups_50Backups",
                                 [&fx](benchmark::State &state) { listFifty(state, fx); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
