#include "store/filecommit.h"

#include "store/folderlock.h"
#include "store/profilefile.h"
#include "store/profiletransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <filesystem>
#include <system_error>

namespace store {
namespace {

// The record's first line, then one line per file:
//   replace <TAB> file name <TAB> temporary file name <TAB> checksum <TAB> size
//   remove <TAB> file name
// Names are plain file names in the record's own folder.
const QByteArray kRecordHeader = "velmora-commit 1";
const QByteArray kReplace = "replace";
const QByteArray kRemove = "remove";

QMutex g_mutex;
CommitStepHook g_stepHook;
QHash<QString, CommitRecovery> g_failures; // by folder, while their record stands

void stepDone(const QString &target)
{
    CommitStepHook hook;
    {
        QMutexLocker lock(&g_mutex);
        hook = g_stepHook;
    }
    if (hook)
        hook(target);
}

QString recordPath(const QString &folder)
{
    return QDir(folder).filePath(kCommitRecordFile);
}

// Renames from over to; false with the system's reason in error.
bool renameOver(const QString &from, const QString &to, QString &error)
{
    std::error_code code;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            code);
    if (!code)
        return true;
    error = QStringLiteral("无法替换 %1：%2").arg(to, QString::fromLocal8Bit(code.message().c_str()));
    return false;
}

// Removes path when it is there; false with the reason in error.
bool removeIfThere(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.exists() || file.remove())
        return true;
    error = QStringLiteral("无法删除 %1：%2").arg(path, file.errorString());
    return false;
}

struct RecordLine {
    bool remove = false;
    QString target;    // file name
    QString temporary; // file name
    QByteArray checksum;
    qint64 size = 0;
};

// The record of a commit of files; empty when a staged file can't be read
// back (its checksum is made only here, for commits of several files: a
// single file's rename needs none).
QByteArray recordText(const std::vector<FileReplacement> &files)
{
    QByteArray text = kRecordHeader + '\n';
    for (const FileReplacement &file : files) {
        const QByteArray name = QFileInfo(file.target).fileName().toUtf8();
        if (!file.staged) {
            text += kRemove + '\t' + name + '\n';
            continue;
        }
        const QByteArray hash = fileChecksum(file.staged->temporaryPath());
        if (hash.isEmpty())
            return {};
        text += kReplace + '\t' + name + '\t' + QFileInfo(file.staged->temporaryPath()).fileName().toUtf8() + '\t' +
                hash + '\t' + QByteArray::number(file.staged->size()) + '\n';
    }
    return text;
}

// A plain name of a file in the folder itself, nothing else.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

std::optional<std::vector<RecordLine>> parseRecord(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.takeFirst() != kRecordHeader)
        return std::nullopt;
    std::vector<RecordLine> out;
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split('\t');
        RecordLine entry;
        if (fields.size() == 5 && fields[0] == kReplace) {
            bool sized = false;
            entry = {false, QString::fromUtf8(fields[1]), QString::fromUtf8(fields[2]), fields[3],
                     fields[4].toLongLong(&sized)};
            if (!sized || !isPlainName(entry.temporary) || !entry.temporary.startsWith(StagedFile::namePrefix()))
                return std::nullopt;
        } else if (fields.size() == 2 && fields[0] == kRemove) {
            entry.remove = true;
            entry.target = QString::fromUtf8(fields[1]);
        } else {
            return std::nullopt;
        }
        if (!isPlainName(entry.target))
            return std::nullopt;
        out.push_back(entry);
    }
    return out;
}

// Removes the record; false when it can't.
bool dropRecord(const QString &folder, QString &error)
{
    const bool removed = removeIfThere(recordPath(folder), error);
    syncFolder(folder);
    return removed;
}

void noteFailure(const QString &folder, const CommitRecovery &recovery)
{
    QMutexLocker lock(&g_mutex);
    if (recovery.outcome == CommitRecovery::Outcome::Failed)
        g_failures.insert(QDir(folder).absolutePath(), recovery);
    else
        g_failures.remove(QDir(folder).absolutePath());
}

} // namespace

void setCommitStepHook(CommitStepHook hook)
{
    QMutexLocker lock(&g_mutex);
    g_stepHook = std::move(hook);
}

bool commitFiles(FolderLock &lock, const std::vector<FileReplacement> &files, QString &error)
{
    if (files.empty())
        return true;
    const QString folder = QFileInfo(files.front().target).absolutePath();
    const bool several = files.size() > 1;
    // One file needs no record: its rename alone is the commit.
    if (several) {
        const QByteArray record = recordText(files);
        if (record.isEmpty()) {
            error = QStringLiteral("无法开始修改：无法读回 %1 的新内容").arg(folder);
            return false;
        }
        if (!writeFileAtomically(recordPath(folder), record, error)) {
            error = QStringLiteral("无法开始修改：%1").arg(error);
            return false;
        }
        syncFolder(folder);
    }
    size_t done = 0;
    for (; done < files.size(); ++done) {
        const FileReplacement &file = files[done];
        const bool ok = file.staged ? renameOver(file.staged->temporaryPath(), file.target, error)
                                    : removeIfThere(file.target, error);
        if (!ok)
            break;
        if (file.staged)
            file.staged->keep(); // it is the file now
        noteSaved(file.target, file.written);
        countLockedWrite(lock, file.target);
        if (several)
            stepDone(file.target);
    }
    if (done == files.size()) {
        syncFolder(folder);
        if (several) {
            QString notDropped;
            if (!dropRecord(folder, notDropped))
                error = notDropped; // done all the same: the next recovery finds every file finished
        }
        return true;
    }
    // Put back the files replaced before the one that failed.
    QStringList notRestored;
    for (size_t i = 0; i < done; ++i) {
        const FileReplacement &file = files[i];
        QString why;
        const bool restored =
            file.before ? writeFileAtomically(file.target, *file.before, why) : removeIfThere(file.target, why);
        noteSaved(file.target, std::nullopt);
        countLockedWrite(lock, file.target);
        if (!restored)
            notRestored << why;
    }
    if (!notRestored.isEmpty()) {
        // The record stays: the next opening finishes the commit.
        error += QStringLiteral("；") + notRestored.join(QStringLiteral("；")) +
                 QStringLiteral("；下次打开数据文件夹时会补完这次修改");
        return false;
    }
    if (several) {
        QString ignored;
        dropRecord(folder, ignored);
    }
    return false;
}

