#include "store/profilefile.h"

#include "store/atomicfile.h"
#include "store/filestate.h"
#include "store/library.h"
#include "store/sectionindex.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <algorithm>
#include <deque>

namespace store {
namespace {

// A whole document loaded. One of a small file stays while cached; one of a
// large file (kj.ini of a big library) only while someone holds it, so that
// a window showing one category doesn't keep the whole file in memory.
struct CacheEntry {
    FileStamp stamp;
    std::shared_ptr<const ProfileDocument> kept; // a small file's document
    std::weak_ptr<const ProfileDocument> doc;
    // Empty after an unlocked read or a save; an empty count never equals a given one, so a locked
    // load then reads the file again.
    std::optional<quint64> generation; // folder write count it is known current at
};

// The sections of one version of a large file, and those loaded alone.
struct SectionCache {
    FileStamp stamp;
    SectionIndex index;
    // Whether the file is GBK (without a mark), so that its sections can be
    // read alone at their byte offsets; nothing until that is known.
    std::optional<bool> plainGbk;
    std::vector<std::weak_ptr<const ProfileDocument>> docs; // by section, while held
    // The sections given out last, newest first, kept while their bytes
    // together stay within the limit for small files (the newest always):
    // going back to the tab just left reads nothing.
    std::deque<std::shared_ptr<const ProfileDocument>> recent;

