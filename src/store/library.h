// A data folder as one object: kj.ini and set.ini, and what the store does
// to the files of that folder, told by signals. Whoever writes through the
// store (the window, an import, a restore) needs no handle on it: while a
// Library of a folder exists, the store's writes and reads of files in that
// folder, made on the Library's own thread, reach its signals.
#pragma once

#include "store/profilefile.h"

#include <QObject>
#include <QString>

namespace store {

class Library : public QObject
{
    Q_OBJECT
public:
    // The library in dataDir.
    explicit Library(const QString &dataDir, QObject *parent = nullptr);
    ~Library() override;

    QString dataDir() const { return m_dataDir; }
    // kj.ini and set.ini in the folder.
    QString snippetFile() const;
    QString settingsFile() const;
    // Whether path names a file of the folder (not of a folder inside it).
    bool holds(const QString &path) const;

signals:
    // A transaction is about to replace the file at path, under the
    // folder's write lock (the window backs the library up there once a
    // day). Connect with Qt::DirectConnection: it runs before the write
    // goes on. Not emitted again for the writes its receivers make.
    void aboutToWrite(const QString &path);
    // A write of a file of the folder ended, well or not; a write that found
    // nothing to change counts as one that went well.
    void written(const store::WriteStatus &status);
    // A section of a large file of the folder is about to be read alone: it
    // was found and its bytes are read next (tests change the file there).
    // Emitted while the store's load cache is locked: a receiver must not
    // read a profile file.
    void aboutToReadSection(const QString &path);

private:
    QString m_dataDir;
    QString m_folder; // dataDir as an absolute, clean path
};

// What the store tells the Library of a file's folder, if there is one on
// this thread (the store's side; nothing else calls these).
namespace libraryevents {
// Each emits the signal of every Library of path's folder on this thread.
void aboutToWrite(const QString &path);
void written(const WriteStatus &status);
void aboutToReadSection(const QString &path);
} // namespace libraryevents

} // namespace store
