#include "mainwin/usagecounts.h"

#include "store/library.h"
#include "usage/usagefile.h"

namespace mainwin {

UsageCounts::UsageCounts(const store::Library &files, std::function<QDateTime()> now, QObject *parent)
    : QObject(parent), m_files(files), m_now(std::move(now))
{
}

void UsageCounts::count(const send::ReplyOrigin &origin)
{
    if (origin.categoryNumber < 1 || origin.item < 1)
        return;
    usage::UsageFile file(m_files.dataDir());
    const QString dataDir = m_files.dataDir();
    const usage::ReplyPlace place{origin.category, origin.categoryNumber, origin.item, origin.storedValue};
    if (!file.recordSend(place, m_now(), [dataDir] { return usage::readLibraryReplies(dataDir); })) {
        emit failed(file.error());
        return;
    }
    emit counted();
}

} // namespace mainwin
