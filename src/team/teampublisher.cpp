/*
 * Runs a publish as a chain of asynchronous steps, each started from the callback of the one
 * before: take the lock, read the published manifest, send changed files, send the new manifest,
 * remove dropped files. The steps share their state in members that publish() resets, so one
 * publisher can carry only one publish at a time. Once the lock is asked for, every ending goes
 * through finish(), which gives the lock back if it is held and then emits published(). The
 * manifest goes after the files, so a receiver that reads it finds them already stored.
 */
#include "team/teampublisher.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <algorithm>

namespace team {

namespace {

// A lock older than this was left by a publisher that ended without removing it.
constexpr qint64 kStaleLockSeconds = 10 * 60;
// How often, and how far apart, a manifest refused only for its tag is sent again.
constexpr int kTagRetries = 10;
constexpr int kTagRetryMs = 300;

// Decimal seconds and a newline; onLockRefused() trims the text before it reads the number.
QByteArray lockContent()
{
    return QByteArray::number(QDateTime::currentSecsSinceEpoch()) + '\n';
}

} // namespace

TeamPublisher::TeamPublisher(TeamSource &source, QObject *parent) : QObject(parent), m_source(source) {}

void TeamPublisher::publish(const QString &folder)
{
    m_notRemoved.clear();
    m_base.reset();
    m_baseTag.clear();
    m_toSend.clear();
    m_toRemove.clear();
    m_tagRetries = 0;
    m_madePictures = m_madeTeamFolder = false;
    TeamError error;
    auto publication = preparePublication(folder, error);
    if (!publication) {
        m_publication = Publication();
        // Emitted from the event loop, so that published() does not arrive before publish() has
        // returned. No lock is held yet, so finish() is not needed.
        QTimer::singleShot(0, this, [this, error] { emit published(0, error); });
        return;
    }
    m_publication = std::move(*publication);
    takeLock(true);
}

// Here preconditionFailed means that the lock folder already exists. mayBreak says whether a stale
// lock may still be removed; it is true on the first try and false after one has been broken, so
// two publishers can't go on breaking locks in turn.
void TeamPublisher::takeLock(bool mayBreak)
{
    m_source.makeFolder(kPublishLockName, true, [this, mayBreak](const StoreResult &result) {
        if (result.preconditionFailed)
            return onLockRefused(mayBreak);
        const TeamFailure failure = result.error.failure;
        // Either failure may mean that the team folder itself is missing. m_madeTeamFolder allows
        // one attempt to make it; a second such failure ends the publish instead of looping.
        if ((failure == TeamFailure::MissingFolder || failure == TeamFailure::Forbidden) && !m_madeTeamFolder)
            return makeTeamFolder(mayBreak, result.error);
        if (result.error.failed())
            return finish(result.error);
        // Set before the time is stored, so that finish() removes the lock folder even when
        // writing the time fails.
        m_locked = true;
        m_source.store(kPublishLockStamp, lockContent(), WriteRule::Always, QByteArray(),
                       [this](const StoreResult &stamped) {
                           if (stamped.error.failed())
                               return finish(stamped.error);
                           readBase();
                       });
    });
}

void TeamPublisher::makeTeamFolder(bool mayBreak, const TeamError &lockError)
{
    m_madeTeamFolder = true;
    m_source.makeOwnFolder([this, mayBreak, lockError](const StoreResult &result) {
        if (result.error.failed())
            return finish(result.error);
        if (result.preconditionFailed) // it was there: the lock itself was refused
            return finish(lockError);
        takeLock(mayBreak);
    });
}

void TeamPublisher::onLockRefused(bool mayBreak)
{
    m_source.fetch(kPublishLockStamp, QByteArray(), [this, mayBreak](const FetchResult &result) {
        // No time in it: another lead has just taken the lock, or its
        // publish ended before it could write the time (a crash, a server
        // that stopped answering). The time it is first found goes in, so
        // the lock is taken over once stale instead of blocking for good;
        // a lead still at work writes its own time over it.
        if (result.error.failure == TeamFailure::NotFound)
            return m_source.store(kPublishLockStamp, lockContent(), WriteRule::CreateOnly, QByteArray(),
                                  [this](const StoreResult &) {
                                      finish({TeamFailure::Conflict, QString()});
                                  });
        if (result.error.failed())
            return finish(result.error);
        // With 1000 in the file, the lock still holds at 1600, as 600 is not more than 600, and is
        // stale from 1601. Text that is no number reads as 0 and so counts as stale.
        const qint64 since = result.body.trimmed().toLongLong();
        const bool stale = QDateTime::currentSecsSinceEpoch() - since > kStaleLockSeconds;
        if (!stale || !mayBreak)
            return finish({TeamFailure::Conflict, QString()});
        m_source.remove(kPublishLockName, [this](const StoreResult &removed) {
            if (removed.error.failed())
                return finish(removed.error);
            // If another lead takes the lock between the removal and this call, the refusal now
            // ends in Conflict.
            takeLock(false);
        });
    });
}

// Must run under the lock, since the new version number and the list of files to send both rest on
// what is read here. A missing manifest means a first publish: m_base stays empty, every file is
// sent and the version becomes 1. Over version 7 it becomes 8. A manifest that can't be parsed
// ends the publish rather than being overwritten.
void TeamPublisher::readBase()
{
    m_source.fetch(kManifestName, QByteArray(), [this](const FetchResult &result) {
        if (result.error.failed() && result.error.failure != TeamFailure::NotFound)
            return finish(result.error);
        if (!result.error.failed()) {
            TeamError error;
            m_base = TeamManifest::parse(result.body, error);
            if (!m_base)
                return finish(error);
        }
        for (const auto &[name, hash] : m_publication.manifest.files) {
            if (!m_base || !m_base->files.count(name) || m_base->files.at(name) != hash)
                m_toSend.push_back(name);
        }
        m_publication.manifest.version = (m_base ? m_base->version : 0) + 1;
        m_baseTag = result.tag;
        sendFiles();
    });
}

void TeamPublisher::sendFiles()
{
    const bool pictures = std::any_of(m_toSend.begin(), m_toSend.end(), [](const QString &name) {
        return name.startsWith(kPicturesFolder + QLatin1Char('/'));
    });
    if (!pictures || m_madePictures)
        return sendNextFile();
    m_source.makeFolder(kPicturesFolder, false, [this](const StoreResult &result) {
        if (result.error.failed())
            return finish(result.error);
        m_madePictures = true;
        sendNextFile();
    });
}

// Sends one file per call, from the back of m_toSend, and calls itself again from the callback. A
// name leaves the list only once its file is stored; the empty list leads on to the manifest.
void TeamPublisher::sendNextFile()
{
    if (m_toSend.empty())
        return sendManifest(m_baseTag);
    const QString name = m_toSend.back();
    const PublishedFile &published = m_publication.files.at(name);
    QByteArray bytes = published.bytes;
    if (!published.path.isEmpty()) {
        QFile file(published.path);
        if (!file.open(QIODevice::ReadOnly))
            return finish({TeamFailure::NothingToSend, published.path + QStringLiteral(" ") + file.errorString()});
        bytes = file.readAll();
    }
    // The manifest's hashes were made before the lock was taken, and a file on disk may have
    // changed since. Receivers would refuse bytes that don't match, so the publish ends here,
    // before the manifest is replaced.
    if (sha256Hex(bytes) != m_publication.manifest.files.at(name)) // changed while publishing: publish what was read
        return finish({TeamFailure::NothingToSend, published.path.isEmpty() ? name : published.path});
    m_source.store(name, bytes, WriteRule::Always, QByteArray(), [this](const StoreResult &result) {
        if (result.error.failed())
            return finish(result.error);
        m_toSend.pop_back();
        sendNextFile();
    });
}

void TeamPublisher::sendManifest(const QByteArray &tag)
{
    // Over a known manifest the write holds only if its tag still matches; on a first publish,
    // only if no manifest has appeared meanwhile.
    const WriteRule rule = m_base ? WriteRule::MatchingTag : WriteRule::CreateOnly;
    m_source.store(kManifestName, m_publication.manifest.toJson(), rule, tag, [this](const StoreResult &result) {
        if (result.preconditionFailed)
            return onManifestRefused();
        if (result.error.failed())
            return finish(result.error);
        removeDropped();
    });
}

// Runs only once the new manifest is stored, so a publish that fails earlier deletes nothing the
// old manifest lists. If the old one lists "pictures/A.png" and the new one "pictures/a.png",
// nothing is removed.
void TeamPublisher::removeDropped()
{
    if (m_base) {
        for (const auto &[name, hash] : m_base->files) {
            // A name that differs from a kept one only in case is the same
            // file on a share that ignores case: removing it would remove that one.
            const bool kept = std::any_of(
                m_publication.manifest.files.begin(), m_publication.manifest.files.end(),
                [&name = name](const auto &file) { return file.first.compare(name, Qt::CaseInsensitive) == 0; });
            if (!kept && isAcceptedFileName(name))
                m_toRemove.push_back(name);
        }
    }
    removeNextDropped();
}

void TeamPublisher::removeNextDropped()
{
    if (m_toRemove.empty())
        return finish({});
    const QString name = m_toRemove.back();
    // Taken off before the request, so a file that can't be removed is noted once and the rest
    // still get their turn.
    m_toRemove.pop_back();
    m_source.remove(name, [this, name](const StoreResult &result) {
        if (result.error.failed())
            m_notRemoved << name;
        removeNextDropped();
    });
}

QString TeamPublisher::notRemovedText() const
{
    if (m_notRemoved.isEmpty())
        return QString();
    return QStringLiteral("未能从团队库删除不再使用的文件，可手动删除：") + m_notRemoved.join(QStringLiteral("、"));
}

// Tells a changed tag from a changed manifest by fetching it again and comparing its content with
// m_base. If both agree, the manifest is sent again with the tag just read; a different one means
// Conflict. With no m_base, a manifest that is still missing counts as unchanged.
void TeamPublisher::onManifestRefused()
{
    m_source.fetch(kManifestName, QByteArray(), [this](const FetchResult &result) {
        if (result.error.failed() && !(result.error.failure == TeamFailure::NotFound && !m_base))
            return finish(result.error);
        TeamError ignored;
        const auto now = result.error.failed() ? std::nullopt : TeamManifest::parse(result.body, ignored);
        const bool unchanged = m_base ? now && *now == *m_base : !now;
        // Ten resends at 300 ms add about three seconds of waiting; the eleventh refusal ends in
        // Conflict.
        if (!unchanged || ++m_tagRetries > kTagRetries)
            return finish({TeamFailure::Conflict, QString()});
        QTimer::singleShot(kTagRetryMs, this, [this, tag = result.tag] { sendManifest(tag); });
    });
}

void TeamPublisher::finish(const TeamError &error)
{
    const qint64 version = error.failed() ? 0 : m_publication.manifest.version;
    // Without the lock nothing is removed: the folder on the server may belong to another lead.
    if (!m_locked) {
        emit published(version, error);
        return;
    }
    m_locked = false;
    // The result of the removal is ignored, as it doesn't change what was published; published()
    // waits for it, so a publish started from its slot doesn't meet this one's lock.
    m_source.remove(kPublishLockName, [this, version, error](const StoreResult &) { emit published(version, error); });
}

} // namespace team