    // Where the document of a section is noted while someone holds it.
    std::weak_ptr<const ProfileDocument> &held(int section)
    {
        if (docs.size() <= size_t(section))
            docs.resize(size_t(section) + 1);
        return docs[size_t(section)];
    }
    void keep(const std::shared_ptr<const ProfileDocument> &doc, qint64 limit)
    {
        const auto at = std::find(recent.begin(), recent.end(), doc);
        if (at != recent.end())
            recent.erase(at);
        recent.push_front(doc);
        qint64 bytes = 0;
        for (auto it = recent.begin(); it != recent.end(); ++it) {
            bytes += (*it)->bytes().size();
            if (it != recent.begin() && bytes > limit) {
                recent.erase(it, recent.end());
                break;
            }
        }
    }
};

// How often a section is read again when the file changed while it was read,
// before the whole file is loaded instead.
constexpr int kSectionReadAttempts = 3;

QMutex g_mutex;
QHash<QString, CacheEntry> g_cache;
QHash<QString, SectionCache> g_sections;
ProfileCacheLimits g_limits;
WriteStatus g_lastWrite;
// What fileFormOf() found for a version of a file it had to read whole.
QHash<QString, std::pair<FileStamp, FileForm>> g_forms;

// Why a file over ProfileDocument::kMaxSize is not read.
QString tooLarge(const QString &path)
{
    return QStringLiteral("%1 太大（超过 2 GiB）").arg(path);
}

LoadedProfile unreadable(const QString &error)
{
    return {std::make_shared<ProfileDocument>(), false, error, false};
}

LoadedProfile loaded(std::shared_ptr<const ProfileDocument> doc)
{
    return {std::move(doc), true, {}, true};
}

void forget(const QString &path)
{
    g_cache.remove(path);
    g_sections.remove(path);
}

// The section cache of path for the file version `stamp`, emptied when it
// was for another.
SectionCache &sectionCache(const QString &path, const FileStamp &stamp)
{
    SectionCache &cache = g_sections[path];
    if (!(cache.stamp == stamp))
        cache = SectionCache{stamp, SectionIndex(g_limits.scanBufferBytes), {}, {}, {}};
    return cache;
}

// Remembers a document loaded whole, and where its sections are.
void cacheWhole(const QString &path, const FileStamp &stamp, const std::shared_ptr<const ProfileDocument> &doc,
                const std::optional<quint64> &generation)
{
    const bool small = doc->bytes().size() <= g_limits.strongBytes;
    g_cache.insert(path, CacheEntry{stamp, small ? doc : nullptr, doc, generation});
    if (!small) {
        SectionCache &sections = sectionCache(path, stamp);
        sections.plainGbk = doc->encoding() == FileEncoding::Gbk;
        if (!sections.index.complete() && *sections.plainGbk)
            sections.index = SectionIndex::of(*doc);
    }
}

// The document of path, cached and current; null when there is none.
std::shared_ptr<const ProfileDocument> cachedWhole(const QString &path, const FileStamp &stamp)
{
    const auto it = g_cache.constFind(path);
    if (it == g_cache.constEnd() || !(it->stamp == stamp))
        return nullptr;
    return it->doc.lock();
}

// Loads path with g_mutex held, state being what is there now; with a
// generation, the cache is trusted only at that count.
LoadedProfile loadLocked(const QString &path, const PathState &state, const std::optional<quint64> &generation)
{
    if (state.kind != PathKind::RegularFile) {
        forget(path);
        if (state.kind == PathKind::Unreadable)
            return unreadable(state.error);
        return {std::make_shared<ProfileDocument>(), true, {}, false};
    }
    if (state.stamp.size > ProfileDocument::kMaxSize) {
        forget(path);
        return unreadable(tooLarge(path));
    }
    const auto it = g_cache.constFind(path);
    const std::shared_ptr<const ProfileDocument> cached = cachedWhole(path, state.stamp);
    if (cached && (!generation || it->generation == generation))
        return loaded(cached);
    QByteArray bytes;
    FileStamp stamp;
    QString error;
    if (!readRegularFile(path, bytes, stamp, error)) {
        forget(path);
        return unreadable(error);
    }
    std::shared_ptr<const ProfileDocument> doc;
    if (cached && cached->encoding() == FileEncoding::Gbk && bytes == cached->bytes())
        doc = cached; // unchanged: no need to index it again
    else
        doc = std::make_shared<const ProfileDocument>(toStoreForm(std::move(bytes)));
    // Cache only a file that did not change while it was read.
    if (stamp.size >= 0)
        cacheWhole(path, stamp, doc, generation);
    else
        forget(path);
    return loaded(doc);
}

LoadedProfile load(const QString &path, const std::optional<quint64> &generation)
{
    QMutexLocker lock(&g_mutex);
    return loadLocked(path, stateOf(path), generation);
}

// Section `section` of doc as a document of its own: its header and every
// line up to the next header. Empty for -1 (no such section).
std::shared_ptr<const ProfileDocument> sectionOf(const ProfileDocument &doc, int section)
{
    if (section < 0)
        return std::make_shared<const ProfileDocument>();
    const ProfileDocument::Section &sec = doc.sections()[size_t(section)];
    const qint32 start = doc.lines()[size_t(sec.header)].start();
    return std::make_shared<const ProfileDocument>(doc.bytes().mid(start, doc.lineEnd(sec.end - 1) - start));
}

// The section as a document of its own, taken from the whole document.
std::shared_ptr<const ProfileDocument> sectionFromWhole(const QString &path, const FileStamp &stamp,
                                                        const ProfileDocument &whole, const ProfileName &name)
{
    const int section = whole.findSection(name);
    if (section < 0)
        return sectionOf(whole, section);
    SectionCache &cache = sectionCache(path, stamp);
    std::weak_ptr<const ProfileDocument> &held = cache.held(section);
    std::shared_ptr<const ProfileDocument> doc = held.lock();
    if (!doc)
        held = doc = sectionOf(whole, section);
    cache.keep(doc, g_limits.strongBytes);
    return doc;
}

// The section as loaded before from this version of the file, while it is
// held; null when it must be read.
std::shared_ptr<const ProfileDocument> heldSection(const QString &path, const FileStamp &stamp, const ProfileName &name)
{
    const auto it = g_sections.constFind(path);
    if (it == g_sections.constEnd() || !(it->stamp == stamp))
        return nullptr;
    const std::optional<int> section = it->index.findKnown(name);
    if (!section || *section < 0 || size_t(*section) >= it->docs.size())
        return nullptr;
    return it->docs[size_t(*section)].lock();
}

// Whether the open file is GBK without a mark, told by reading it only as
// far as needed (most GBK files tell within their first line); false when
// it must be read whole to tell, nothing when a read failed.
std::optional<bool> scanIsGbk(FileReader &file)
{
    constexpr qint64 kPiece = 64 * 1024;
    const std::unique_ptr<char[]> buffer(new char[kPiece]);
    GbkScan scan;
    for (qint64 offset = 0;;) {
        const qint64 n = file.read(offset, buffer.get(), kPiece);
        if (n < 0)
            return std::nullopt;
        if (n == 0 || scan.feed(QByteArrayView(buffer.get(), n)))
            return scan.isGbk();
        offset += n;
    }
}

// Reads the section from the file alone, through its section index. Nothing
// when the file changed while it was read (or a read failed): the caller
// tries again.
std::optional<LoadedProfile> readSection(const QString &path, const ProfileName &name)
{
    FileReader file(path);
    if (!file.isOpen()) {
        forget(path);
        return unreadable(file.error());
    }
    const std::optional<FileStamp> stamp = file.stamp();
    if (!stamp)
        return std::nullopt;
    SectionCache &cache = sectionCache(path, *stamp);
    if (!cache.plainGbk) {
        // Told by reading as far as needed: most GBK files can't be UTF-8
        // within their first line.
        const std::optional<bool> gbk = scanIsGbk(file);
        if (!gbk)
            return std::nullopt;
        cache.plainGbk = *gbk;
    }
    if (!*cache.plainGbk)
        return std::nullopt; // read whole, in its own encoding
    const std::optional<int> section =
        cache.index.find(name, [&file](qint64 offset, char *into, qint64 max) { return file.read(offset, into, max); });
    const auto unchanged = [&] {
        if (file.stamp() == stamp)
            return true;
        g_sections.remove(path);
        return false;
    };
    if (!section || !unchanged())
        return std::nullopt;
    if (*section < 0)
        return loaded(std::make_shared<const ProfileDocument>());
    std::weak_ptr<const ProfileDocument> &held = cache.held(*section);
    std::shared_ptr<const ProfileDocument> doc = held.lock();
    if (!doc) {
        libraryevents::aboutToReadSection(path);
        const SectionIndex::Span &span = cache.index.span(*section);
        QByteArray bytes;
        if (!file.readExactly(span.offset, span.length, bytes) || !unchanged())
            return std::nullopt;
        held = doc = std::make_shared<const ProfileDocument>(std::move(bytes));
    }
    cache.keep(doc, g_limits.strongBytes);
    return loaded(doc);
}

// What to give for a section: the section alone, or the whole document
// when that is in memory anyway.
enum class SectionScope { Alone, WholeWhenHeld };

LoadedProfile loadSection(const QString &path, const QString &section, SectionScope scope)
{
    const ProfileName name(section);
    QMutexLocker lock(&g_mutex);
    PathState state = stateOf(path);
    if (state.kind != PathKind::RegularFile || state.stamp.size > ProfileDocument::kMaxSize)
        return loadLocked(path, state, std::nullopt);
    // A small file is read whole (and kept), a large one read whole only
    // when someone holds it already.
    std::shared_ptr<const ProfileDocument> whole = cachedWhole(path, state.stamp);
    if (!whole) {
        if (std::shared_ptr<const ProfileDocument> held = heldSection(path, state.stamp, name)) {
            g_sections[path].keep(held, g_limits.strongBytes);
            return loaded(std::move(held));
        }
    }
    for (int attempt = 0; !whole && state.stamp.size > g_limits.strongBytes && attempt < kSectionReadAttempts;
         ++attempt) {
        if (std::optional<LoadedProfile> read = readSection(path, name))
            return *read;
        const auto known = g_sections.constFind(path);
        if (known != g_sections.constEnd() && known->stamp == state.stamp && known->plainGbk == false)
            break; // a file in another encoding is read whole
        state = stateOf(path);
        if (state.kind != PathKind::RegularFile)
            break;
    }
    if (!whole) {
        // A small file, or one that kept changing while read: loaded whole.
        const LoadedProfile all = loadLocked(path, state, std::nullopt);
        if (!all.readable || !all.exists)
            return all;
        whole = all.doc;
    }
    if (scope == SectionScope::WholeWhenHeld)
        return loaded(whole);
    // Kept as a section of this version only when the whole document is
    // the one cached for it (not one that changed while it was read).
    if (cachedWhole(path, state.stamp) != whole)
        return loaded(sectionOf(*whole, whole->findSection(name)));
    return loaded(sectionFromWhole(path, state.stamp, *whole, name));
}

} // namespace

LoadedProfile loadProfile(const QString &path)
{
    return load(path, std::nullopt);
}

LoadedProfile loadProfileLocked(const QString &path, quint64 generation)
{
    return load(path, generation);
}

LoadedProfile loadProfileSection(const QString &path, const QString &section)
{
    return loadSection(path, section, SectionScope::Alone);
}

LoadedProfile loadProfileForSection(const QString &path, const QString &section)
{
    return loadSection(path, section, SectionScope::WholeWhenHeld);
}

ProfileAccess checkProfile(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    const PathState state = stateOf(path);
    if (state.kind == PathKind::Missing)
        return {true, {}, false};
    if (state.kind == PathKind::Unreadable)
        return {false, state.error, false};
    if (state.stamp.size > ProfileDocument::kMaxSize)
        return {false, tooLarge(path), false};
    if (cachedWhole(path, state.stamp))
        return {true, {}, true};
    const FileReader file(path);
    if (!file.isOpen())
        return {false, file.error(), false};
    return {true, {}, true};
}

FileForm fileFormOf(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    const PathState state = stateOf(path);
    if (state.kind != PathKind::RegularFile || state.stamp.size > ProfileDocument::kMaxSize)
        return {};
    if (const std::shared_ptr<const ProfileDocument> cached = cachedWhole(path, state.stamp))
        return {cached->encoding(), cached->writable()};
    if (const auto known = g_forms.constFind(path); known != g_forms.constEnd() && known->first == state.stamp)
        return known->second;
    const auto sections = g_sections.constFind(path);
    if (sections != g_sections.constEnd() && sections->stamp == state.stamp && sections->plainGbk == true)
        return {};
    {
        FileReader file(path);
        if (!file.isOpen())
            return {};
        if (scanIsGbk(file) == true) {
            sectionCache(path, state.stamp).plainGbk = true;
            return {};
        }
    }
    const LoadedProfile whole = loadLocked(path, state, std::nullopt);
    const FileForm form{whole.doc->encoding(), whole.doc->writable()};
    g_forms.insert(path, {state.stamp, form}); // not read whole again for this version
    return form;
}

ProfileCacheLimits profileCacheLimits()
{
    QMutexLocker lock(&g_mutex);
    return g_limits;
}

void setProfileCacheLimits(const ProfileCacheLimits &limits)
{
    QMutexLocker lock(&g_mutex);
    g_limits = limits;
    g_cache.clear();
    g_sections.clear();
}

WriteStatus saveProfile(const QString &path, const QByteArray &bytes, FileEncoding encoding)
{
    WriteStatus status;
    status.path = path;
    const QByteArray fileBytes = encoding == FileEncoding::Gbk ? bytes : toFileBytes(bytes, encoding);
    if (!writeFileAtomically(path, fileBytes, status.error)) {
        status.ok = false;
        return status;
    }
    noteSaved(path, StoreForm{bytes, encoding, true});
    return status;
}

WriteStatus saveProfilePieces(const QString &path, const std::vector<QByteArrayView> &pieces, FileEncoding encoding)
{
    WriteStatus status;
    status.path = path;
    AtomicFileWriter writer(path);
    bool ok = writer.open();
    if (encoding == FileEncoding::Gbk) {
        ok = ok && writer.write(pieces);
    } else {
        // A file in another encoding is converted whole (such files come
        // from editors, and are small).
        QByteArray joined;
        for (QByteArrayView piece : pieces)
            joined.append(piece);
        ok = ok && writer.write(toFileBytes(joined, encoding));
    }
    if (!(ok && writer.commit())) {
        status.ok = false;
        status.error = writer.error();
    }
    noteSaved(path, std::nullopt);
    return status;
}

void noteSaved(const QString &path, const std::optional<StoreForm> &written)
{
    QMutexLocker lock(&g_mutex);
    const PathState state = stateOf(path);
    // A small file is kept as written; a large one is read again when next
    // loaded, as no one holds it.
    forget(path);
    // Kept only as a load would read it: bytes that now tell another
    // encoding (GBK that lost the one byte UTF-8 can't have) are read again.
    if (!written || state.kind != PathKind::RegularFile || written->bytes.size() > g_limits.strongBytes)
        return;
    const bool gbk = written->encoding == FileEncoding::Gbk;
    if (gbk && state.stamp.size != written->bytes.size())
        return;
    if (detectEncoding(gbk ? written->bytes : toFileBytes(written->bytes, written->encoding)) == written->encoding)
        cacheWhole(path, state.stamp, std::make_shared<const ProfileDocument>(*written), std::nullopt);
}

void noteLockedSave(const QString &path, quint64 before, std::optional<quint64> after)
{
    QMutexLocker lock(&g_mutex);
    const QString folder = QFileInfo(path).absolutePath();
    for (auto it = g_cache.begin(); it != g_cache.end(); ++it) {
        // The saved path takes the new count whatever it had before. With 7 moving to 8, a
        // neighbour at 7 becomes 8, while one at 6 stays there and is read again by the next
        // locked load.
        if (it.key() == path)
            it->generation = after;
        else if (it->generation == before && QFileInfo(it.key()).absolutePath() == folder)
            it->generation = after;
    }
}

WriteStatus lastWriteStatus()
{
    QMutexLocker lock(&g_mutex);
    return g_lastWrite;
}

bool reportWrite(const WriteStatus &status)
{
    {
        QMutexLocker lock(&g_mutex);
        g_lastWrite = status;
    }
    libraryevents::written(status);
    return status.ok;
}

} // namespace store
