// The window's side of the usage counts: each send of a reply of the
// library counted in usage.ini beside it (a team library's replies are not
// the desk's own and are not counted).
#pragma once

#include "search/searchindex.h"
#include "send/replysender.h"

#include <QDateTime>
#include <QObject>

#include <functional>

namespace store {
class Library;
}

namespace mainwin {

class UsageCounts : public QObject
{
    Q_OBJECT
public:
    // Counts in the data folder of `files`, at the time `now` tells.
    explicit UsageCounts(const store::Library &files, std::function<QDateTime()> now = &QDateTime::currentDateTime,
                         QObject *parent = nullptr);

    // Counts one send of the reply at `origin`.
    void count(const send::ReplyOrigin &origin);
    // The replies sent most often, at most `limit`, most sent first, as the
    // search lists its results.
    QList<search::Hit> mostUsed(int limit) const;
    // How many the "常用" tab lists.
    static constexpr int kFrequentLimit = 20;

signals:
    // The count could not be written: the window tells why.
    void failed(const QString &text);
    // A send was counted.
    void counted();

private:
    const store::Library &m_files;
    std::function<QDateTime()> m_now;
};

} // namespace mainwin