CommitRecovery recoverCommitLocked(FolderLock &lock, const QString &folder)
{
    const QDir dir(folder);
    CommitRecovery recovery;
    QFile record(recordPath(folder));
    std::optional<std::vector<RecordLine>> lines;
    if (record.exists()) {
        if (!record.open(QIODevice::ReadOnly))
            recovery = {CommitRecovery::Outcome::Failed,
                        QStringLiteral("无法读取 %1：%2").arg(record.fileName(), record.errorString()),
                        {}};
        else if (!(lines = parseRecord(record.readAll())))
            recovery = {CommitRecovery::Outcome::Failed,
                        QStringLiteral("%1 无法读懂，未动任何文件").arg(record.fileName()),
                        {}};
    }
    QStringList named; // staged files the record names
    if (lines) {
        // What each file needs: its temporary file renamed over it (there
        // with the right checksum), nothing (it holds the new content already),
        // or it is lost.
        enum class State { Pending, Done, Lost };
        std::vector<State> states;
        bool anyDone = false, anyLost = false;
        for (const RecordLine &line : *lines) {
            recovery.files << dir.filePath(line.target);
            State state = State::Pending;
            if (line.remove) {
                state = QFileInfo::exists(dir.filePath(line.target)) ? State::Pending : State::Done;
            } else {
                named << line.temporary;
                const QString temporary = dir.filePath(line.temporary);
                if (QFileInfo(temporary).size() == line.size && QFileInfo::exists(temporary) &&
                    fileChecksum(temporary) == line.checksum)
                    state = State::Pending;
                else if (fileChecksum(dir.filePath(line.target)) == line.checksum)
                    state = State::Done;
                else
                    state = State::Lost;
                anyDone = anyDone || state == State::Done;
            }
            anyLost = anyLost || state == State::Lost;
            states.push_back(state);
        }
        QString error;
        if (!anyLost) {
            bool ok = true;
            for (size_t i = 0; i < lines->size() && ok; ++i) {
                const RecordLine &line = (*lines)[i];
                if (states[i] != State::Pending)
                    continue;
                ok = line.remove ? removeIfThere(dir.filePath(line.target), error)
                                 : renameOver(dir.filePath(line.temporary), dir.filePath(line.target), error);
                noteSaved(dir.filePath(line.target), std::nullopt);
                countLockedWrite(lock, dir.filePath(line.target));
            }
            syncFolder(folder);
            if (ok && dropRecord(folder, error))
                recovery.outcome = CommitRecovery::Outcome::Finished;
            else
                recovery = {CommitRecovery::Outcome::Failed, QStringLiteral("中断的修改未能补完：%1").arg(error),
                            recovery.files};
        } else if (!anyDone) {
            // Nothing was replaced yet: every file keeps its old content.
            for (const RecordLine &line : *lines)
                if (!line.remove)
                    QFile::remove(dir.filePath(line.temporary));
            if (dropRecord(folder, error))
                recovery.outcome = CommitRecovery::Outcome::RolledBack;
            else
                recovery = {CommitRecovery::Outcome::Failed, error, recovery.files};
        } else {
            recovery = {CommitRecovery::Outcome::Failed,
                        QStringLiteral("中断的修改无法补完也无法撤回（临时文件已丢失），请从备份恢复"), recovery.files};
        }
    }
    // Staged files of no record: a crash came before their commit began.
    if (recovery.outcome != CommitRecovery::Outcome::Failed) {
        const QStringList staged =
            dir.entryList({StagedFile::namePrefix() + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
        for (const QString &name : staged)
            if (!named.contains(name))
                QFile::remove(dir.filePath(name));
    }
    noteFailure(folder, recovery);
    return recovery;
}

CommitRecovery recoverInterruptedCommit(const QString &folder)
{
    const QDir dir(folder);
    const bool staged =
        !dir.entryList({StagedFile::namePrefix() + QLatin1Char('*')}, QDir::Files | QDir::Hidden).isEmpty();
    if (!staged && !QFileInfo::exists(recordPath(folder)))
        return {};
    FolderLock lock(folder); // finishes or rolls back a commit it finds
    if (!lock.isLocked())
        return {CommitRecovery::Outcome::Failed, lock.error(), {}};
    if (lock.recovery().outcome != CommitRecovery::Outcome::NoneFound)
        return lock.recovery();
    return recoverCommitLocked(lock, folder); // staged files of no record go
}

std::optional<CommitRecovery> standingRecoveryFailure(const QString &folder)
{
    QMutexLocker lock(&g_mutex);
    const auto it = g_failures.constFind(QDir(folder).absolutePath());
    if (it == g_failures.constEnd() || !QFileInfo::exists(recordPath(folder)))
        return std::nullopt;
    return *it;
}

} // namespace store
