// A team source that passes every call on to another one, but holds the
// first read of one file until the test lets it go, so the test can act
// (publish a new version) between a receiver reading the manifest and its
// download of that file. It also records the names it writes. The answers
// are the other source's own.
#pragma once

#include "team/teamsource.h"

#include <QStringList>

#include <functional>

class HoldingSource : public team::TeamSource
{
public:
    explicit HoldingSource(team::TeamSource &inner) : m_inner(inner) {}

    // The next read of name waits for release().
    void holdFetchOf(const QString &name) { m_name = name; }
    // Whether a read waits.
    bool holding() const { return bool(m_held); }
    // The names written so far, in order; clearStored() forgets them.
    const QStringList &stored() const { return m_stored; }
    void clearStored() { m_stored.clear(); }
    // Sends the read that waits on.
    void release()
    {
        const std::function<void()> held = std::move(m_held);
        m_held = nullptr;
        if (held)
            held();
    }

    void fetch(const QString &name, const QByteArray &ifNoneMatch, FetchDone done) override
    {
        if (!m_name.isEmpty() && name == m_name) {
            m_name.clear();
            m_held = [this, name, ifNoneMatch, done] { m_inner.fetch(name, ifNoneMatch, done); };
            return;
        }
        m_inner.fetch(name, ifNoneMatch, std::move(done));
    }
    void fetchToFile(const QString &name, const QString &path, qint64 maxBytes, FileFetchDone done) override
    {
        if (!m_name.isEmpty() && name == m_name) {
            m_name.clear();
            m_held = [this, name, path, maxBytes, done] { m_inner.fetchToFile(name, path, maxBytes, done); };
            return;
        }
        m_inner.fetchToFile(name, path, maxBytes, std::move(done));
    }
    void store(const QString &name, const QByteArray &bytes, team::WriteRule rule, const QByteArray &tag,
               StoreDone done) override
    {
        m_stored << name;
        m_inner.store(name, bytes, rule, tag, std::move(done));
    }
    void remove(const QString &name, StoreDone done) override { m_inner.remove(name, std::move(done)); }
    void makeFolder(const QString &name, bool mustBeNew, StoreDone done) override
    {
        m_inner.makeFolder(name, mustBeNew, std::move(done));
    }
    void makeOwnFolder(StoreDone done) override { m_inner.makeOwnFolder(std::move(done)); }
    QString description() const override { return m_inner.description(); }

private:
    team::TeamSource &m_inner;
    QString m_name;
    std::function<void()> m_held;
    QStringList m_stored;
};
