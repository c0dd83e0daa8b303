#include "store/profiledocument.h"

#include "store/gbk.h"

#include <algorithm>
#include <cstring>

namespace store {
namespace {

// Blanks as the profile service trims them: tab, line feed, vertical tab,
// form feed, carriage return, Ctrl-Z (an old end-of-file mark) and space.
bool isBlank(char c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == ' ';
}

// A GBK lead byte: it and the byte after it form one character, whatever
// that byte is, as code page 936 reads them.
bool isLeadByte(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x81 && u <= 0xFE;
}

bool isAscii(QByteArrayView b)
{
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// End of the character starting at i, within a line ending at end.
qint32 charEnd(const char *data, qint32 i, qint32 end)
{
    return isLeadByte(data[i]) && i + 1 < end ? i + 2 : i + 1;
}

// True when pos starts a character, counting characters from `from` (a
// position known to start one). A byte that is no lead byte ends the
// character it belongs to, so the bytes after the last such byte before
// pos pair up from there: pos starts a character when an even number of
// lead bytes stand right before it.
bool isCharStart(const char *data, qint32 from, qint32 pos)
{
    qint32 i = pos;
    // Eight bytes at a time while they are all lead bytes (most of Chinese
    // text is): every high bit set, and no byte 0x80 or 0xFF.
    constexpr quint64 kOnes = 0x0101010101010101ull, kHighBits = 0x8080808080808080ull;
    const auto hasZeroByte = [](quint64 v) { return ((v - kOnes) & ~v & kHighBits) != 0; };
    while (i - from >= 8) {
        quint64 word;
        std::memcpy(&word, data + i - 8, sizeof word);
        if ((word & kHighBits) != kHighBits || hasZeroByte(word ^ kHighBits) || hasZeroByte(~word))
            break;
        i -= 8;
    }
    while (i > from && isLeadByte(data[i - 1]))
        --i;
    return (pos - i) % 2 == 0;
}

// Position of the first character c (a single-byte one) in [from, end), or -1.
qint32 findChar(const char *data, qint32 from, qint32 end, char c)
{
    for (qint32 i = from; i < end; i = charEnd(data, i, end))
        if (data[i] == c)
            return i;
    return -1;
}

// Position of the last character c (a single-byte one) in [from, end), or -1.
qint32 findLastChar(const char *data, qint32 from, qint32 end, char c)
{
    qint32 last = -1;
    for (qint32 i = from; i < end; i = charEnd(data, i, end))
        if (data[i] == c)
            last = i;
    return last;
}

// Narrows [start, start + length), which begins at a character, to exclude
// blank characters at both ends.
void trim(const char *data, qint32 &start, qint32 &length)
{
    while (length > 0 && isBlank(data[start])) {
        ++start;
        --length;
    }
    qint32 end = start + length;
    while (end > start && isBlank(data[end - 1]))
        --end;
    // A blank right after a lead byte is that byte's partner, not a blank.
    if (end < start + length && !isCharStart(data, start, end))
        ++end;
    length = end - start;
}

// Trims a caller's name as the profile service does.
QString trimmedName(const QString &name)
{
    qsizetype start = 0, end = name.size();
    auto blank = [&](qsizetype i) { return name[i].unicode() < 0x80 && isBlank(char(name[i].unicode())); };
    while (start < end && blank(start))
        ++start;
    while (end > start && blank(end - 1))
        --end;
    return name.mid(start, end - start);
}

// True when the line [start, end) is a section header: after blanks, a
// "[" with a "]" somewhere after it. A line with "[" and no "]" is an
// ordinary line of the section before.
bool isHeaderLine(const char *data, qint32 start, qint32 end)
{
    qint32 first = start;
    while (first < end && isBlank(data[first]))
        ++first;
    return first < end && data[first] == '[' && findLastChar(data, first + 1, end, ']') >= 0;
}

// The name of the header line at start: the text between "[" and the last
// "]", trimmed.
QByteArrayView headerName(const char *data, qint32 start, qint32 length)
{
    qint32 s = start, n = length;
    trim(data, s, n);
    const qint32 close = findLastChar(data, s + 1, s + n, ']');
    qint32 nameStart = s + 1, nameLength = close - nameStart;
    trim(data, nameStart, nameLength);
    return QByteArrayView(data + nameStart, nameLength);
}

} // namespace

std::optional<QByteArrayView> sectionHeaderName(QByteArrayView line)
{
    const qint32 length = static_cast<qint32>(qMin<qsizetype>(line.size(), ProfileDocument::kMaxSize));
    if (!isHeaderLine(line.data(), 0, length))
        return std::nullopt;
    return headerName(line.data(), 0, length);
}

QString foldName(QStringView name)
{
    QString folded = name.toString();
    for (QChar &c : folded)
        c = c.toUpper();
    return folded;
}

QString foldName(QByteArrayView stored)
{
    if (!isAscii(stored)) // GBK text: decode, then fold each code unit
        return foldName(QStringView(decodeGbk(stored)));
    QString folded = QString::fromLatin1(stored);
    for (QChar &c : folded)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return folded;
}

ProfileName::ProfileName(const QString &name) : m_bytes(encodeGbk(trimmedName(name)))
{
    m_ascii = isAscii(m_bytes);
    m_folded = foldName(QByteArrayView(m_bytes));
}

bool ProfileName::matches(QByteArrayView stored) const
{
    if (m_ascii && isAscii(stored)) {
        if (stored.size() != m_bytes.size())
            return false;
        for (qsizetype i = 0; i < stored.size(); ++i) {
            char x = stored[i], y = m_bytes[i];
            if (x >= 'a' && x <= 'z')
                x -= 32;
            if (y >= 'a' && y <= 'z')
                y -= 32;
            if (x != y)
                return false;
        }
        return true;
    }
    return foldName(stored) == m_folded;
}

ProfileDocument::ProfileDocument(QByteArray bytes) : m_bytes(std::move(bytes))
{
    index();
}

ProfileDocument::ProfileDocument(const StoreForm &form)
    : m_bytes(form.bytes), m_encoding(form.encoding), m_writable(form.lossless)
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
        const qint32 start = pos;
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
        if (end == size)
            pos = end;
        else if (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n')
            pos = end + 2;
        else
            pos = end + 1;

        const bool header = isHeaderLine(data, start, end);
        if (header) {
            const int index = static_cast<int>(m_lines.size());
            if (!m_sections.empty())
                m_sections.back().end = index;
            m_sections.push_back(Section{index, 0});
        }
        m_lines.emplace_back(start, end - start, header);
    }
    if (!m_sections.empty())
        m_sections.back().end = static_cast<int>(m_lines.size());
}

bool ProfileDocument::entry(int line, Entry &out) const
{
    const Line &l = m_lines[line];
    if (l.header())
        return false;
    const char *data = m_bytes.constData();
    qint32 s = l.start(), n = l.length();
    trim(data, s, n);
    // Every other line with "=" is an entry, ";" lines included, as the
    // profile service reads them.
    const qint32 eq = n > 0 ? findChar(data, s, s + n, '=') : -1;
    if (eq < 0)
        return false;
    qint32 keyStart = s, keyLength = eq - s;
    trim(data, keyStart, keyLength);
    qint32 valueStart = eq + 1, valueLength = s + n - valueStart;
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
    {
        QMutexLocker lock(&m_indexMutex);
        if (m_keyIndex.empty()) {
            m_keyIndex.resize(m_sections.size());
            m_lookups.assign(m_sections.size(), 0);
        }
        std::unique_ptr<KeyIndex> &index = m_keyIndex[section];
        if (!index && ++m_lookups[section] >= 2) {
            index = std::make_unique<KeyIndex>();
            Entry e;
            for (int i = sec.header + 1; i < sec.end; ++i) {
                if (!entry(i, e))
                    continue;
                QString folded = foldName(e.key);
                if (!index->contains(folded)) // the first line of a key wins
                    index->insert(std::move(folded), i);
            }
        }
        if (index)
            return index->value(key.folded(), -1);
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
    if (l.header())
        return headerName(m_bytes.constData(), l.start(), l.length());
    Entry e;
    return entry(line, e) ? e.key : QByteArrayView();
}

QByteArrayView ProfileDocument::lineBytes(int line) const
{
    const Line &l = m_lines[line];
    return QByteArrayView(m_bytes.constData() + l.start(), l.length());
}

qint32 ProfileDocument::lineEnd(int line) const
{
    if (size_t(line) + 1 < m_lines.size())
        return m_lines[size_t(line) + 1].start();
    return static_cast<qint32>(qMin<qsizetype>(m_bytes.size(), kMaxSize));
}

QByteArrayView ProfileDocument::storedValue(int line) const
{
    Entry e;
    if (!entry(line, e))
        return QByteArrayView();
    QByteArrayView raw = e.rawValue;
    // The last byte closes the quote only when it is a character of its own.
    const char *data = m_bytes.constData();
    const qint32 start = static_cast<qint32>(raw.data() - data);
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front() &&
        isCharStart(data, start, start + static_cast<qint32>(raw.size()) - 1))
        raw = raw.sliced(1, raw.size() - 2);
    return raw;
}

QString ProfileDocument::value(int line) const
{
    return decodeGbk(storedValue(line));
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

std::vector<QByteArrayView> ProfileEdit::pieces() const
{
    static const char kLineEnd[] = "\r\n";
    const QByteArray &src = m_doc.bytes();
    const auto &lines = m_doc.lines();
    std::vector<QByteArrayView> out;
    out.reserve(m_edits.size() * 4 + 2);
    // The last byte put out so far; none before the first (a NUL byte is
    // content like any other, so it can't stand for "none").
    std::optional<char> last;
    auto put = [&out, &last](QByteArrayView piece) {
        if (piece.isEmpty())
            return;
        out.push_back(piece);
        last = piece.back();
    };
    auto endLineIfOpen = [&] {
        if (last && *last != '\n' && *last != '\r')
            put(QByteArrayView(kLineEnd, 2));
    };
    // Copies source bytes. Where a removed line stood between a line ended
    // by a lone CR and a line that starts with LF, that CR and LF would
    // become one line end and the empty line would vanish: the CR's line
    // then ends with CR LF, and every line keeps its content.
    auto putSource = [&](qsizetype from, qsizetype to) {
        if (to > from && src[from] == '\n' && last == '\r')
            put(QByteArrayView(kLineEnd + 1, 1));
        put(QByteArrayView(src.constData() + from, to - from));
    };
    qsizetype copied = 0; // bytes of src already handled
    for (const auto &[index, edit] : m_edits) {
        const qsizetype at = index < static_cast<int>(lines.size()) ? lines[index].start() : src.size();
        putSource(copied, at);
        copied = at;
        for (const QByteArray &inserted : edit.insertBefore) {
            endLineIfOpen();
            put(inserted);
            put(QByteArrayView(kLineEnd, 2));
        }
        if (index >= static_cast<int>(lines.size()))
            continue;
        const qsizetype contentEnd = lines[index].start() + lines[index].length();
        const qsizetype next = m_doc.lineEnd(index);
        if (edit.remove) {
            copied = next;
        } else if (edit.replacement) {
            endLineIfOpen();
            put(*edit.replacement);
            put(QByteArrayView(src.constData() + contentEnd, next - contentEnd));
            copied = next;
        }
    }
    putSource(copied, src.size());
    return out;
}

QByteArray ProfileEdit::apply() const
{
    const std::vector<QByteArrayView> parts = pieces();
    qsizetype size = 0;
    for (QByteArrayView part : parts)
        size += part.size();
    QByteArray out(size, Qt::Uninitialized);
    char *at = out.data();
    for (QByteArrayView part : parts) {
        std::memcpy(at, part.data(), size_t(part.size()));
        at += part.size();
    }
    return out;
}

QByteArray entryLine(const QByteArray &key, const QString &value)
{
    QByteArray line;
    line.reserve(key.size() + value.size() * 2 + 3);
    appendEntryLine(line, key, value);
    return line;
}

void appendStoredEntryLine(QByteArray &out, QByteArrayView key, QByteArrayView storedValue)
{
    const qsizetype at = out.size();
    out.resize(at + key.size() + storedValue.size() + 3);
    char *dst = out.data() + at;
    std::memcpy(dst, key.data(), size_t(key.size()));
    dst += key.size();
    std::memcpy(dst, "=\"", 2);
    std::memcpy(dst + 2, storedValue.data(), size_t(storedValue.size()));
    dst[2 + storedValue.size()] = '"';
}

void appendEntryLine(QByteArray &out, QByteArrayView key, QStringView value)
{
    // Put through a pointer: QByteArray::append costs more than the bytes.
    const qsizetype keyAt = out.size();
    out.resize(keyAt + key.size() + 2);
    std::memcpy(out.data() + keyAt, key.data(), size_t(key.size()));
    std::memcpy(out.data() + keyAt + key.size(), "=\"", 2);
    const qsizetype start = out.size();
    appendGbk(out, value);
    // A line break would end the entry and start a line of its own (a
    // section header, another key): every CR LF, CR and LF becomes the
    // line-break token. GBK trail bytes are never CR or LF, so the encoded
    // bytes can be searched directly.
    const auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
    const char *encoded = out.constData() + start;
    const size_t encodedSize = size_t(out.size() - start);
    if (std::memchr(encoded, '\n', encodedSize) || std::memchr(encoded, '\r', encodedSize)) {
        const QByteArray text = out.sliced(start);
        out.truncate(start);
        qsizetype from = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!isBreak(text[i]))
                continue;
            out.append(text.constData() + from, i - from);
            out.append("[fh]", 4);
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            from = i + 1;
        }
        out.append(text.constData() + from, text.size() - from);
    }
    const qsizetype end = out.size();
    out.resize(end + 1);
    out.data()[end] = '"';
}

} // namespace store
