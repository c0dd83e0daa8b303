// How often each reply was sent, and when last.
#include "usage/usagefile.h"

#include "store/atomicfile.h"
#include "store/folderlock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace usage {

namespace {

// Every line of it starts with ';', so parse() skips it. format() puts it in front again at each
// write, and other comment lines in the file are not carried over.
const QByteArray kHeader = "; Velmora: how often each reply was sent. One section per reply value, named by the\n"
                           "; SHA-1 of the value in kj.ini, with the place of its last send.\n";

// ISO text to whole seconds: two sends within one second compare as equal once they have been read
// back. An invalid date gives an empty text.
QString dateText(const QDateTime &when)
{
    return when.toString(Qt::ISODate);
}

// The value of a "name=value" line, when its name is `name`.
bool field(const QByteArray &line, const char *name, QByteArray &value)
{
    // The '=' belongs to the prefix, so "count" doesn't take a line "counter=3". A space before
    // the '=' makes the line unknown.
    const QByteArray prefix = QByteArray(name) + '=';
    if (!line.startsWith(prefix))
        return false;
    value = line.mid(prefix.size());
    return true;
}

// Goes line by line: a "[key]" line opens a record, and the fields after it go to that record
// until the next such line. Fields before the first section and unknown names are passed over.
// Numbers that can't be read become 0.
std::vector<UsageRecord> parse(const QByteArray &bytes)
{
    std::vector<UsageRecord> records;
    for (QByteArray line : bytes.split('\n')) {
        // Trimming also takes the '\r' of files saved with Windows line ends, which would
        // otherwise hide the closing ']' of a section line.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            UsageRecord record;
            // "[]" gives an empty key. The record is still added, so that its fields don't fall to
            // the section before it, and is dropped at the end.
            record.key = line.mid(1, line.size() - 2);
            records.push_back(record);
            continue;
        }
        if (records.empty())
            continue;
        // Fetched anew for each line, as a push_back above may move the records and leave an older
        // reference dangling.
        UsageRecord &record = records.back();
        QByteArray value;
        if (field(line, "count", value))
            record.count = std::max(0, value.toInt());
        else if (field(line, "last", value))
            record.lastUsed = QDateTime::fromString(QString::fromUtf8(value), Qt::ISODate);
        else if (field(line, "category", value))
            record.category = QString::fromUtf8(value);
        else if (field(line, "number", value))
            record.categoryNumber = value.toInt();
        else if (field(line, "item", value))
            record.item = value.toInt();
    }
    // A section written twice (by hand) counts once, the first.
    QSet<QByteArray> seen;
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&seen](const UsageRecord &r) {
                                     // The set is captured by reference because remove_if may copy
                                     // its predicate: the copies must share what was seen.
                                     const bool again = seen.contains(r.key);
                                     seen.insert(r.key);
                                     return again || r.key.isEmpty();
                                 }),
                  records.end());
    return records;
}

QByteArray format(const std::vector<UsageRecord> &records)
{
    QByteArray out = kHeader;
    for (const UsageRecord &r : records) {
        out += "\n[" + r.key + "]\n";
        out += "count=" + QByteArray::number(r.count) + '\n';
        out += "last=" + dateText(r.lastUsed).toUtf8() + '\n';
        // A name is one line in the file.
        QString category = r.category;
        // A line break in a name would end the field, and parse() would take the rest as a line of
        // its own, even as a new section if it read "[x]".
        category.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        out += "category=" + category.toUtf8() + '\n';
        out += "number=" + QByteArray::number(r.categoryNumber) + '\n';
        out += "item=" + QByteArray::number(r.item) + '\n';
    }
    return out;
}

} // namespace

// The value is hashed as UTF-8, giving 40 hex digits. A change to the encoding or the hash would
// cut all existing entries off from their replies.
QByteArray contentKey(const QString &storedValue)
{
    return QCryptographicHash::hash(storedValue.toUtf8(), QCryptographicHash::Sha1).toHex();
}

// Two hex digits stand for one byte, so this keeps 16 of the 40 digits. Compare such a key only
// with another shortened one.
QByteArray matchKey(const QByteArray &key)
{
    return key.left(2 * kMatchKeyBytes);
}

