#include "backup/deletionundo.h"

#include "store/folderlock.h"

#include <QFileInfo>

#include <optional>

namespace backup {

MadeBackup DeletionUndo::prepare(const QString &dataDir, const QString &deletedName, const QDateTime &now)
{
    clear();
    // The files are read and backed up under the folder's lock, so the
    // backup holds files that belong together.
    std::optional<store::FolderLock> lock;
    if (QFileInfo(dataDir).isDir()) {
        lock.emplace(dataDir);
        if (!lock->isLocked())
            return {false, {}, lock->failureText(QStringLiteral("未备份"))};
    }
    DataFiles before;
    const FileOutcome read = readDataFiles(dataDir, before);
    if (!read.ok)
        return {false, {}, read.error};
    const MadeBackup made = makeBackupOf(dataDir, before, now);
    if (!made.ok)
        return made;
    m_state = State::Prepared;
    m_dataDir = dataDir;
    m_deletedName = deletedName;
    m_backupPath = made.path;
    m_before = std::move(before);
    return made;
}

void DeletionUndo::deletionDone()
{
    if (m_state != State::Prepared)
        return;
    // The files as the deletion wrote them: the store hands back what it
    // wrote, so they are neither read nor hashed again here; undo compares
    // the files with them byte for byte.
    m_after = loadedDataFiles(m_dataDir);
    m_state = State::Done;
}

void DeletionUndo::clear()
{
    m_state = State::Empty;
    m_dataDir.clear();
    m_deletedName.clear();
    m_backupPath.clear();
    m_before = {};
    m_after.reset();
}

QString DeletionUndo::caption() const
{
    return QStringLiteral("已删除「%1」").arg(m_deletedName);
}

DeletionUndo::Outcome DeletionUndo::undo()
{
    if (m_state != State::Done)
        return {Result::NothingToUndo, QStringLiteral("没有可撤销的删除"), {}};
    const QString backupPath = m_backupPath;
    const QString backupName = QFileInfo(backupPath).fileName();
    // No other writer may come in between the comparison and the writes.
    store::FolderLock lock(m_dataDir);
    if (!lock.isLocked())
        return {Result::Failed, lock.failureText(QStringLiteral("无法撤销")), backupPath};
    DataFiles current;
    const FileOutcome read = readDataFiles(m_dataDir, current);
    if (!read.ok)
        return {Result::Failed, read.error, backupPath};
    if (!m_after || !(current == *m_after)) {
        clear();
        return {Result::Refused,
                QStringLiteral("删除之后文件又被修改过，无法撤销。删除前的文件保留在备份“%1”中。").arg(backupName),
                backupPath};
    }
    const FileOutcome written = replaceDataFiles(m_dataDir, m_before, current);
    if (!written.ok)
        return {Result::Failed, written.error, backupPath};
    clear();
    return {Result::Restored, {}, backupPath};
}

} // namespace backup
