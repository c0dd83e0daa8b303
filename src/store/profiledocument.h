// In-memory form of one profile (INI) file: its exact bytes plus an index of
// its lines. Lookups follow the Windows profile service; edits produce new
// bytes in which every line the edit does not touch keeps its exact bytes.
// Lines are read as the service reads a code page 936 file: a GBK lead byte
// (0x81-0xFE) and the byte after it are one character, so that second byte
// is never taken for "[", "]", "=", a quote or a blank.
#pragma once

#include "store/fileencoding.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QMutex>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace store {

// Section and key names are compared as the Windows profile service does:
// an ordinal comparison that ignores case, each UTF-16 code unit mapped to
// its simple upper case ("ＫＥＹ" matches "ｋｅｙ", "Ё" matches "ё").
// The form of a name in which such names compare equal.
QString foldName(QStringView name);
// The same for a name as stored in the file (GBK bytes).
QString foldName(QByteArrayView stored);

// The name of a section header line (without its terminator), read as
// ProfileDocument reads the lines of a file; nothing for any other line.
std::optional<QByteArrayView> sectionHeaderName(QByteArrayView line);

// A section or key name as asked for by a caller, ready for matching.
class ProfileName
{
public:
    // Trims blanks and encodes the name for comparison with stored bytes.
    explicit ProfileName(const QString &name);
    // The encoded, trimmed name as it is written into a file.
    const QByteArray &bytes() const { return m_bytes; }
    // True when the stored name matches, ignoring case.
    bool matches(QByteArrayView stored) const;
    // The name folded for comparison (see foldName).
    const QString &folded() const { return m_folded; }

private:
    QByteArray m_bytes; // trimmed name in the file encoding
    QString m_folded;   // the name as read back from m_bytes, folded
    bool m_ascii;       // whether m_bytes is plain ASCII
};

class ProfileDocument
{
public:
    // One physical line of the file, in 8 bytes. Entry lines are split into
    // key and value only when asked for, so indexing a large file costs
    // little more than finding its line ends. The line's terminator (CR LF,
    // a lone CR or LF, or none at the end of the file) is what lies between
    // its end and the next line's start (see lineEnd).
    class Line
    {
    public:
        Line() = default;
        Line(qint32 start, qint32 length, bool header)
            : m_start(quint32(start)), m_lengthAndHeader(quint32(length) | (header ? kHeaderBit : 0u))
        {
        }
        // Offset of the line in the file bytes.
        qint32 start() const { return qint32(m_start); }
        // Length without its terminator.
        qint32 length() const { return qint32(m_lengthAndHeader & ~kHeaderBit); }
        // A "[name]" line.
        bool header() const { return (m_lengthAndHeader & kHeaderBit) != 0; }

    private:
        // Offsets and lengths are below 2^31 (kMaxSize), which leaves the
        // length's top bit for the header mark.
        static constexpr quint32 kHeaderBit = 0x80000000u;
        quint32 m_start = 0;
        quint32 m_lengthAndHeader = 0;
    };
    // A section: its header line and the lines up to the next header.
    struct Section {
        int header = 0; // index of the header line
        int end = 0;    // index of the next header, or the line count
    };
    // Key and raw value of an entry line ("key=value"), both trimmed.
    struct Entry {
        QByteArrayView key;
        QByteArrayView rawValue;
    };

    ProfileDocument() = default;
    // Largest file indexed (offsets are 32-bit).
    static constexpr qint64 kMaxSize = 0x7fffffff;
    // Indexes the given file bytes (at most kMaxSize of them), GBK.
    explicit ProfileDocument(QByteArray bytes);
    // The same for a file's store form (see fileencoding.h): the text in
    // GBK bytes, the file's encoding, and whether its bytes come back when
    // the text is written in that encoding again.
    explicit ProfileDocument(const StoreForm &form);

