/*
 * Fetches a team's manifest and then, one by one, the files the copy in use can't supply, building
 * the new copy in a staging folder. A check runs from check() through onManifest() and the
 * fetchNext()/onFile() loop to finish(). The files' state lives in m_download while they arrive
 * and moves to m_staged when none is pending. applyStaged() then commits it to the cache as a
 * separate step, so the caller picks the moment.
 */
#include "team/teamreceiver.h"

#include "store/atomicfile.h"

#include <QDir>

namespace team {

TeamReceiver::TeamReceiver(TeamSource &source, const QString &cacheFolder, QObject *parent)
    : QObject(parent), m_source(source), m_cache(cacheFolder)
{
}

void TeamReceiver::check()
{
    // A staged copy also blocks new checks, since another download would replace it. No checked()
    // follows a call that returns here.
    if (m_busy || m_staged)
        return;
    m_busy = true;
    m_source.fetch(kManifestName, m_cache.currentTag(), [this](const FetchResult &result) { onManifest(result); });
}

void TeamReceiver::onManifest(const FetchResult &result)
{
    if (result.error.failed())
        return finish(Outcome::Failed, result.error);
    if (result.notModified)
        return finish(Outcome::Unchanged);
    TeamError error;
    const auto manifest = TeamManifest::parse(result.body, error);
    if (!manifest)
        return finish(Outcome::Failed, error);
    const auto current = m_cache.currentManifest();
    if (current && *current == *manifest) {
        // The same library under a new tag (the server rewrote the file).
        m_cache.updateTag(result.tag);
        return finish(Outcome::Unchanged);
    }
    // An equal version is refused too: the manifests differ at this point, so version 5 with other
    // files than the current 5 gives "5 ≤ 5".
    if (current && manifest->version <= current->version)
        return finish(Outcome::Failed, {TeamFailure::OlderVersion,
                                        QStringLiteral("%1 ≤ %2").arg(manifest->version).arg(current->version)});
    Download download{*manifest, result.tag, m_cache.beginStaging(error), {}};
    if (download.staging.isEmpty() || !copyUnchanged(download, error)) {
        if (!download.staging.isEmpty())
            QDir(download.staging).removeRecursively();
        return finish(Outcome::Failed, error);
    }
    m_download = std::move(download);
    fetchNext();
}

bool TeamReceiver::copyUnchanged(Download &download, TeamError &error)
{
    const auto current = m_cache.currentManifest();
    const QDir from(m_cache.currentFolder());
    for (const auto &[name, hash] : download.manifest.files) {
        // The file on disk is hashed again, not just compared by manifest, so a cached file that
        // was altered or deleted is fetched from the source instead of copied.
        const bool same = current && current->files.count(name) && current->files.at(name) == hash &&
                          fileSha256Hex(from.filePath(name)) == hash;
        if (!same) {
            download.pending.push_back(name);
            continue;
        }
        QString why;
        if (!store::copyFileAtomically(from.filePath(name), QDir(download.staging).filePath(name), why)) {
            error = {TeamFailure::WriteFailed, why};
            return false;
        }
    }
    return true;
}

void TeamReceiver::fetchNext()
{
    if (m_download->pending.empty()) {
        m_staged = std::move(m_download);
        // A moved-from optional still holds a value, so it has to be emptied explicitly.
        m_download.reset();
        return finish(Outcome::Staged);
    }
    const QString name = m_download->pending.back();
    m_source.fetchToFile(name, QDir(m_download->staging).filePath(name), m_maxFileBytes,
                         [this, name](const FileFetchResult &result) { onFile(name, result); });
}

void TeamReceiver::onFile(const QString &name, const FileFetchResult &result)
{
    TeamError error = result.error;
    // The name stays in pending until its hash matches; one bad file drops the whole staging
    // folder.
    if (!error.failed() && result.sha256 != m_download->manifest.files.at(name))
        error = {TeamFailure::HashMismatch, name};
    if (error.failed()) {
        QDir(m_download->staging).removeRecursively();
        m_download.reset();
        return finish(Outcome::Failed, error);
    }
    m_download->pending.pop_back();
    fetchNext();
}

bool TeamReceiver::applyStaged()
{
    if (!m_staged)
        return false;
    TeamError error;
    // Taken out of m_staged before the commit, so that a failure leaves nothing staged and the
    // next check() can start afresh. The failure is reported through checked(), although no check
    // is running.
    const Download staged = std::move(*m_staged);
    m_staged.reset();
    if (!m_cache.commit(staged.staging, staged.manifest, staged.tag, error)) {
        QDir(staged.staging).removeRecursively();
        emit checked(Outcome::Failed, error);
        return false;
    }
    emit applied(staged.manifest.version);
    return true;
}

void TeamReceiver::finish(Outcome outcome, const TeamError &error)
{
    // Cleared before the signal, so that a slot may call check() again at once.
    m_busy = false;
    emit checked(outcome, error);
}

} // namespace team
