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
void trim(const char *data, qsizetype &start, qsizetype &length)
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
    const qsizetype size = m_bytes.size();
    m_lines.reserve(size / 32 + 1);
    qsizetype pos = 0;
    while (pos < size) {
        Line line;
        line.start = pos;
        const void *crPtr = std::memchr(data + pos, '\r', size - pos);
        const void *lfPtr = std::memchr(data + pos, '\n', size - pos);
        qsizetype cr = crPtr ? static_cast<const char *>(crPtr) - data : size;
        qsizetype lf = lfPtr ? static_cast<const char *>(lfPtr) - data : size;
        qsizetype end = qMin(cr, lf);
        line.length = end - pos;
        if (end == size)
            line.terminator = 0;
        else if (cr == end && cr + 1 < size && data[cr + 1] == '\n')
            line.terminator = 2;
        else
            line.terminator = 1;
        pos = end + line.terminator;

        qsizetype s = line.start, n = line.length;
        trim(data, s, n);
        if (n > 0 && data[s] == '[') {
            const char *close = static_cast<const char *>(std::memchr(data + s + 1, ']', n - 1));
            line.kind = Line::Header;
            line.nameStart = s + 1;
            line.nameLength = close ? close - (data + s + 1) : n - 1;
            trim(data, line.nameStart, line.nameLength);
        } else if (n > 0 && data[s] != ';') {
            const char *eq = static_cast<const char *>(std::memchr(data + s, '=', n));
            if (eq) {
                line.kind = Line::Entry;
                line.nameStart = s;
                line.nameLength = eq - (data + s);
                trim(data, line.nameStart, line.nameLength);
                line.valueStart = eq - data + 1;
                line.valueLength = s + n - line.valueStart;
                trim(data, line.valueStart, line.valueLength);
            }
        }
        m_lines.push_back(line);
    }

    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
        const Line &line = m_lines[i];
        if (line.kind == Line::Header) {
            if (!m_sections.empty())
                m_sections.back().end = i;
            m_sections.push_back(Section{i, static_cast<int>(m_lines.size()), -1});
        } else if (line.kind == Line::Entry && !m_sections.empty()) {
            m_sections.back().lastEntry = i;
        }
    }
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
    for (int i = sec.header + 1; i < sec.end; ++i)
        if (m_lines[i].kind == Line::Entry && key.matches(name(i)))
            return i;
    return -1;
}

QByteArrayView ProfileDocument::name(int line) const
{
    const Line &l = m_lines[line];
    return QByteArrayView(m_bytes.constData() + l.nameStart, l.nameLength);
}

QByteArrayView ProfileDocument::lineBytes(int line) const
{
    const Line &l = m_lines[line];
    return QByteArrayView(m_bytes.constData() + l.start, l.length);
}

QString ProfileDocument::value(int line) const
{
    const Line &l = m_lines[line];
    QByteArrayView raw(m_bytes.constData() + l.valueStart, l.valueLength);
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
    return key + "=\"" + encodeGbk(value) + '"';
}

} // namespace store
