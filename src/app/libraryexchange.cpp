/*
 * Runs one export or import of a library without a window and turns the result into an exit
 * status. Both runs first deal with an interrupted commit, so that they don't read a half-replaced
 * pair of files. An import is planned and reported in full before anything is written, and is
 * applied only after a backup succeeded.
 */
#include "app/libraryexchange.h"

#include "backup/backupfolder.h"
#include "exchange/exporter.h"
#include "exchange/importplan.h"
#include "store/filecommit.h"

#include <QDateTime>

#include <cstdio>

namespace app {
namespace {

void printLine(std::FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

// Prints only a failed recovery; the calling run goes on either way.
void reportRecovery(const store::CommitRecovery &recovery)
{
    if (recovery.outcome == store::CommitRecovery::Outcome::Failed)
        printLine(stderr, recovery.error);
}

ExchangeStatus exportFromCommandLine(const QString &dataDir, const QString &path)
{
    reportRecovery(store::recoverInterruptedCommit(dataDir));
    // Only the end of the name counts, in any case: "LIB.JSON" gives JSON, "lib.json.bak" gives
    // CSV.
    const exchange::FileFormat format = path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)
                                            ? exchange::FileFormat::Json
                                            : exchange::FileFormat::Csv;
    const exchange::ExportOutcome outcome = exchange::exportLibrary(dataDir, path, format);
    // Notes come before the check of ok, so they are shown for a failed export too.
    for (const QString &note : outcome.notes)
        printLine(stderr, note);
    if (!outcome.ok) {
        printLine(stderr, outcome.error);
        return ExchangeStatus::Failed;
    }
    printLine(
        stdout,
        QStringLiteral("已导出 %1 个分类、%2 条回复到 %3").arg(outcome.categories).arg(outcome.snippets).arg(path));
    return ExchangeStatus::Done;
}

ExchangeStatus importFromCommandLine(const QString &dataDir, const QString &path, bool dryRun)
{
    reportRecovery(store::recoverInterruptedCommit(dataDir));
    // The same plan is reported and later applied, so the file is not planned a second time in
    // between.
    const exchange::ImportPlan plan = exchange::planImport(dataDir, path);
    for (const QString &line : plan.report())
        printLine(plan.fatal.isEmpty() ? stdout : stderr, line);
    if (!plan.fatal.isEmpty())
        return ExchangeStatus::Failed;
    // A plan with nothing to apply counts as done, and no backup is made for it.
    if (dryRun || !plan.applicable())
        return ExchangeStatus::Done;
    // The library as it was stays in backups/, so an import can be undone
    // by restoring it.
    const backup::MadeBackup made = backup::makeBackup(dataDir, QDateTime::currentDateTime());
    // Without a backup the import stops here, before applyImport has run.
    if (!made.ok) {
        printLine(stderr, made.error);
        return ExchangeStatus::Failed;
    }
    const exchange::ImportOutcome outcome = exchange::applyImport(plan);
    if (!outcome.ok) {
        printLine(stderr, outcome.error);
        return ExchangeStatus::Failed;
    }
    printLine(stdout, QStringLiteral("已导入"));
    return ExchangeStatus::Done;
}

} // namespace app
