// manifest.json of a team library: its version and the SHA-256 of every
// file, {"version": N, "files": {"kj.ini": "<hex>", "pictures/x.png": ...}}.
// The names come from a server and are outside input: only kj.ini, set.ini
// and plain file names under pictures/ are accepted, so nothing a manifest
// says can reach outside the folder it is received into.
#pragma once

#include "team/teamerror.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

namespace team {

// The file names every team library has.
inline const QString kManifestName = QStringLiteral("manifest.json");
inline const QString kSnippetsName = QStringLiteral("kj.ini");
inline const QString kSettingsName = QStringLiteral("set.ini");
inline const QString kPicturesFolder = QStringLiteral("pictures");

// Whether a manifest may name this file: "kj.ini", "set.ini" or
// "pictures/NAME" with NAME a plain file name (no "/", "\", "." or "..",
// no control characters, at most 255 bytes).
bool isAcceptedFileName(const QString &name);

// The SHA-256 of bytes, as 64 lower-case hex digits.
QByteArray sha256Hex(const QByteArray &bytes);
// The same of the file at path, read as a stream; empty when it can't be
// read, with the reason in `why` when asked for.
QByteArray fileSha256Hex(const QString &path, QString *why = nullptr);

struct TeamManifest {
    qint64 version = 0;
    std::map<QString, QByteArray> files; // name -> lower-case hex SHA-256

    // Whether two manifests list the same version and the same files.
    bool operator==(const TeamManifest &other) const { return version == other.version && files == other.files; }
    bool operator!=(const TeamManifest &other) const { return !(*this == other); }

    // The JSON text of the manifest.
    QByteArray toJson() const;
    // Reads a manifest; nothing, with the reason in error, when the text is
    // no such JSON object, the version is no whole number from 1 up, a hash
    // is no SHA-256, a name is not accepted or kj.ini or set.ini is missing.
    static std::optional<TeamManifest> parse(const QByteArray &json, TeamError &error);
};

} // namespace team