UsageFile::UsageFile(QString dataDir) : m_dataDir(std::move(dataDir)) {}

QString UsageFile::path() const
{
    return QDir(m_dataDir).filePath(kUsageFile);
}

bool UsageFile::load()
{
    // Emptied before reading, so a failed load can't leave earlier counts behind. Pointers handed
    // out by find() and resolve() point into these records and are invalid from here on.
    m_records.clear();
    m_error.clear();
    QFile file(path());
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("无法读取 %1：%2").arg(path(), file.errorString());
        return false;
    }
    m_records = parse(file.readAll());
    return true;
}

// Compares whole keys, while resolve() compares shortened ones.
const UsageRecord *UsageFile::find(const QByteArray &key) const
{
    for (const UsageRecord &record : m_records)
        if (record.key == key)
            return &record;
    return nullptr;
}

bool UsageFile::recordSend(const ReplyPlace &reply, const QDateTime &when,
                           const std::function<std::vector<ReplyPlace>()> &library)
{
    // Held until the function returns. Reading, counting and writing must all happen under it, or
    // a send counted by another holder of the lock in between would be overwritten.
    store::FolderLock lock(m_dataDir);
    if (!lock.isLocked()) {
        m_error = lock.failureText(QStringLiteral("未记录使用次数"));
        return false;
    }
    if (!load())
        return false;
    const QByteArray key = contentKey(reply.content);
    UsageRecord *record = const_cast<UsageRecord *>(find(key));
    // Rule 2 gives a reply only an entry noted at its place: without one,
    // the library (read whole) is not needed.
    const bool entryAtItsPlace = std::any_of(m_records.begin(), m_records.end(), [&reply](const UsageRecord &r) {
        // Deliberately wider than rule 2: name or number is enough, and the entry's value may
        // still be in the library. It only decides whether reading the library is worthwhile;
        // resolve() makes the real choice.
        return r.item == reply.item && (r.category == reply.category || r.categoryNumber == reply.categoryNumber);
    });
    if (!record && library && entryAtItsPlace) {
        // Rule 2: an entry whose value is gone may belong to this reply.
        const std::vector<ReplyPlace> replies = library();
        // All four fields must match. If the reply has changed or moved since the caller took it,
        // it isn't found and gets a new entry.
        const auto at = std::find(replies.begin(), replies.end(), reply);
        if (at != replies.end()) {
            // The vector is a temporary, but the pointer taken from it leads into m_records and
            // stays good until the records change.
            const UsageRecord *carried = resolve(replies)[std::size_t(at - replies.begin())];
            record = const_cast<UsageRecord *>(carried);
            // The entry moves to the new value's key and keeps its count: an edited reply sent 5
            // times before goes on to 6, and its next send finds the entry directly.
            if (record)
                record->key = key;
        }
    }
    if (!record) {
        m_records.emplace_back();
        // Taken after the insertion, which may have moved the records.
        record = &m_records.back();
        record->key = key;
    }
    ++record->count;
    record->lastUsed = when;
    record->category = reply.category;
    record->categoryNumber = reply.categoryNumber;
    record->item = reply.item;
    return write();
}

bool UsageFile::write()
{
    QString error;
    if (!store::writeFileAtomically(path(), format(m_records), error)) {
        m_error = QStringLiteral("使用次数未记录：%1").arg(error);
        return false;
    }
    return true;
}

std::vector<const UsageRecord *> UsageFile::resolve(const std::vector<ReplyPlace> &library) const
{
    // Same order and length as library, so positions in the result fit both lists.
    std::vector<KeyedPlace> keyed;
    keyed.reserve(library.size());
    for (const ReplyPlace &reply : library)
        keyed.push_back({matchKey(contentKey(reply.content)), reply.category, reply.categoryNumber, reply.item});
    return resolve(keyed);
}

