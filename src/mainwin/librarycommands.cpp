/*
 * Runs the library-wide commands: each asks the user first or checks that there is work to do,
 * then hands the file work to the backup, exchange or store code. Import and GBK conversion go
 * ahead only once LibraryBackups has made a backup, while restoring passes that object's clock
 * time along instead. Commands that change files then call DiskSync's reload, whether or not the
 * change succeeded. Export only reads the library, so it needs neither step.
 */
#include "mainwin/librarycommands.h"

#include "backup/backupfolder.h"
#include "dialogs/backuplistdialog.h"
#include "dialogs/dialoghost.h"
#include "dialogs/exchangefilechooser.h"
#include "dialogs/importpreviewdialog.h"
#include "exchange/exporter.h"
#include "exchange/importplan.h"
#include "mainwin/disksync.h"
#include "mainwin/librarybackups.h"
#include "mainwin/message.h"
#include "platform/windowplatform.h"
#include "store/library.h"
#include "store/profiletransaction.h"

#include <QDateTime>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>

namespace mainwin {

QString restoreQuestion(const QString &time)
{
    return QStringLiteral("恢复 %1 的备份？当前文件会先备份。").arg(time);
}

QString backupTimeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

LibraryCommands::LibraryCommands(dialogs::DialogHost &dialogs, const store::Library &files, LibraryBackups &backups,
                                 DiskSync &disk, platform::WindowPlatform &windows)
    : m_dialogs(dialogs), m_files(files), m_backups(backups), m_disk(disk), m_windows(windows),
      m_chooser(std::make_unique<dialogs::FileDialogExchangeChooser>())
{
}

// Defined here because the header only forward-declares ExchangeFileChooser, and unique_ptr needs
// the complete type to delete it.
LibraryCommands::~LibraryCommands() = default;

void LibraryCommands::setFileChooser(std::unique_ptr<dialogs::ExchangeFileChooser> chooser)
{
    m_chooser = std::move(chooser);
}

void LibraryCommands::restoreBackup()
{
    const QList<backup::BackupEntry> backups = backup::listBackups(m_files.dataDir());
    if (backups.isEmpty()) {
        showMessage(m_dialogs, QStringLiteral("还没有备份"));
        return;
    }
    // Filled in the order of `backups`, so that the chosen row indexes both lists; sorting or
    // filtering one alone would restore the wrong backup.
    QList<dialogs::BackupListEntry> entries;
    for (const backup::BackupEntry &entry : backups) {
        const backup::BackupSummary summary = backup::summarize(entry);
        entries.append({backupTimeText(entry.time), summary.categories, summary.replies});
    }
    dialogs::BackupListDialog list(m_dialogs.ownerWindow(), entries);
    if (m_dialogs.runDialog(list) != QDialog::Accepted || list.chosenRow() < 0)
        return;
    const backup::BackupEntry &chosen = backups[list.chosenRow()];

    QMessageBox question(QMessageBox::Question, QStringLiteral("恢复备份"),
                         restoreQuestion(backupTimeText(chosen.time)), QMessageBox::Ok | QMessageBox::Cancel,
                         m_dialogs.ownerWindow());
    // Enter pressed by reflex cancels, since a restore replaces the current files.
    question.setDefaultButton(QMessageBox::Cancel);
    if (m_dialogs.runDialog(question) != QMessageBox::Ok)
        return;
    const backup::RestoreOutcome outcome = backup::restoreBackup(m_files.dataDir(), chosen.path, m_backups.now());
    // Whatever happened, the window shows what the files hold now.
    m_disk.reload();
    if (!outcome.ok)
        showMessage(m_dialogs, QStringLiteral("恢复失败：%1").arg(outcome.error));
}

void LibraryCommands::convertToGbk()
{
    // The emptiness test comes first, so no backup is made when there is nothing to convert. When
    // the backup fails, the command ends without a dialog, as LibraryBackups holds the failure for
    // the status line.
    const QStringList files = m_disk.unmarkedUtf8Files();
    if (files.isEmpty() || !m_backups.beforeRewrite())
        return;
    // One transaction takes all the files, so they are committed together rather than one by one.
    store::ProfileTransaction transaction;
    for (const QString &path : files)
        transaction.reencode(path, store::FileEncoding::Gbk);
    transaction.commit(); // a failure is reported on the red line
    m_disk.reload();
}

QString LibraryCommands::chooseFile(bool forExport)
{
    m_windows.rememberActiveWindow();
    const QString start = QDir::homePath();
    QWidget *owner = m_dialogs.ownerWindow();
    const QString path = forExport ? m_chooser->exportFile(owner, start) : m_chooser->importFile(owner, start);
    // Runs after a cancelled choice too, since the callers check for an empty path only later.
    m_windows.restoreActiveWindow();
    return path;
}

void LibraryCommands::exportLibrary()
{
    const QString path = chooseFile(true);
    if (path.isEmpty())
        return;
    // Only the ending counts, in either case: "a.JSON" is written as JSON, "a.json.csv" and a bare
    // "a" as CSV.
    const exchange::FileFormat format = path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)
                                            ? exchange::FileFormat::Json
                                            : exchange::FileFormat::Csv;
    const exchange::ExportOutcome outcome = exchange::exportLibrary(m_files.dataDir(), path, format);
    if (!outcome.ok) {
        showMessage(m_dialogs, QStringLiteral("导出失败：%1").arg(outcome.error));
        return;
    }
    // The path goes in last: a "%1" in a file name would otherwise be filled in by a later arg().
    QStringList lines{QStringLiteral("已导出 %1 个分类、%2 条回复到 %3")
                          .arg(outcome.categories)
                          .arg(outcome.snippets)
                          .arg(QDir::toNativeSeparators(path))};
    lines += outcome.notes;
    showMessage(m_dialogs, lines.join(QLatin1Char('\n')));
}

void LibraryCommands::importLibrary()
{
    const QString path = chooseFile(false);
    if (path.isEmpty())
        return;
    // Planning comes before the preview and the backup, so a file that can't be imported, or a
    // cancelled preview, leaves no needless backup behind.
    const exchange::ImportPlan plan = exchange::planImport(m_files.dataDir(), path);
    if (!plan.fatal.isEmpty()) {
        showMessage(m_dialogs, QStringLiteral("无法导入：%1").arg(plan.fatal));
        return;
    }
    // The summary, then the bad rows by line.
    dialogs::ImportPreviewDialog preview(m_dialogs.ownerWindow(), path, plan.summary(), plan.report().mid(1),
                                         plan.applicable());
    // Accepting is not enough by itself: the plan must be applicable as well, whatever the dialog
    // returns.
    if (m_dialogs.runDialog(preview) != QDialog::Accepted || !plan.applicable())
        return;
    // The library as it was stays in the backups, so an import can be undone
    // by restoring it.
    if (!m_backups.beforeRewrite())
        return;
    const exchange::ImportOutcome outcome = exchange::applyImport(plan);
    // Comes before the outcome is checked, so that the window matches the files after a failed
    // import as well.
    m_disk.reload();
    if (!outcome.ok) {
        showMessage(m_dialogs, QStringLiteral("导入失败：%1").arg(outcome.error));
        return;
    }
    // The counts come from the plan the user agreed to, not from the outcome.
    showMessage(m_dialogs,
                QStringLiteral("已导入：新增 %1 个分类、%2 条回复").arg(plan.newCategories).arg(plan.newReplies));
}

} // namespace mainwin
