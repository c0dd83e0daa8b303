// Tells when the data files change on disk, whoever changed them: a hand
// edit, a sync tool replacing a file, or another program.
#pragma once

#include <QObject>
#include <QStringList>

class QFileSystemWatcher;
class QTimer;

namespace mainwin {

class DataFileWatcher : public QObject
{
    Q_OBJECT
public:
    // Watches the files at paths and the folders that hold them (a file that
    // does not exist yet is watched from when it appears).
    explicit DataFileWatcher(const QStringList &paths, QObject *parent = nullptr);

signals:
    // One of the files changed, appeared or went; raised once for a burst of
    // changes.
    void changed();

private:
    void watchFiles();
    void noteChange();

    QStringList m_paths;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_settle = nullptr;
};

} // namespace mainwin
