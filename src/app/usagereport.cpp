// --usage-report FILE: how often each reply of the library was sent.
#include "app/usagereport.h"

#include "exchange/csv.h"
#include "exchange/snippetlibrary.h"
#include "store/atomicfile.h"
#include "store/snippets.h"
#include "usage/usagefile.h"

#include <cstdio>

namespace app {

namespace {

void printLine(std::FILE *stream, const QString &text)
{
    // The temporary byte array lives until the end of this statement, so the pointer stays valid
    // for the whole call.
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

QStringList usageReportHeader()
{
    // The order here must match the fields of each row built in usageReportFromCommandLine, as
    // nothing else ties a value to its column.
    return {QStringLiteral("category"), QStringLiteral("number"), QStringLiteral("kind"),
            QStringLiteral("content"),  QStringLiteral("count"),  QStringLiteral("last_used")};
}

ExchangeStatus usageReportFromCommandLine(const QString &dataDir, const QString &path)
{
    usage::UsageFile file(dataDir);
    if (!file.load()) {
        printLine(stderr, file.error());
        return ExchangeStatus::Failed;
    }
    const std::vector<usage::ReplyPlace> replies = usage::readLibraryReplies(dataDir);
    // One entry per reply at the same index, null for a reply without a record; the loop below
    // relies on both lists running in step.
    const std::vector<const usage::UsageRecord *> records = file.resolve(replies);
    QByteArray out = "\xEF\xBB\xBF" + exchange::csvRecord(usageReportHeader());
    int sent = 0;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        const usage::ReplyPlace &reply = replies[i];
        const bool picture = store::isPictureSnippet(reply.content);
        const usage::UsageRecord *record = records[i];
        // A record alone is not enough: one with count 0 is written as a row but not counted as
        // used.
        if (record && record->count > 0)
            ++sent;
        // A reply without a record gets count 0 and an empty last_used, so it still has all six
        // fields.
        out += exchange::csvRecord(
            {reply.category, QString::number(reply.item),
             exchange::kindName(picture ? exchange::SnippetKind::Picture : exchange::SnippetKind::Text),
             picture ? store::picturePath(reply.content) : store::toMemoryForm(reply.content),
             QString::number(record ? record->count : 0),
             record && record->lastUsed.isValid() ? record->lastUsed.toString(Qt::ISODate) : QString()});
    }
    QString error;
    if (!store::writeFileAtomically(path, out, error)) {
        printLine(stderr, QStringLiteral("未写入使用报告 %1：%2").arg(path, error));
        return ExchangeStatus::Failed;
    }
    // With 120 replies of which 45 have a count above 0, this prints 120 and 45.
    printLine(stdout, QStringLiteral("已写入使用报告：%1 条回复，其中 %2 条用过").arg(replies.size()).arg(sent));
    return ExchangeStatus::Done;
}

} // namespace app
