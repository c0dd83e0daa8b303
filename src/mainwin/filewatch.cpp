#include "mainwin/filewatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QTimer>

namespace mainwin {
namespace {

// How long a burst of changes (a save writes a temporary file, then renames
// it) may last before the files are looked at.
constexpr int kSettleMs = 50;

} // namespace

DataFileWatcher::DataFileWatcher(const QStringList &paths, QObject *parent)
    : QObject(parent), m_paths(paths), m_watcher(new QFileSystemWatcher(this)), m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleMs);
    connect(m_settle, &QTimer::timeout, this, &DataFileWatcher::changed);
    QSet<QString> folders;
    for (const QString &path : m_paths)
        folders.insert(QFileInfo(path).absolutePath());
    m_watcher->addPaths(QStringList(folders.begin(), folders.end()));
    watchFiles();
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &DataFileWatcher::noteChange);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &DataFileWatcher::noteChange);
}

void DataFileWatcher::watchFiles()
{
    // A file replaced by renaming another over it is dropped from the watch
    // with its old inode; the path is watched again whenever it exists.
    const QStringList watched = m_watcher->files();
    for (const QString &path : m_paths)
        if (!watched.contains(path) && QFileInfo::exists(path))
            m_watcher->addPath(path);
}

void DataFileWatcher::noteChange()
{
    watchFiles();
    m_settle->start();
}

} // namespace mainwin
