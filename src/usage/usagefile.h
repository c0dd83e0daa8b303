// How often each reply was sent, and when last: usage.ini in the data
// folder, a file of Velmora's own (kj.ini, which the Windows version shares,
// never holds it).
//
// Which reply a count belongs to:
// 1. A reply is known by its value as kj.ini stores it (the key of its
//    entry is the SHA-1 of the value), so moving it up or down, moving,
//    renaming or renumbering its category keep its count. Replies with the
//    same value share one count.
// 2. Each send also notes the reply's place: its category's name and
//    number and its number in the category. A reply whose value changed (an
//    edit, here or in another program) keeps its count while it stays in
//    its place: an entry whose value is nowhere in the library any more
//    goes to the reply now at its place (by the category's name, or by its
//    number when no category has that name), when that reply has no count
//    of its own.
// 3. Entries of replies that are gone stay in the file (an undone deletion
//    gets its count back); they are simply matched by nothing.
#pragma once

#include "usage/libraryreplies.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace usage {

// The file's name in the data folder.
inline const QString kUsageFile = QStringLiteral("usage.ini");

// The key of a reply's entry: the SHA-1 of its stored value, in hex.
QByteArray contentKey(const QString &storedValue);

// How many leading bytes of a key tell replies apart where their keys are
// held for a whole library (the search index keeps one per reply): two
// values alike in 64 bits are as unlikely as no matter in a library of
// millions, and 20 bytes a reply would be a fifth of the index.
constexpr int kMatchKeyBytes = 8;
// The leading kMatchKeyBytes bytes of a key, in hex.
QByteArray matchKey(const QByteArray &key);

// A reply by its key and place, as resolve() takes it when the values
// themselves are not at hand (the search index keeps their keys).
struct KeyedPlace {
    QByteArray key;         // matchKey() of its value's contentKey()
    QString category;       // its category's name
    int categoryNumber = 0; // the category's number
    int item = 0;           // its number in the category
};

// The count of one reply (of one value).
struct UsageRecord {
    QByteArray key;         // contentKey() of the value
    int count = 0;          // sends so far
    QDateTime lastUsed;     // the last send, local time
    QString category;       // the place of the last send: the category's name,
    int categoryNumber = 0; // its number,
    int item = 0;           // the reply's number in it
};

class UsageFile
{
public:
    // The usage of the library in dataDir.
    explicit UsageFile(QString dataDir);

    // The file's path.
    QString path() const;
    // Reads the file again; a missing file holds no counts. False (with
    // error()) when it exists but can't be read; the counts are then empty.
    bool load();
    // The entries as read or written last, in the file's order.
    const std::vector<UsageRecord> &records() const { return m_records; }
    // Why the last load or write failed.
    const QString &error() const { return m_error; }

    // Counts one send of `reply` at `when`, under the data folder's write
    // lock, reading the file again first. `library` gives the library's
    // replies when rule 2 has to be applied (a value not counted before).
    // False (with error()) when the file could not be written.
    bool recordSend(const ReplyPlace &reply, const QDateTime &when,
                    const std::function<std::vector<ReplyPlace>()> &library);

    // The entry of each reply of `library` (in its order) by the rules
    // above, null for a reply never sent.
    std::vector<const UsageRecord *> resolve(const std::vector<ReplyPlace> &library) const;
    // The same for replies known by their keys.
    std::vector<const UsageRecord *> resolve(const std::vector<KeyedPlace> &library) const;
    // The positions in `library` of the `limit` most sent replies, most
    // sent first (the later last send first among equals, then library
    // order); replies of one value once, at the first place it has.
    std::vector<int> mostUsed(const std::vector<ReplyPlace> &library, int limit) const;

private:
    bool write();
    const UsageRecord *find(const QByteArray &key) const;

    QString m_dataDir;
    std::vector<UsageRecord> m_records;
    QString m_error;
};

} // namespace usage
