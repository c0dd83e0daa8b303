// Reading and writing single values of the data files (INI format, GBK).
//
// Every call sees the file as it is now and every change is in the file when
// the call returns. Names are trimmed and matched ignoring the case of ASCII
// letters; the first of duplicate sections or keys wins. Values are written
// in double quotes and read back without them.
#pragma once

#include "profilefile.h"
#include "profiletransaction.h"

#include <QList>
#include <QPair>
#include <QString>

// Returns the value of Item in section Genus of file InIname, or Default when
// the file, the section or the key does not exist.
QString ReadINI(QString Genus, QString Item, QString Default, QString InIname);

// Sets Item in Genus to "Value", creating file, section and key as needed.
// Returns "1" on success and "0" on failure (see store::lastWriteStatus()).
QString WriteINI(QString Genus, QString Item, QString Value, QString InIname);

// Removes the entry Item from section Genus; returns false on a failed write.
bool DelItem(QString Genus, QString Item, QString InIname);

// Removes section Genus with its header and all its lines.
bool DelItemAll(QString Genus, QString InIname);

// Removes every line of section Genus but its header, leaving it empty.
bool DelSec(QString Genus, QString InIname);

// Replaces the whole file at path with text followed by CR LF.
bool WriteTextFile(QString text, QString path);

// True when section Genus holds the key Item (whatever its value).
bool HasINIKey(QString Genus, QString Item, QString InIname);

// Sets several keys of one section in a single atomic write, in the order
// given, with the effect of one WriteINI per pair.
bool WriteINIEntries(QString Genus, const QList<QPair<QString, QString>> &entries, QString InIname);

namespace store {

// The edit WriteINIEntries makes: each key of section genus set to its
// value, for use in a ProfileTransaction.
EditBuilder settingEntries(const QString &genus, const QList<QPair<QString, QString>> &entries);

} // namespace store
