/*
 * Keeps received copies in separate folders and switches between them by replacing one small
 * pointer file. A receive calls beginStaging, fills the folder it returns and hands that to
 * commit, which adds the manifest, renames the folder, replaces the pointer and deletes older
 * copies. Readers open the pointer file on each call and hold nothing in memory, so they follow a
 * switch at once.
 */
#include "team/teamcache.h"

#include "store/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace team {

namespace {

const QString kPointerName = QStringLiteral("current");
const QString kStagingPrefix = QStringLiteral("staging-");

QString shortId()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(12);
}

} // namespace

TeamCache::TeamCache(const QString &folder) : m_folder(folder) {}

// The file holds two lines, such as "v7-0123456789ab" and the tag. A missing second line reads as
// an empty tag; a name whose folder is gone counts as no copy at all.
std::optional<TeamCache::Pointer> TeamCache::readPointer() const
{
    QFile file(QDir(m_folder).filePath(kPointerName));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    const QString name = QString::fromUtf8(lines.value(0));
    // Only a folder of this cache's own naming is taken.
    if (!name.startsWith(QLatin1Char('v')) || name.contains(QLatin1Char('/')) || name.contains(QLatin1String("..")) ||
        !QFileInfo(QDir(m_folder).filePath(name)).isDir())
        return std::nullopt;
    return Pointer{name, lines.value(1)};
}

bool TeamCache::writePointer(const Pointer &pointer, QString &error)
{
    return store::writeFileAtomically(QDir(m_folder).filePath(kPointerName),
                                      pointer.folder.toUtf8() + '\n' + pointer.tag + '\n', error);
}

QString TeamCache::currentFolder() const
{
    const auto pointer = readPointer();
    return pointer ? QDir(m_folder).filePath(pointer->folder) : QString();
}

std::optional<TeamManifest> TeamCache::currentManifest() const
{
    const QString folder = currentFolder();
    if (folder.isEmpty())
        return std::nullopt;
    QFile file(QDir(folder).filePath(kManifestName));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    TeamError ignored;
    return TeamManifest::parse(file.readAll(), ignored);
}

QByteArray TeamCache::currentTag() const
{
    const auto pointer = readPointer();
    return pointer ? pointer->tag : QByteArray();
}

QString TeamCache::beginStaging(TeamError &error)
{
    QDir cache(m_folder);
    if (!cache.mkpath(QStringLiteral("."))) {
        error = {TeamFailure::WriteFailed, m_folder};
        return QString();
    }
    // Clears every staging folder, one still being filled included, so only one receive may use a
    // cache at a time.
    for (const QString &old : cache.entryList({kStagingPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(cache.filePath(old)).removeRecursively();
    const QString name = kStagingPrefix + shortId();
    // Creates the staging folder and its pictures folder in one call.
    if (!cache.mkpath(name + QLatin1Char('/') + kPicturesFolder)) {
        error = {TeamFailure::WriteFailed, cache.filePath(name)};
        return QString();
    }
    return cache.filePath(name);
}

bool TeamCache::commit(const QString &staging, const TeamManifest &manifest, const QByteArray &tag, TeamError &error)
{
    QString why;
    // Written before the rename, so a folder under a version name already has its manifest.
    if (!store::writeFileAtomically(QDir(staging).filePath(kManifestName), manifest.toJson(), why)) {
        error = {TeamFailure::WriteFailed, why};
        return false;
    }
    QDir cache(m_folder);
    // The random part lets the same version be committed again while its earlier folder still
    // exists.
    const QString name = QStringLiteral("v%1-%2").arg(manifest.version).arg(shortId());
    if (!cache.rename(QFileInfo(staging).fileName(), name)) {
        error = {TeamFailure::WriteFailed, cache.filePath(name)};
        return false;
    }
    // The switch itself: until this succeeds, the pointer still names the previous copy.
    if (!writePointer({name, tag}, why)) {
        // Back under its staging name, the rejected copy is cleared by the next beginStaging.
        cache.rename(name, QFileInfo(staging).fileName());
        error = {TeamFailure::WriteFailed, why};
        return false;
    }
    // Must follow the pointer's replacement; earlier, it would delete the copy still in use.
    removeUnused(name);
    return true;
}

// Rewrites the pointer with the same folder. False when there is no copy to tag or the write
// fails.
bool TeamCache::updateTag(const QByteArray &tag)
{
    auto pointer = readPointer();
    if (!pointer)
        return false;
    pointer->tag = tag;
    QString ignored;
    return writePointer(*pointer, ignored);
}

void TeamCache::removeUnused(const QString &keep)
{
    QDir cache(m_folder);
    for (const QString &name : cache.entryList({QStringLiteral("v*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name != keep)
            QDir(cache.filePath(name)).removeRecursively();
    }
}

} // namespace team
