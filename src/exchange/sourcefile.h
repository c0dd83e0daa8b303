// Files an export or import reads that are not data files of the library:
// an import file, a picture. Opened only when they are regular files, never
// waiting on a pipe, and read whole within the size limit of a data file.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

namespace exchange {

// The largest file read whole: a data file's own limit (2 GiB).
constexpr qint64 kMaxSourceBytes = 0x7fffffff;

// What opening a file found.
enum class OpenResult {
    Opened,
    Missing,    // nothing there (or a link to nothing)
    NotRegular, // a folder, a pipe, a device
    Unreadable, // there, but it can't be opened (the error says why)
};

// Opens the file at path for reading when it is a regular file; a pipe is
// never waited on. For an unreadable file, reason is the system's.
OpenResult openRegularFile(QFile &file, const QString &path, QString &reason);
// The same for a file to import, with the message of why it can't be read.
bool openSourceFile(QFile &file, const QString &path, QString &error);

// Reads the whole open file of at most kMaxSourceBytes bytes, with `padding`
// bytes of room after its end (not part of it). False, with the reason in
// error, when it is larger or could not be read.
bool readWholeFile(QFile &file, QByteArray &bytes, QString &error, qsizetype padding = 0);

// The line (from 1) on which the first byte of bytes that is no valid UTF-8
// stands; 0 when all of them are valid.
int firstInvalidUtf8Line(QByteArrayView bytes);

// The line (from 1) on which the byte at offset stands.
int lineAt(QByteArrayView bytes, qsizetype offset);

// Why a data file of another library, or of this one, can't be read: a link
// to a file that is not there, or what loading it found; empty when it can
// be read (a missing file reads as empty).
QString dataFileProblem(const QString &path);

// The names of the categories a library's window shows, read from its
// set.ini: 1..sun, or when `sun` is no count those named without a gap,
// with a note that ends in what is done with them ("导出").
struct ShownCategories {
    QStringList names;
    QString note; // empty when `sun` is a count
};
ShownCategories shownCategories(const QString &setPath, const QString &doing);

} // namespace exchange
