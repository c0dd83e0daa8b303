/*
 * Sorts a list of indexes instead of the times themselves, so the result refers to the caller's
 * own order; one pass from newest to oldest then decides about each backup.
 */
#include "backup/retention.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace backup {

QList<int> backupsToRemove(const QList<QDateTime> &times, const QDateTime &now, const RetentionPolicy &policy)
{
    // Each time as a number, taken once: comparing times of the local time
    // zone converts them at every comparison.
    QList<qint64> instants(times.size());
    for (qsizetype i = 0; i < times.size(); ++i)
        instants[i] = times[i].toMSecsSinceEpoch();
    QList<int> newestFirst(times.size());
    std::iota(newestFirst.begin(), newestFirst.end(), 0);
    std::stable_sort(newestFirst.begin(), newestFirst.end(), [&](int a, int b) { return instants[a] > instants[b]; });

    const qint64 oldestDaily = now.addDays(-policy.dailyDays).toMSecsSinceEpoch();
    QSet<QDate> daysKept;
    QList<int> removed;
    for (int rank = 0; rank < newestFirst.size(); ++rank) {
        const int index = newestFirst[rank];
        const QDate day = times[index].date();
        if (rank < policy.keepNewest) {
            daysKept.insert(day);
            continue;
        }
        // With keepNewest 1 and backups at 18:00 and 09:00 today and 20:00 and 08:00 yesterday,
        // 18:00 stays by rank, 09:00 goes because today is taken, yesterday's 20:00 stays and its
        // 08:00 goes.
        if (instants[index] < oldestDaily || daysKept.contains(day)) {
            removed.append(index);
            continue;
        }
        daysKept.insert(day);
    }
    std::sort(removed.begin(), removed.end());
    return removed;
}

} // namespace backup
