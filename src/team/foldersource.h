// A team library in a plain folder (a network share, a synced folder). Each
// file operation runs on Qt's thread pool, so a slow share never blocks the
// caller. A file's tag is its size and modification time. Files are written
// atomically (a reader sees the old or the new file); CreateOnly creates
// the file exclusively.
#pragma once

#include "team/teamsource.h"

namespace team {

class FolderSource : public TeamSource
{
    Q_OBJECT
public:
    explicit FolderSource(const QString &folder, QObject *parent = nullptr);
    ~FolderSource() override;

    void fetch(const QString &name, const QByteArray &ifNoneMatch, FetchDone done) override;
    void fetchToFile(const QString &name, const QString &path, qint64 maxBytes, FileFetchDone done) override;
    void store(const QString &name, const QByteArray &bytes, WriteRule rule, const QByteArray &tag,
               StoreDone done) override;
    void remove(const QString &name, StoreDone done) override;
    void makeFolder(const QString &name, bool mustBeNew, StoreDone done) override;
    void makeOwnFolder(StoreDone done) override;
    QString description() const override { return m_folder; }

private:
    // Runs work on the thread pool and hands its result to done here.
    template <typename Result, typename Work> void runInBackground(Work work, std::function<void(const Result &)> done);

    QString m_folder;
};

} // namespace team
