// Export and import from the command line (--export FILE, --import FILE
// [--dry-run]), for administrators who prepare libraries without a window.
// Messages go to standard output, failures to standard error.
#pragma once

#include "store/filecommit.h"

#include <QString>

namespace app {

// Exit statuses of the export and import runs.
enum class ExchangeStatus {
    Done = 0,          // written, or the dry run reported
    Failed = 1,        // refused or not written (the reason is printed)
    BadTeamSource = 4, // a team source that can't be used (it carries a password, or is empty)
};

// Writes the library of dataDir to `path`: JSON when it ends in ".json",
// CSV otherwise, the pictures copied beside it.
ExchangeStatus exportFromCommandLine(const QString &dataDir, const QString &path);

// Prints the dry run of importing `path` into the library of dataDir (what
// would be added, the bad rows by line); unless dryRun, then backs up the
// library and appends the new categories and replies.
ExchangeStatus importFromCommandLine(const QString &dataDir, const QString &path, bool dryRun);

// Prints what became of a commit of both files found interrupted when a
// data folder is opened, when it could not be finished or rolled back.
void reportRecovery(const store::CommitRecovery &recovery);

} // namespace app
