// Where kj.ini and set.ini live.
#pragma once

#include <QString>

namespace store {

// File name of the snippet library.
inline const QString kLibraryFile = QStringLiteral("kj.ini");
// File name of the settings.
inline const QString kSettingsFile = QStringLiteral("set.ini");

// Chooses the data folder: `overrideDir` when given; else the program's own
// folder when it already holds kj.ini or set.ini; else `userDataDir` (the
// per-user application data folder). The folder is created if missing.
QString resolveDataDir(const QString &overrideDir, const QString &programDir, const QString &userDataDir);

// The per-user data folder: on Windows %APPDATA%\Velmora, where users of the
// Windows version look for it; elsewhere the application data folder Qt
// names (~/.local/share/velmora/velmora on Linux).
QString userDataDir();

// A picture snippet's path as a file to open: a relative path is taken from
// the data folder (a library that travels with its pictures).
QString resolvePicturePath(const QString &dataDir, const QString &path);

// Paths of the two files in a data folder.
QString libraryPath(const QString &dataDir);
QString settingsPath(const QString &dataDir);

} // namespace store
