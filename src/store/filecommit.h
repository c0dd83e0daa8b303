// Several files of one folder replaced together, all or none, also across
// a crash. Their new contents are written beside them first (StagedFile);
// then a record of the commit is put into the folder, naming each file, the
// temporary file that replaces it and that file's checksum; then the
// temporary files are renamed over their files, and the record goes. A
// record found later (the program was killed, the power went) is finished
// when every temporary file it names is there with its checksum, which the
// record's being there guarantees unless the disk lost them; a record
// whose files can't be finished before any of them was replaced is rolled
// back. FolderLock does this as soon as it takes a folder's lock, so no
// writer or locked reader ever sees half a commit.
#pragma once

#include "store/atomicfile.h"
#include "store/fileencoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace store {

class FolderLock;

// The record of a commit under way, in the folder of its files.
inline const QString kCommitRecordFile = QStringLiteral(".velmora-commit");

// One file of a commit: replaced by a staged file, or removed.
struct FileReplacement {
    QString target;                   // the file's path
    StagedFile *staged = nullptr;     // its new content; none: the file is removed
    std::optional<QByteArray> before; // its bytes now (none: missing), put back if the commit fails
    std::optional<StoreForm> written; // the new content as the store reads it, when known (kept by its cache)
};

// Puts every file of `files` (all in one folder, whose lock the caller
// holds as `lock`) in its place: all of them or, when that fails, none.
// Each file put in place is counted as a write under the lock. False with
// the reason in error when the commit failed; the files are then as they
// were, unless putting one back failed too (error says so, and the record
// stays for the next opening to finish).
bool commitFiles(FolderLock &lock, const std::vector<FileReplacement> &files, QString &error);

// What became of a commit found interrupted.
struct CommitRecovery {
    enum class Outcome {
        NoneFound,  // there was no record
        Finished,   // every file holds its new content now
        RolledBack, // every file kept its old content
        Failed,     // the record stays; error says why
    };
    Outcome outcome = Outcome::NoneFound;
    QString error;
    QStringList files; // the files it concerned
};

// Finishes or rolls back a commit interrupted in folder, whose lock the
// caller holds as `lock`; removes staged files no record names (left by a
// crash before their commit began).
CommitRecovery recoverCommitLocked(FolderLock &lock, const QString &folder);

// Opening a folder: when it holds a commit record, takes its lock (which
// recovers, see FolderLock) and says what became of it.
CommitRecovery recoverInterruptedCommit(const QString &folder);

// The outcome of the latest recovery that failed in folder and still
// stands (its record is there); nothing when there is none.
std::optional<CommitRecovery> standingRecoveryFailure(const QString &folder);

// Called after each file of a commit of several is in its place, with its
// path (tests end the process there to stand for a crash).
using CommitStepHook = std::function<void(const QString &target)>;
void setCommitStepHook(CommitStepHook hook);

} // namespace store
