/*
 * Changes data files under folder locks so that several files change together or not at all. The
 * public editing calls end in change, which locks the folder, loads the file, has a callback build
 * a saver, runs the hook, saves, and records the old bytes. When a step fails, rollBack works
 * through those records. Locks pile up over the calls and go only with the transaction, so
 * rollBack still holds each lock it needs. The hook is shared by all transactions and guarded by a
 * mutex.
 */
#include "store/profiletransaction.h"

#include "store/folderlock.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <algorithm>

namespace store {

void countLockedWrite(FolderLock &lock, const QString &path)
{
    // Read before countWrite, since noteLockedSave gets the generation from both sides of the
    // count; a failed count passes no second value.
    const quint64 before = lock.generation();
    const bool counted = lock.countWrite();
    noteLockedSave(path, before, counted ? std::optional<quint64>(lock.generation()) : std::nullopt);
}

namespace {

QMutex g_hookMutex;
BeforeWriteHook g_beforeWrite;
// Set while the hook runs on this thread, so its own writes don't call it.
thread_local bool t_inHook = false;

void runBeforeWriteHook(const QString &path)
{
    if (t_inHook)
        return;
    BeforeWriteHook hook;
    {
        // The hook is copied here and called with the mutex free, so it may itself call
        // setBeforeWriteHook without deadlock. A copy already taken can still run after the hook
        // is replaced.
        QMutexLocker lock(&g_hookMutex);
        hook = g_beforeWrite;
    }
    if (!hook)
        return;
    // A guard object, so the flag is cleared even when the hook throws.
    struct InHook {
        InHook() { t_inHook = true; }
        ~InHook() { t_inHook = false; }
    } inHook;
    hook(path);
}

} // namespace

void setBeforeWriteHook(BeforeWriteHook hook)
{
    QMutexLocker lock(&g_hookMutex);
    g_beforeWrite = std::move(hook);
}

ProfileTransaction::ProfileTransaction() = default;

ProfileTransaction::~ProfileTransaction()
{
    // Locks go in the reverse order of their taking.
    while (!m_locks.empty())
        m_locks.pop_back();
}

// m_locks and m_lockedFolders run in parallel by index. A lock that could not be taken is stored
// too, so callers must check isLocked.
FolderLock *ProfileTransaction::lockFor(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const qsizetype i = m_lockedFolders.indexOf(folder);
    if (i >= 0)
        return m_locks[size_t(i)].get();
    m_locks.push_back(std::make_unique<FolderLock>(folder));
    m_lockedFolders.append(folder);
    return m_locks.back().get();
}

bool ProfileTransaction::update(const QString &path, const ContentBuilder &build)
{
    return change(path, [&path, &build](const ProfileDocument &current) -> std::optional<Saver> {
        std::optional<QByteArray> bytes = build(current);
        if (!bytes)
            return std::nullopt;
        return Saver([&path, bytes = std::move(*bytes)] { return saveProfile(path, bytes); });
    });
}

bool ProfileTransaction::editInPieces(const QString &path, const EditBuilder &build)
{
    return change(path, [&path, &build](const ProfileDocument &current) -> std::optional<Saver> {
        // Shared with the saver, which runs after this lambda has returned.
        auto edit = std::make_shared<ProfileEdit>(current);
        build(current, *edit);
        if (edit->isEmpty())
            return std::nullopt;
        return Saver([&path, edit] { return saveProfilePieces(path, edit->pieces()); });
    });
}

bool ProfileTransaction::change(const QString &path,
                                const std::function<std::optional<Saver>(const ProfileDocument &)> &prepare)
{
    if (m_failed)
        return reportWrite(WriteStatus{false, path, QStringLiteral("未写入：前一处修改已失败")});
    FolderLock *lock = lockFor(path);
    // Starts as a success: when prepare gives no saver, nothing is written, hooked or counted, and
    // the call succeeds.
    WriteStatus status{true, path, {}};
    if (!lock->isLocked()) {
        status = {false, path, lock->error()};
    } else {
        const LoadedProfile loaded = loadProfileLocked(path, lock->generation());
        if (!loaded.readable) {
            // Never replace what could not be read: it may hold the data.
            status = {false, path, loaded.error};
        } else if (const std::optional<Saver> save = prepare(*loaded.doc)) {
            runBeforeWriteHook(path);
            status = (*save)();
            if (status.ok) {
                countLockedWrite(*lock, path);
                // Only the first change of a path is recorded. A file going from X to Y to Z keeps
                // X, so rolling back restores the state before the transaction.
                const bool seen = std::any_of(m_changes.begin(), m_changes.end(),
                                              [&path](const Change &c) { return c.path == path; });
                if (!seen)
                    m_changes.push_back(
                        Change{path, loaded.exists ? std::optional<QByteArray>(loaded.doc->bytes()) : std::nullopt});
            }
        }
    }
    if (!status.ok) {
        m_failed = true;
        const QString notRestored = rollBack();
        if (!notRestored.isEmpty())
            status.error += QStringLiteral("; ") + notRestored;
    }
    return reportWrite(status);
}

bool ProfileTransaction::edit(const QString &path, const EditBuilder &build)
{
    return update(path, [&build](const ProfileDocument &current) -> std::optional<QByteArray> {
        ProfileEdit edit(current);
        build(current, edit);
        if (edit.isEmpty())
            return std::nullopt;
        return edit.apply();
    });
}

QString ProfileTransaction::rollBack()
{
    QStringList failures;
    // Newest change first. lockFor finds the lock that change already took.
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it) {
        FolderLock *lock = lockFor(it->path);
        if (it->before) {
            const WriteStatus restored = saveProfile(it->path, *it->before);
            if (!restored.ok)
                failures.append(QStringLiteral("%1 无法还原：%2").arg(it->path, restored.error));
        } else {
            QFile file(it->path);
            if (!file.remove())
                failures.append(QStringLiteral("%1 无法再次删除：%2").arg(it->path, file.errorString()));
        }
        countLockedWrite(*lock, it->path);
    }
    // Emptied so that no file is put back twice.
    m_changes.clear();
    return failures.join(QStringLiteral("; "));
}

bool updateProfile(const QString &path, const EditBuilder &build)
{
    ProfileTransaction transaction;
    return transaction.edit(path, build);
}

} // namespace store
