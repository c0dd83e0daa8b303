// Reading and writing single values of the data files (INI format, GBK).
//
// Every call sees the file as it is now and every change is in the file when
// the call returns. Names are trimmed and matched ignoring the case of ASCII
// letters; the first of duplicate sections or keys wins. Values are written
// in double quotes and read back without them.
#pragma once

#include "store/profilefile.h"
#include "store/profiletransaction.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace store {

// One key and the value to write for it.
using KeyValue = QPair<QString, QString>;

// The value of key in section of the file at path; nothing when the file,
// the section or the key does not exist.
std::optional<QString> readValue(const QString &path, const QString &section, const QString &key);
// The value, or fallback when there is none.
QString readValue(const QString &path, const QString &section, const QString &key, const QString &fallback);
// True when section holds key (whatever its value).
bool hasKey(const QString &path, const QString &section, const QString &key);
// Sets key in section to value, creating file, section and key as needed.
// False when the write failed (see lastWriteStatus()).
bool writeValue(const QString &path, const QString &section, const QString &key, const QString &value);
// Sets several keys of one section in a single atomic write, in the order
// given, with the effect of one writeValue per pair.
bool writeValues(const QString &path, const QString &section, const QList<KeyValue> &entries);
// Removes key from section: the entry a read finds, or, when the first
// section of that name has none, the key in the first later section of the
// name that holds it (as the profile service does). False on a failed write.
bool removeKey(const QString &path, const QString &section, const QString &key);
// Removes section with its header and all its lines.
bool removeSection(const QString &path, const QString &section);
// Removes every line of section but its header, leaving it empty. Every
// section of that name is emptied.
bool clearSection(const QString &path, const QString &section);
// Replaces the whole file at path with text followed by CR LF.
bool writeTextFile(const QString &path, const QString &text);

// The edit writeValues makes, for use in a ProfileTransaction.
EditBuilder settingEntries(const QString &section, const QList<KeyValue> &entries);

} // namespace store
