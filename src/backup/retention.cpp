#include "backup/retention.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace backup {

QList<int> backupsToRemove(const QList<QDateTime> &times, const QDateTime &now, const RetentionPolicy &policy)
{
    QList<int> newestFirst(times.size());
    std::iota(newestFirst.begin(), newestFirst.end(), 0);
    std::stable_sort(newestFirst.begin(), newestFirst.end(), [&](int a, int b) { return times[a] > times[b]; });

    const QDateTime oldestDaily = now.addDays(-policy.dailyDays);
    QSet<QDate> daysKept;
    QList<int> removed;
    for (int rank = 0; rank < newestFirst.size(); ++rank) {
        const int index = newestFirst[rank];
        const QDateTime &time = times[index];
        if (rank < policy.keepNewest) {
            daysKept.insert(time.date());
            continue;
        }
        if (time < oldestDaily || daysKept.contains(time.date())) {
            removed.append(index);
            continue;
        }
        daysKept.insert(time.date());
    }
    std::sort(removed.begin(), removed.end());
    return removed;
}

} // namespace backup
