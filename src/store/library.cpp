/*
 * Keeps a process-wide registry of live Library objects and turns the store's notices about a file
 * into signals on the matching ones. Constructor and destructor enter and remove each object under
 * a mutex. The libraryevents functions look up matches by folder and current thread, then emit
 * with the mutex released.
 */
#include "store/library.h"

#include "store/datadir.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QThread>

namespace store {

namespace {

QString cleanFolder(const QString &folder)
{
    // Makes spellings comparable as text: with /d as working directory, "x/../data/" and "data"
    // both give /d/data.
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// The libraries there are, of every thread.
QMutex g_registryMutex;
QList<Library *> g_libraries;

// The libraries of path's folder that live on this thread.
QList<QPointer<Library>> librariesOf(const QString &path)
{
    // Guarded pointers, because a receiver may delete a Library later in the list; callers test
    // each before emitting.
    QList<QPointer<Library>> out;
    QMutexLocker lock(&g_registryMutex);
    if (g_libraries.isEmpty())
        return out;
    QThread *here = QThread::currentThread();
    for (Library *library : g_libraries)
        if (library->thread() == here && library->holds(path))
            out.append(library);
    return out;
}

// Set while aboutToWrite's receivers run on this thread, so that their own
// writes are not announced.
thread_local bool t_announcing = false;

} // namespace

Library::Library(const QString &dataDir, QObject *parent)
    : QObject(parent), m_dataDir(dataDir), m_folder(cleanFolder(dataDir))
{
    QMutexLocker lock(&g_registryMutex);
    g_libraries.append(this);
}

Library::~Library()
{
    QMutexLocker lock(&g_registryMutex);
    g_libraries.removeOne(this);
}

QString Library::snippetFile() const
{
    return libraryPath(m_dataDir);
}

QString Library::settingsFile() const
{
    return settingsPath(m_dataDir);
}

bool Library::holds(const QString &path) const
{
    // Compares the parent folder only: for /d, /d/kj.ini matches, while /d/sub/a.ini yields /d/sub
    // and does not.
    return cleanFolder(QFileInfo(path).absolutePath()) == m_folder;
}

namespace libraryevents {

void aboutToWrite(const QString &path)
{
    if (t_announcing)
        return;
    const QList<QPointer<Library>> libraries = librariesOf(path);
    if (libraries.isEmpty())
        return;
    // The destructor resets the flag however the scope is left, so later writes are announced
    // again.
    struct Announcing {
        Announcing() { t_announcing = true; }
        ~Announcing() { t_announcing = false; }
    } announcing;
    for (const QPointer<Library> &library : libraries)
        if (library)
            emit library->aboutToWrite(path);
}

void written(const WriteStatus &status)
{
    // Does not check t_announcing, so writes made by aboutToWrite's receivers are still reported
    // here.
    for (const QPointer<Library> &library : librariesOf(status.path))
        if (library)
            emit library->written(status);
}

void aboutToReadSection(const QString &path)
{
    for (const QPointer<Library> &library : librariesOf(path))
        if (library)
            emit library->aboutToReadSection(path);
}

} // namespace libraryevents

} // namespace store
