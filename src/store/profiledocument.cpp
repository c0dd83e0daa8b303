#include "profiledocument.h"

#include "gbk.h"

#include <cstring>

namespace store {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool isAscii(QByteArrayView b)
{
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Lowers ASCII letters only; other characters never match across case.
QString foldAscii(QString s)
{
    for (QChar &c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return s;
}

bool equalsIgnoringAsciiCase(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x += 32;
        if (y >= 'A' && y <= 'Z')
            y += 32;
        if (x != y)
            return false;
    }
    return true;
}

// Narrows [start, start + length) of data to exclude blanks at both ends.
void trim(const char *data, qint32 &start, qint32 &length)
{
    while (length > 0 && isBlank(data[start])) {
        ++start;
        --length;
    }
    while (length > 0 && isBlank(data[start + length - 1]))
        --length;
}

} // namespace

ProfileName::ProfileName(const QString &name)
    : m_bytes(encodeGbk(name.trimmed())), m_folded(foldAscii(name.trimmed())), m_ascii(isAscii(m_bytes))
{
}

bool ProfileName::matches(QByteArrayView stored) const
{
    const bool storedAscii = isAscii(stored);
    if (m_ascii != storedAscii)
        return false; // GBK multi-byte text never decodes to ASCII
    if (m_ascii)
        return equalsIgnoringAsciiCase(m_bytes, stored);
    return foldAscii(decodeGbk(stored)) == m_folded;
}

ProfileDocument::ProfileDocument(QByteArray bytes) : m_bytes(std::move(bytes))
{
    index();
}

void ProfileDocument::index()
{
    const char *data = m_bytes.constData();
    const qint32 size = static_cast<qint32>(qMin<qsizetype>(m_bytes.size(), kMaxSize));
    m_lines.reserve(size / 64 + 16);
    qint32 pos = 0;
    qint32 nextLf = -1, nextCr = -1; // next line-end bytes at or after pos
    while (pos < size) {
        Line line;
        line.start = pos;
        // Search for CR only up to the next LF, so files without CR (or
        // without LF) are still read in one pass.
        if (nextLf < pos) {
            const void *lf = std::memchr(data + pos, '\n', size - pos);
            nextLf = lf ? static_cast<qint32>(static_cast<const char *>(lf) - data) : size;
        }
        if (nextCr < pos) {
            const void *cr = std::memchr(data + pos, '\r', nextLf - pos);
            nextCr = cr ? static_cast<qint32>(static_cast<const char *>(cr) - data) : nextLf;
        }
        const qint32 end = qMin(nextCr, nextLf);
        line.length = end - pos;
        if (end == size)
            line.terminator = 0;
        else if (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n')
            line.terminator = 2;
        else
            line.terminator = 1;
        pos = end + line.terminator;

        qint32 first = line.start;
        while (first < end && isBlank(data[first]))
            ++first;
        if (first < end && data[first] == '[') {
            line.header = true;
            const int index = static_cast<int>(m_lines.size());
            if (!m_sections.empty())
                m_sections.back().end = index;
            m_sections.push_back(Section{index, 0});
        }
        m_lines.push_back(line);
    }
    if (!m_sections.empty())
        m_sections.back().end = static_cast<int>(m_lines.size());
}

bool ProfileDocument::entry(int line, Entry &out) const
{
    const Line &l = m_lines[line];
    if (l.header)
        return false;
    const char *data = m_bytes.constData();
    qint32 s = l.start, n = l.length;
    trim(data, s, n);
    if (n == 0 || data[s] == ';')
        return false;
    const char *eq = static_cast<const char *>(std::memchr(data + s, '=', n));
    if (!eq)
        return false;
    qint32 keyStart = s, keyLength = static_cast<qint32>(eq - (data + s));
    trim(data, keyStart, keyLength);
    qint32 valueStart = static_cast<qint32>(eq - data) + 1, valueLength = s + n - valueStart;
    trim(data, valueStart, valueLength);
    out.key = QByteArrayView(data + keyStart, keyLength);
    out.rawValue = QByteArrayView(data + valueStart, valueLength);
    return true;
}

bool ProfileDocument::isEntry(int line) const
{
    Entry e;
    return entry(line, e);
}

int ProfileDocument::lastEntry(int section) const
{
    const Section &sec = m_sections[section];
    for (int i = sec.end - 1; i > sec.header; --i)
        if (isEntry(i))
            return i;
    return -1;
}

int ProfileDocument::findSection(const ProfileName &name) const
{
    for (int s = 0; s < static_cast<int>(m_sections.size()); ++s)
        if (name.matches(this->name(m_sections[s].header)))
            return s;
    return -1;
}

int ProfileDocument::findEntry(int section, const ProfileName &key) const
{
    const Section &sec = m_sections[section];
    if (key.ascii()) {
        QMutexLocker lock(&m_indexMutex);
        if (m_keyIndex.empty()) {
            m_keyIndex.resize(m_sections.size());
            m_lookups.assign(m_sections.size(), 0);
        }
        std::unique_ptr<KeyIndex> &index = m_keyIndex[section];
        if (!index && ++m_lookups[section] >= 2) {
            // Only ASCII stored keys can match an ASCII key.
            index = std::make_unique<KeyIndex>();
            Entry e;
            for (int i = sec.header + 1; i < sec.end; ++i)
                if (entry(i, e) && isAscii(e.key)) {
                    const QByteArray lowered = e.key.toByteArray().toLower();
                    if (!index->contains(lowered))
                        index->insert(lowered, i);
                }
        }
        if (index)
            return index->value(key.bytes().toLower(), -1);
    }
    Entry e;
    for (int i = sec.header + 1; i < sec.end; ++i)
        if (entry(i, e) && key.matches(e.key))
            return i;
    return -1;
}

QByteArrayView ProfileDocument::name(int line) const
{
    const Line &l = m_lines[line];
    if (l.header) {
        // The text between "[" and the first "]" (or the line's end), trimmed.
        const char *data = m_bytes.constData();
        qint32 s = l.start, n = l.length;
        trim(data, s, n);
        const char *close = static_cast<const char *>(std::memchr(data + s + 1, ']', n - 1));
        qint32 nameStart = s + 1, nameLength = close ? static_cast<qint32>(close - (data + s + 1)) : n - 1;
        trim(data, nameStart, nameLength);
        return QByteArrayView(data + nameStart, nameLength);
    }
    Entry e;
    return entry(line, e) ? e.key : QByteArrayView();
}

QByteArrayView ProfileDocument::lineBytes(int line) const
{
    const Line &l = m_lines[line];
    return QByteArrayView(m_bytes.constData() + l.start, l.length);
}

QString ProfileDocument::value(int line) const
{
    Entry e;
    if (!entry(line, e))
        return QString();
    QByteArrayView raw = e.rawValue;
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front())
        raw = raw.sliced(1, raw.size() - 2);
    return decodeGbk(raw);
}

void ProfileEdit::replaceLine(int line, QByteArray content)
{
    m_edits[line].replacement = std::move(content);
}

void ProfileEdit::removeLine(int line)
{
    m_edits[line].remove = true;
}

void ProfileEdit::insertBefore(int line, QByteArray content)
{
    m_edits[line].insertBefore.append(std::move(content));
}

QByteArray ProfileEdit::apply() const
{
    const QByteArray &src = m_doc.bytes();
    const auto &lines = m_doc.lines();
    QByteArray out;
    out.reserve(src.size() + 256);
    auto endLineIfOpen = [&out] {
        if (!out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r'))
            out += "\r\n";
    };
    qsizetype copied = 0; // bytes of src already handled
    for (const auto &[index, edit] : m_edits) {
        const qsizetype at = index < static_cast<int>(lines.size()) ? lines[index].start : src.size();
        out.append(src.constData() + copied, at - copied);
        copied = at;
        for (const QByteArray &inserted : edit.insertBefore) {
            endLineIfOpen();
            out += inserted;
            out += "\r\n";
        }
        if (index >= static_cast<int>(lines.size()))
            continue;
        const auto &line = lines[index];
        const qsizetype next = line.start + line.length + line.terminator;
        if (edit.remove) {
            copied = next;
        } else if (edit.replacement) {
            endLineIfOpen();
            out += *edit.replacement;
            out.append(src.constData() + line.start + line.length, line.terminator);
            copied = next;
        }
    }
    out.append(src.constData() + copied, src.size() - copied);
    return out;
}

QByteArray entryLine(const QByteArray &key, const QString &value)
{
    // A line break would end the entry and start a line of its own (a
    // section header, another key): every CR LF, CR and LF becomes the
    // line-break token. GBK trail bytes are never CR or LF, so the encoded
    // bytes can be searched directly.
    QByteArray encoded = encodeGbk(value);
    encoded.replace("\r\n", "[fh]").replace('\r', "[fh]").replace('\n', "[fh]");
    return key + "=\"" + encoded + '"';
}

} // namespace store
