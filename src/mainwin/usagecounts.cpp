/*
 * Writes sends to the usage file and reads them back as search hits. Both count and mostUsed open
 * the file anew in the library's data folder, so no counts are kept in memory between calls.
 */
#include "mainwin/usagecounts.h"

#include "store/library.h"
#include "store/snippets.h"
#include "usage/usagefile.h"

namespace mainwin {

UsageCounts::UsageCounts(const store::Library &files, std::function<QDateTime()> now, QObject *parent)
    : QObject(parent), m_files(files), m_now(std::move(now))
{
}

void UsageCounts::count(const send::ReplyOrigin &origin)
{
    // Places are numbered from 1; an origin below that in either number is dropped, with neither
    // signal emitted.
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

QList<search::Hit> UsageCounts::mostUsed(int limit) const
{
    usage::UsageFile file(m_files.dataDir());
    QList<search::Hit> hits;
    // A usage file that fails to load gives the same empty list as one without records.
    if (!file.load() || file.records().empty())
        return hits;
    const std::vector<usage::ReplyPlace> replies = usage::readLibraryReplies(m_files.dataDir());
    // Each result is a 0-based index into replies, so it must be looked up in the same vector that
    // was passed in.
    for (const int at : file.mostUsed(replies, limit)) {
        const usage::ReplyPlace &reply = replies[std::size_t(at)];
        search::Hit hit;
        hit.category = reply.categoryNumber;
        hit.item = reply.item;
        hit.categoryName = reply.category;
        hit.content = reply.content;
        hit.display = store::listDisplayString(reply.content);
        hits << hit;
    }
    return hits;
}

} // namespace mainwin
