/*
 * Chooses the data folder and builds the paths of files in it; no state is kept, so the path
 * functions take the folder as an argument.
 */
#include "store/datadir.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace store {

QString resolveDataDir(const QString &overrideDir, const QString &programDir, const QString &userDataDir)
{
    QString dir;
    if (!overrideDir.isEmpty())
        dir = overrideDir;
    else if (QFileInfo::exists(QDir(programDir).filePath(kLibraryFile)) ||
             QFileInfo::exists(QDir(programDir).filePath(kSettingsFile)))
        dir = programDir;
    else
        dir = userDataDir;
    // Made absolute so that a later change of the working directory can't point a relative
    // override elsewhere.
    dir = QDir(dir).absolutePath();
    QDir().mkpath(dir);
    return dir;
}

QString userDataDir()
{
#ifdef Q_OS_WIN
    const QString roaming = qEnvironmentVariable("APPDATA");
    if (!roaming.isEmpty())
        return QDir::cleanPath(QDir::fromNativeSeparators(roaming) + QStringLiteral("/Velmora"));
#endif
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString resolvePicturePath(const QString &dataDir, const QString &path)
{
    // An empty path stays empty; joined below, it would become the data folder itself.
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QDir(dataDir).absoluteFilePath(path));
}

QString libraryPath(const QString &dataDir)
{
    return QDir(dataDir).filePath(kLibraryFile);
}

QString settingsPath(const QString &dataDir)
{
    return QDir(dataDir).filePath(kSettingsFile);
}

} // namespace store
