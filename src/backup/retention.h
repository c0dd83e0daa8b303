// Which backups to keep: the newest ones, then one a day for a while.
#pragma once

#include <QDateTime>
#include <QList>

namespace backup {

// How many backups are kept and for how long.
struct RetentionPolicy {
    int keepNewest = 20; // the newest backups, kept whatever their age
    int dailyDays = 30;  // after those, the newest backup of each day younger than this
};

// Indexes into `times` of the backups to remove at `now`: the newest
// `keepNewest` stay; of the older ones the newest of each calendar day stays
// while it is at most `dailyDays` days old, unless that day already has a
// backup among the newest; everything else goes. Days are calendar days in
// the time zone of the times given. The result is in ascending order.
QList<int> backupsToRemove(const QList<QDateTime> &times, const QDateTime &now, const RetentionPolicy &policy = {});

} // namespace backup