// Two passes: first each reply takes the entry with its own key, then entries whose value is gone
// are offered to the reply at their noted place. For example, an entry for "old" noted at item 1
// of category A goes to the reply "new" that now stands there, unless "new" has an entry itself.
std::vector<const UsageRecord *> UsageFile::resolve(const std::vector<KeyedPlace> &library) const
{
    std::vector<const UsageRecord *> result(library.size(), nullptr);
    if (m_records.empty())
        return result;
    QHash<QByteArray, const UsageRecord *> byKey;
    for (const UsageRecord &record : m_records)
        byKey.insert(matchKey(record.key), &record);
    QSet<QByteArray> present;
    QSet<QString> categoryNames;
    QHash<QString, int> byNameAndItem;  // "name\nitem" -> reply, the first of that name
    QHash<qint64, int> byNumberAndItem; // number * 2^32 + item -> reply
    for (std::size_t i = 0; i < library.size(); ++i) {
        const KeyedPlace &reply = library[i];
        present.insert(reply.key);
        result[i] = byKey.value(reply.key, nullptr);
        categoryNames.insert(reply.category);
        // The line break keeps name and item apart: without it, item 2 of "A1" and item 12 of "A"
        // would both read "A12".
        const QString nameKey = reply.category + QLatin1Char('\n') + QString::number(reply.item);
        if (!byNameAndItem.contains(nameKey))
            byNameAndItem.insert(nameKey, int(i));
        // The number fills the upper 32 bits and the item the lower: category 3, item 7 gives 3 *
        // 4294967296 + 7 = 12884901895.
        byNumberAndItem.insert((qint64(reply.categoryNumber) << 32) + reply.item, int(i));
    }
    // Rule 2, the latest send first.
    std::vector<const UsageRecord *> orphans;
    for (const UsageRecord &record : m_records)
        if (!present.contains(matchKey(record.key)))
            orphans.push_back(&record);
    // The order matters: when several entries were noted at one place, the first to reach it below
    // keeps it.
    std::stable_sort(orphans.begin(), orphans.end(),
                     [](const UsageRecord *a, const UsageRecord *b) { return a->lastUsed > b->lastUsed; });
    for (const UsageRecord *orphan : orphans) {
        int target = -1;
        // The number counts only if the name is gone. Where the name exists but has no such item,
        // the entry goes to nobody rather than to a reply of some other category.
        if (categoryNames.contains(orphan->category))
            target = byNameAndItem.value(orphan->category + QLatin1Char('\n') + QString::number(orphan->item), -1);
        else
            target = byNumberAndItem.value((qint64(orphan->categoryNumber) << 32) + orphan->item, -1);
        if (target < 0 || result[std::size_t(target)])
            continue;
        // The reply takes it, and so do the other replies of its value.
        const QByteArray key = library[std::size_t(target)].key;
        for (std::size_t i = 0; i < library.size(); ++i)
            if (!result[i] && library[i].key == key)
                result[i] = orphan;
    }
    return result;
}

std::vector<int> UsageFile::mostUsed(const std::vector<ReplyPlace> &library, int limit) const
{
    const std::vector<const UsageRecord *> records = resolve(library);
    std::vector<int> order;
    QSet<const UsageRecord *> taken;
    for (std::size_t i = 0; i < library.size(); ++i) {
        // Replies of one value share one record, so remembering the record's pointer keeps only
        // the first of them.
        if (records[i] && records[i]->count > 0 && !taken.contains(records[i])) {
            taken.insert(records[i]);
            order.push_back(int(i));
        }
    }
    // Stable, so full ties stay in library order. With counts 5, 9, 5 and the third sent later
    // than the first, the order is 1, 2, 0, and a limit of 2 leaves 1, 2.
    std::stable_sort(order.begin(), order.end(), [&records](int a, int b) {
        const UsageRecord *ra = records[std::size_t(a)];
        const UsageRecord *rb = records[std::size_t(b)];
        if (ra->count != rb->count)
            return ra->count > rb->count;
        return ra->lastUsed > rb->lastUsed;
    });
    // A negative limit counts as 0 and gives an empty list.
    if (int(order.size()) > limit)
        order.resize(std::size_t(std::max(0, limit)));
    return order;
}

} // namespace usage
