// --usage-report FILE: how often each reply of the library was sent, as
// CSV for a team lead, without a window.
#pragma once

#include "app/libraryexchange.h"

#include <QString>

namespace app {

// The report's header row: the reply as the export names it, then its count
// and its last send (ISO 8601, local time; empty when never sent).
QStringList usageReportHeader();

// Writes the report of the library in dataDir to `path` (UTF-8 CSV with a
// byte order mark, one row per reply in library order, replies never sent
// with 0), atomically. Prints what it wrote, or why it could not.
ExchangeStatus usageReportFromCommandLine(const QString &dataDir, const QString &path);

} // namespace app
