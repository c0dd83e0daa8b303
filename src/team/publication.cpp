/*
 * Turns a library folder into the set of files to send, each with its hash. A single-use
 * PublicationBuilder checks both ini files, loads the profile and walks the categories; each
 * picture reply goes to publishedPicture, which locates and hashes the file and records its copy.
 * New reply lines gather in a ProfileEdit and are applied in memory at the end, so the source
 * folder is only read. The manifest and the file map are filled under the same keys, so each
 * listed hash has its source of bytes.
 */
#include "team/publication.h"

#include "store/datadir.h"
#include "store/gbk.h"
#include "store/profilefile.h"
#include "store/settings.h"
#include "store/snippets.h"
#include "team/teamsource.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace team {

namespace {

// Hex digits of the content hash in a copy's name: 64 bits tell a team's
// pictures apart.
constexpr int kHashDigitsInName = 16;
// The longest file name most file systems take, in bytes.
constexpr int kMaxNameBytes = 255;

// The folder the published kj.ini names its pictures in, as a Windows path.
const QString kPicturesPrefix = kPicturesFolder + QLatin1Char('\\');

bool isUnsafeInName(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("\\/:*?\"<>|").contains(c);
}

// "a:b?.png" becomes "a_b_.png". A name of dots and blanks alone is stripped to nothing and
// becomes "picture", so the result is never empty.
QString safeName(const QString &fileName)
{
    QString name = fileName;
    for (QChar &c : name) {
        if (isUnsafeInName(c))
            c = QLatin1Char('_');
    }
    // Windows drops trailing dots and blanks, so a name ending in them would not be found there as
    // listed. The loop also takes mixed endings such as ". .".
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("picture") : name;
}

// A picture named by a reply, found or not.
struct PictureFile {
    QString path;   // where its bytes are; empty when it can't be read
    QString reason; // why it can't
};

// Tries the path as stored first and the folder's own pictures second. Exactly one of path and
// reason is filled in the result.
PictureFile findPicture(const QString &folder, const QString &storedPath)
{
    const QString named = store::resolvePicturePath(folder, storedPath);
    QFileInfo info(named);
    if (!info.exists()) {
        // A carried-over library's path, its picture put in pictures/.
        const QString fileName = store::pictureFileName(storedPath);
        const QFileInfo kept(QDir(folder).filePath(kPicturesFolder + QLatin1Char('/') + fileName));
        if (fileName.isEmpty() || !kept.isFile())
            return {QString(), QStringLiteral("找不到文件")};
        info = kept;
    }
    // Only the stored path can fail here, for instance by naming a directory; the fallback was
    // already checked to be a file.
    if (!info.isFile())
        return {QString(), QStringLiteral("不是文件")};
    if (info.size() > kMaxTeamFileBytes)
        return {QString(), QStringLiteral("文件太大")};
    // Made absolute because it becomes the key of m_copies, where a relative and a full path to
    // one picture should meet.
    return {info.absoluteFilePath(), QString()};
}

// Good for one build() only: the finished publication is moved out of it.
class PublicationBuilder
{
public:
    explicit PublicationBuilder(const QString &folder) : m_folder(folder) {}

    std::optional<Publication> build(TeamError &error);

private:
    // The value a picture reply is published with; empty when it stays.
    QString publishedPicture(const QString &storedPath, const QString &where);