    // The encoding of the file the document was read from; a change is
    // written back in it.
    FileEncoding encoding() const { return m_encoding; }
    // Whether a change may be written back: false when the file's bytes
    // would not come back (see StoreForm::lossless).
    bool writable() const { return m_writable; }
    // The file's own bytes: bytes() in the file's encoding.
    QByteArray fileBytes() const
    {
        return m_encoding == FileEncoding::Gbk ? m_bytes : toFileBytes(m_bytes, m_encoding);
    }

    // The file's bytes.
    const QByteArray &bytes() const { return m_bytes; }
    // All lines of the file, in order.
    const std::vector<Line> &lines() const { return m_lines; }
    // All sections of the file, in order.
    const std::vector<Section> &sections() const { return m_sections; }

    // Index of the first section with that name, or -1.
    int findSection(const ProfileName &name) const;
    // Index of the first entry line with that key in a section, or -1.
    int findEntry(int section, const ProfileName &key) const;
    // Splits an entry line ("key=value", ";" lines too); false for a
    // header, a blank line or a line without "=".
    bool entry(int line, Entry &out) const;
    // True for an entry line.
    bool isEntry(int line) const;
    // Index of the last entry line of a section, or -1 when it has none.
    int lastEntry(int section) const;
    // The value of an entry line, quotes removed, decoded.
    QString value(int line) const;
    // The same value as stored bytes, not decoded (empty for a line that is
    // no entry).
    QByteArrayView storedValue(int line) const;
    // The stored name of a header or the key of an entry line, as bytes.
    QByteArrayView name(int line) const;
    // The raw bytes of a line without its terminator.
    QByteArrayView lineBytes(int line) const;
    // Offset just past the line's terminator: the next line's start, or the
    // end of the file.
    qint32 lineEnd(int line) const;

private:
    void index();

    QByteArray m_bytes;
    FileEncoding m_encoding = FileEncoding::Gbk;
    bool m_writable = true;
    std::vector<Line> m_lines;
    std::vector<Section> m_sections;

    // Folded keys of a section to their first entry line, built on the
    // second lookup in that section (a single lookup scans instead).
    using KeyIndex = QHash<QString, int>;
    mutable QMutex m_indexMutex;
    mutable std::vector<std::unique_ptr<KeyIndex>> m_keyIndex; // per section
    mutable std::vector<quint8> m_lookups;                     // lookups per section, up to 2
};

// A set of line edits applied to a document in one pass.
class ProfileEdit
{
public:
    explicit ProfileEdit(const ProfileDocument &doc) : m_doc(doc) {}

    // Replaces the content of a line, keeping its terminator.
    void replaceLine(int line, QByteArray content);
    // Removes a line with its terminator.
    void removeLine(int line);
    // Inserts a new line (ended by CR LF) before the given line index; the
    // line count means the end of the file.
    void insertBefore(int line, QByteArray content);
    // True when the edit changes nothing.
    bool isEmpty() const { return m_edits.empty(); }
    // The file bytes with all edits applied.
    QByteArray apply() const;
    // The same bytes as pieces to be written one after another: ranges of
    // the document's bytes and the edit's new lines, valid while both live.
    // A large file is then never copied whole.
    std::vector<QByteArrayView> pieces() const;

private:
    struct LineEdit {
        bool remove = false;
        std::optional<QByteArray> replacement;
        QByteArrayList insertBefore;
    };
    const ProfileDocument &m_doc;
    std::map<int, LineEdit> m_edits;
};

// Writes the entry line `key="value"` as the profile service stores it,
// with every line break in value written as the token "[fh]".
QByteArray entryLine(const QByteArray &key, const QString &value);
// The same, appended to out.
void appendEntryLine(QByteArray &out, QByteArrayView key, QStringView value);
// The same for a value in its stored form already (encoded, without line
// breaks).
void appendStoredEntryLine(QByteArray &out, QByteArrayView key, QByteArrayView storedValue);

} // namespace store