    QString m_folder;
    Publication m_publication;
    std::map<QString, QString> m_copies; // picture file -> its name in the team folder
};

// Failure is not fatal: it adds a line to unreadablePictures and returns empty, which tells
// build() to leave the reply alone.
QString PublicationBuilder::publishedPicture(const QString &storedPath, const QString &where)
{
    const PictureFile picture = findPicture(m_folder, storedPath);
    QString reason = picture.reason;
    if (!picture.path.isEmpty()) {
        // A picture used by several replies is hashed once, and all of them get the name made at
        // its first use.
        if (const auto known = m_copies.find(picture.path); known != m_copies.end())
            return known->second;
        QString why;
        const QByteArray hash = fileSha256Hex(picture.path, &why);
        if (!hash.isEmpty()) {
            const QString name = pictureCopyName(store::pictureFileName(storedPath), hash);
            // The manifest lists the copy with a forward slash, "pictures/NAME", while the reply
            // gets the backslash of kPicturesPrefix. Files with equal content and equal own names
            // in different folders share this key, so one copy serves both.
            const QString listed = kPicturesFolder + QLatin1Char('/') + name;
            m_publication.manifest.files[listed] = hash;
            m_publication.files[listed] = PublishedFile{picture.path, QByteArray()};
            return m_copies[picture.path] = name;
        }
        reason = QStringLiteral("无法读取：") + why;
    }
    m_publication.unreadablePictures << QStringLiteral("图片无法读取，其回复照常发布（显示为图片已丢失）：%1 %2（%3）")
                                            .arg(where, storedPath, reason);
    return QString();
}

std::optional<Publication> PublicationBuilder::build(TeamError &error)
{
    const QDir folder(m_folder);
    const QString kjPath = folder.filePath(kSnippetsName);
    const QString setPath = folder.filePath(kSettingsName);
    // Both files are checked before the costly loading and hashing.
    for (const QString &needed : {kjPath, setPath}) {
        if (!QFileInfo(needed).isFile()) {
            error = {TeamFailure::NothingToSend, needed};
            return std::nullopt;
        }
    }
    const store::LoadedProfile loaded = store::loadProfile(kjPath);
    if (!loaded.readable) {
        error = {TeamFailure::NothingToSend, kjPath + QLatin1Char(' ') + loaded.error};
        return std::nullopt;
    }
    const store::ProfileDocument &doc = *loaded.doc;
    // set.ini decides how many categories are walked; picture replies outside 1 to count keep
    // their stored value.
    const int count = store::readCategoryCountChecked(setPath).count;
    const QStringList names = store::readCategoryNames(setPath, count);
    // Stored values are raw GBK bytes, so the prefix is encoded once and lines that are no
    // pictures are skipped without decoding.
    const QByteArray prefix = store::encodeGbk(store::kPicturePrefix);
    // Collects replacements without touching doc, so the line numbers from categoryItemLines stay
    // valid throughout the loops.
    store::ProfileEdit edit(doc);
    for (int c = 1; c <= count; ++c) {
        const std::vector<int> lines = store::categoryItemLines(doc, c);
        for (size_t i = 0; i < lines.size(); ++i) {
            const QByteArrayView stored = doc.storedValue(lines[i]);
            if (!stored.startsWith(prefix))
                continue;
            const QString storedPath = store::picturePath(store::decodeGbk(stored));
            // Categories count from 1 but names from 0: category 1 reads names.value(0). value()
            // gives an empty name when the list is short.
            const QString where = QStringLiteral("分类「%1」第 %2 条").arg(names.value(c - 1)).arg(i + 1);
            const QString copy = publishedPicture(storedPath, where);
            if (!copy.isEmpty())
                edit.replaceLine(lines[i], store::entryLine(doc.name(lines[i]).toByteArray(),
                                                            store::pictureSnippet(kPicturesPrefix + copy)));
        }
    }
    // With no reply changed, kj.ini is sent straight from disk, byte for byte. This also covers a
    // library in which no picture could be read.
    if (edit.isEmpty()) {
        m_publication.files[kSnippetsName] = PublishedFile{kjPath, QByteArray()};
        const QByteArray hash = fileSha256Hex(kjPath);
        if (hash.isEmpty()) {
            error = {TeamFailure::NothingToSend, kjPath};
            return std::nullopt;
        }
        m_publication.manifest.files[kSnippetsName] = hash;
    } else {
        // The hash is taken of the very bytes that will be sent, after encoding; hashing the file
        // on disk would not match them.
        const QByteArray bytes = store::toFileBytes(edit.apply(), doc.encoding());
        m_publication.manifest.files[kSnippetsName] = sha256Hex(bytes);
        m_publication.files[kSnippetsName] = PublishedFile{QString(), bytes};
    }
    QString why;
    const QByteArray setHash = fileSha256Hex(setPath, &why);
    if (setHash.isEmpty()) {
        error = {TeamFailure::NothingToSend, setPath + QLatin1Char(' ') + why};
        return std::nullopt;
    }
    m_publication.manifest.files[kSettingsName] = setHash;
    m_publication.files[kSettingsName] = PublishedFile{setPath, QByteArray()};
    // A member is not moved implicitly on return; without std::move the whole publication would be
    // copied.
    return std::move(m_publication);
}

} // namespace

// "logo.png" with a hash starting 0123456789abcdef gives "0123456789abcdef-logo.png". The head
// takes 17 bytes. With 80 three-byte characters and ".png" the name has 17 + 240 + 4 = 261 bytes,
// so two characters go and 255 remain.
QString pictureCopyName(const QString &fileName, const QByteArray &sha256Hex)
{
    const QString head = QString::fromLatin1(sha256Hex.left(kHashDigitsInName)) + QLatin1Char('-');
    QString name = safeName(fileName);
    // Cut the name before its extension until the whole fits.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place starts no extension: ".png" is all base.
    QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    // Length is counted in UTF-8 but cut in UTF-16 units, so a surrogate pair goes as a whole;
    // half of one could not be encoded.
    while ((head + base + extension).toUtf8().size() > kMaxNameBytes && !base.isEmpty())
        base.chop(base.size() >= 2 && base.at(base.size() - 1).isLowSurrogate() ? 2 : 1);
    name = head + base + extension;
    // Takes effect only when the base is used up and the extension alone is still too long.
    while (name.toUtf8().size() > kMaxNameBytes)
        name.chop(name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return name;
}

// "0123456789abcdef-logo.png" gives "logo.png", while "holiday-logo.png" stays. At least one
// character must follow the dash, so the result of stripping is never empty. Characters replaced
// or cut by pictureCopyName don't come back.
QString pictureOwnName(const QString &copyName)
{
    const bool copy =
        copyName.size() > kHashDigitsInName + 1 && copyName.at(kHashDigitsInName) == QLatin1Char('-') &&
        std::all_of(copyName.begin(), copyName.begin() + kHashDigitsInName, [](QChar c) {
            // Lower case only, as toHex() writes it.
            return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
        });
    return copy ? copyName.mid(kHashDigitsInName + 1) : copyName;
}

std::optional<Publication> preparePublication(const QString &folder, TeamError &error)
{
    return PublicationBuilder(folder).build(error);
}

} // namespace team
