#include "exchange/jsonlibrary.h"

#include "exchange/utf8text.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstring>

namespace exchange {
namespace {

// Adds the four hex digits of a "\u" escape at `at` of raw to code.
bool hexUnit(QByteArrayView raw, qsizetype at, char32_t &code)
{
    if (at + 4 > raw.size())
        return false;
    for (qsizetype k = at; k < at + 4; ++k) {
        const char c = raw[k];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return false;
        code = code * 16 + char32_t(digit);
    }
    return true;
}

// Reads the plain shape of an exported library straight from the bytes,
// handing each category and snippet on as it goes. Any step that meets
// something else (another shape, a key written with escapes or given
// twice, a number with an exponent, nesting deeper than an export has, a
// fault) gives up, and the caller turns to QJsonDocument.
//
// The bytes are those in memory, or those of a device read a piece at a
// time into one buffer: what is read is moved to the buffer's front when
// more is read behind it, keeping only the bytes of the token being read
// and of the snippet being read (its content may come before its other
// keys). A token longer than the buffer makes it grow.
class QuickReader
{
public:
    QuickReader(QByteArrayView json, JsonLibrarySink &sink, ContentCheck check)
        : m_at(json.data()), m_end(json.data() + json.size()), m_sink(sink),
          m_checkContents(check == ContentCheck::Here)
    {
    }
    QuickReader(QIODevice &device, JsonLibrarySink &sink, ContentCheck check, qsizetype pieceBytes)
        : m_device(&device), m_sink(sink), m_checkContents(check == ContentCheck::Here), m_pieceBytes(pieceBytes)
    {
        m_buffer.resize(pieceBytes);
        m_at = m_end = m_buffer.constData();
    }

    QuickRead read()
    {
        bool listed = false;
        const bool read = object([&](QByteArrayView key) {
            if (key != "categories")
                return skipValue(0);
            if (listed)
                return false;
            listed = true;
            return array([&] { return category(); });
        });
        skipSpace();
        if (m_readFailed)
            return QuickRead::ReadFailed;
        return read && listed && m_at == m_end ? QuickRead::Read : QuickRead::NotTaken;
    }

private:
    // Deeper than this is no export.
    static constexpr int kMaxDepth = 32;

    // Reads more bytes behind those not yet read, keeping those from `*token`
    // on too (moved with them); false at the end of the input or when the
    // device failed.
    bool more(const char **token = nullptr)
    {
        if (!m_device || m_readFailed)
            return false;
        const char *keep = m_at;
        if (token && *token < keep)
            keep = *token;
        if (m_pin && m_pin < keep)
            keep = m_pin;
        const qsizetype kept = m_end - keep;
        const qsizetype at = m_at - keep;
        const qsizetype tokenAt = token ? *token - keep : 0;
        const qsizetype pinAt = m_pin ? m_pin - keep : 0;
        std::memmove(m_buffer.data(), keep, size_t(kept));
        if (m_buffer.size() - kept < qMax<qsizetype>(1, m_pieceBytes / 2))
            m_buffer.resize(kept + m_pieceBytes);
        const qint64 got = m_device->read(m_buffer.data() + kept, m_buffer.size() - kept);
        if (got < 0)
            m_readFailed = true;
        const char *data = m_buffer.constData();
        m_at = data + at;
        m_end = data + kept + qMax<qint64>(got, 0);
        if (token)
            *token = data + tokenAt;
        if (m_pin)
            m_pin = data + pinAt;
        return got > 0;
    }
    // At least n bytes from m_at on unless the input ends before.
    void ensure(qsizetype n)
    {
        while (m_end - m_at < n && more()) {
        }
    }

    void skipSpace()
    {
        for (;;) {
            while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
                ++m_at;
            if (m_at < m_end || !more())
                return;
        }
    }
    bool consume(char c)
    {
        skipSpace();
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }

    // An object; member(key) reads the value of each member. Keys with
    // escapes give up.
    template <typename Member> bool object(const Member &member)
    {
        if (!consume('{'))
            return false;
        if (consume('}'))
            return true;
        do {
            QByteArrayView key;
            if (!rawString(key) || key.contains('\\'))
                return false;
            // A key of the few this reader knows, or another it passes
            // over: kept as its own bytes, as the buffer moves on.
            m_key.resize(key.size());
            std::memcpy(m_key.data(), key.data(), size_t(key.size()));
            if (!consume(':') || !member(QByteArrayView(m_key)))
                return false;
        } while (consume(','));
        return consume('}');
    }
    // An array; element() reads each element.
    template <typename Element> bool array(const Element &element)
    {
        if (!consume('['))
            return false;
        if (consume(']'))
            return true;
        do {
            if (!element())
                return false;
        } while (consume(','));
        return consume(']');
    }

    // The bytes between the quotes of a string, escapes as they are; valid
    // until more is read.
    bool rawString(QByteArrayView &raw)
    {
        if (!consume('"'))
            return false;
        const char *start = m_at;
        m_escaped = false;
        constexpr quint64 kOnes = 0x0101010101010101ull, kHighBits = 0x8080808080808080ull;
        // Whether any byte of a word is zero, or below 0x20.
        const auto hasZero = [](quint64 word) { return ((word - kOnes) & ~word & kHighBits) != 0; };
        const auto hasControl = [](quint64 word) { return ((word - 0x20 * kOnes) & ~word & kHighBits) != 0; };
        for (;;) {
            // Eight bytes at a time while none ends a run: a quote, a
            // backslash or a control character.
            for (quint64 word; m_end - m_at >= 8; m_at += 8) {
                std::memcpy(&word, m_at, sizeof word);
                if (hasZero(word ^ ('"' * kOnes)) || hasZero(word ^ ('\\' * kOnes)) || hasControl(word))
                    break;
            }
            if (m_at == m_end) {
                if (!more(&start))
                    return false;
                continue;
            }
            const unsigned char c = static_cast<unsigned char>(*m_at);
            if (c == '"')
                break;
            if (c < 0x20)
                return false;
            if (c == '\\') {
                // The escape's second byte is read with it.
                if (m_end - m_at < 2 && !more(&start) && m_end - m_at < 2)
                    return false;
                m_escaped = true;
                m_at += 2;
            } else {
                ++m_at;
            }
        }
        raw = QByteArrayView(start, m_at - start);
        ++m_at;
        return true;
    }

    // A string value as text; with out null, only checked.
    bool string(QString *out)
    {
        QByteArrayView raw;
        return rawString(raw) && text(raw, out);
    }
    // The text of a string's raw bytes (escapes as they are) in out, or
    // with out null only checked.
    bool text(QByteArrayView raw, QString *out)
    {
        if (m_escaped) {
            if (!unescapeJsonString(raw, m_unescaped))
                return false;
            raw = m_unescaped;
        }
        return out ? m_utf8.decode(raw, *out) : m_utf8.isValid(raw);
    }

    // The kind of a snippet: the same few words again and again, so the
    // text of the one before is shared when the bytes match.
    bool kindString(QString &out)
    {
        QByteArrayView raw;
        if (!rawString(raw))
            return false;
        if (raw == m_lastKindBytes && !m_escaped) {
            out = m_lastKind;
            return true;
        }
        if (!text(raw, &out))
            return false;
        m_lastKindBytes = m_escaped ? QByteArray() : raw.toByteArray();
        m_lastKind = out;
        return true;
    }

    // A number without exponent and of at most 15 digits.
    bool number()
    {
        skipSpace();
        // A number longer than this has more digits than taken.
        ensure(32);
        const char *start = m_at;
        if (m_at < m_end && *m_at == '-')
            ++m_at;
        const auto digits = [this] {
            const char *from = m_at;
            while (m_at < m_end && *m_at >= '0' && *m_at <= '9')
                ++m_at;
            return m_at - from;
        };
        const char *integral = m_at;
        const qsizetype whole = digits();
        if (whole == 0 || (whole > 1 && *integral == '0'))
            return false;
        qsizetype fraction = 0;
        if (m_at < m_end && *m_at == '.') {
            ++m_at;
            fraction = digits();
            if (fraction == 0)
                return false;
        }
        return whole + fraction <= 15 && (m_at == m_end || (*m_at != 'e' && *m_at != 'E')) && m_at > start;
    }

    bool literal(QByteArrayView word)
    {
        skipSpace();
        ensure(word.size());
        if (!QByteArrayView(m_at, m_end - m_at).startsWith(word))
            return false;
        m_at += word.size();
        return true;
    }

    // Any value, checked and passed over.
    bool skipValue(int depth)
    {
        if (depth > kMaxDepth)
            return false;
        skipSpace();
        if (m_at == m_end)
            return false;
        switch (*m_at) {
        case '{':
            return object([&](QByteArrayView) { return skipValue(depth + 1); });
        case '[':
            return array([&] { return skipValue(depth + 1); });
        case '"':
            return string(nullptr);
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    // A category: its name is handed on once known, at its snippets at the
    // latest; snippets that come before it are kept until it is known.
    bool category()
    {
        bool named = false, listed = false, handedOn = false;
        QString name;
        QList<JsonSnippet> early; // snippets read before the name
        const auto handOn = [&] {
            handedOn = true;
            if (!m_sink.category(name))
                return false;
            for (const JsonSnippet &snippet : std::as_const(early))
                if (!m_sink.snippet(snippet.kind, snippet.content))
                    return false;
            return true;
        };
        const bool read = object([&](QByteArrayView key) {
            if (key == "name") {
                if (named)
                    return false;
                named = true;
                return string(&name);
            }
            if (key == "snippets") {
                if (listed)
                    return false;
                listed = true;
                if (named && !handOn())
                    return false;
                return array([&] { return snippet(handedOn ? nullptr : &early.emplace_back()); });
            }
            return skipValue(1);
        });
        return read && (handedOn || handOn());
    }

    // A snippet, handed on when the sink has its category already, else
    // kept in `keep`. Its content is read as UTF-8: the bytes themselves
    // when it has no escapes, kept in the buffer until the snippet ends.
    bool snippet(JsonSnippet *keep)
    {
        bool kinded = false, filled = false;
        QString kind;
        qsizetype contentAt = 0, contentSize = 0; // from the snippet's start; -1: m_content
        m_pin = m_at;
        const bool read = object([&](QByteArrayView key) {
            if (key == "kind") {
                if (kinded)
                    return false;
                kinded = true;
                return kindString(kind);
            }
            if (key == "content") {
                if (filled)
                    return false;
                filled = true;
                QByteArrayView raw;
                if (!rawString(raw))
                    return false;
                if (m_escaped) {
                    if (!unescapeJsonString(raw, m_content))
                        return false;
                    contentAt = -1;
                    raw = m_content;
                } else {
                    contentAt = raw.data() - m_pin;
                }
                contentSize = raw.size();
                return !m_checkContents || m_utf8.isValid(raw);
            }
            return skipValue(1);
        });
        const QByteArrayView content =
            contentAt < 0 ? QByteArrayView(m_content) : QByteArrayView(m_pin + contentAt, contentSize);
        m_pin = nullptr;
        if (!read)
            return false;
        if (keep) {
            *keep = {kind, content.toByteArray()};
            return true;
        }
        return m_sink.snippet(kind, content);
    }

    QIODevice *m_device = nullptr; // where more bytes come from, if anywhere
    QByteArray m_buffer;           // the bytes read from it
    const char *m_at;
    const char *m_end;
    const char *m_pin = nullptr; // the start of the snippet being read
    JsonLibrarySink &m_sink;
    const bool m_checkContents; // whether contents are checked as UTF-8 here
    const qsizetype m_pieceBytes = 0;
    bool m_readFailed = false;
    bool m_escaped = false; // whether the string read last has escapes
    Utf8Text m_utf8;
    QByteArray m_key;           // the key read last
    QByteArray m_unescaped;     // a string's text with its escapes replaced
    QByteArray m_content;       // the same for the content of a snippet
    QByteArray m_lastKindBytes; // the kind read last, as bytes and as text
    QString m_lastKind;
};

// Gathers what the quick reader hands on as lists.
class ListSink : public JsonLibrarySink
{
public:
    bool category(const QString &name) override
    {
        categories.append({name, {}});
        return true;
    }
    bool snippet(const QString &kind, QByteArrayView content) override
    {
        categories.last().snippets.append({kind, content.toByteArray()});
        return true;
    }
    QList<JsonCategory> categories;
};

} // namespace

bool unescapeJsonString(QByteArrayView raw, QByteArray &text)
{
    // No escape stands for more bytes than it has, so the text fits into
    // as many bytes as raw; it is written through a pointer.
    text.resize(raw.size());
    char *out = text.data();
    const char *const end = raw.data() + raw.size();
    const char *from = raw.data();
    for (;;) {
        const char *escape = static_cast<const char *>(std::memchr(from, '\\', size_t(end - from)));
        const char *const runEnd = escape ? escape : end;
        std::memcpy(out, from, size_t(runEnd - from));
        out += runEnd - from;
        if (!escape)
            break;
        qsizetype i = escape - raw.data() + 1;
        if (i == raw.size())
            return false;
        switch (raw[i]) {
        case '"':
        case '\\':
        case '/':
            *out++ = raw[i];
            break;
        case 'b':
            *out++ = '\b';
            break;
        case 'f':
            *out++ = '\f';
            break;
        case 'n':
            *out++ = '\n';
            break;
        case 'r':
            *out++ = '\r';
            break;
        case 't':
            *out++ = '\t';
            break;
        case 'u': {
            char32_t code = 0;
            if (!hexUnit(raw, i + 1, code))
                return false;
            i += 4;
            if (code >= 0xDC00 && code <= 0xDFFF)
                return false;
            if (code >= 0xD800 && code <= 0xDBFF) {
                char32_t low = 0;
                if (i + 2 >= raw.size() || raw[i + 1] != '\\' || raw[i + 2] != 'u' || !hexUnit(raw, i + 3, low) ||
                    low < 0xDC00 || low > 0xDFFF)
                    return false;
                i += 6;
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            // UTF-8 of the code point: at most four bytes for the six (or
            // twelve) of its escape.
            if (code < 0x80) {
                *out++ = char(code);
            } else if (code < 0x800) {
                *out++ = char(0xC0 | code >> 6);
                *out++ = char(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                *out++ = char(0xE0 | code >> 12);
                *out++ = char(0x80 | ((code >> 6) & 0x3F));
                *out++ = char(0x80 | (code & 0x3F));
            } else {
                *out++ = char(0xF0 | code >> 18);
                *out++ = char(0x80 | ((code >> 12) & 0x3F));
                *out++ = char(0x80 | ((code >> 6) & 0x3F));
                *out++ = char(0x80 | (code & 0x3F));
            }
            break;
        }
        default:
            return false;
        }
        from = raw.data() + i + 1;
    }
    text.truncate(out - text.constData());
    return true;
}

std::optional<QList<JsonCategory>> jsonCategories(const QJsonDocument &doc)
{
    const QJsonValue list = doc.object().value(QStringLiteral("categories"));
    if (!list.isArray())
        return std::nullopt;
    QList<JsonCategory> categories;
    for (const QJsonValue &entry : list.toArray()) {
        const QJsonObject category = entry.toObject();
        JsonCategory &out = categories.emplace_back();
        out.name = category.value(QStringLiteral("name")).toString();
        for (const QJsonValue &item : category.value(QStringLiteral("snippets")).toArray()) {
            const QJsonObject snippet = item.toObject();
            out.snippets.append({snippet.value(QStringLiteral("kind")).toString(),
                                 snippet.value(QStringLiteral("content")).toString().toUtf8()});
        }
    }
    return categories;
}

QuickRead readQuickJson(QIODevice &device, JsonLibrarySink &sink, ContentCheck check, qsizetype pieceBytes)
{
    return QuickReader(device, sink, check, qMax<qsizetype>(1, pieceBytes)).read();
}

QuickRead readQuickJson(QByteArrayView json, JsonLibrarySink &sink, ContentCheck check)
{
    return QuickReader(json, sink, check).read();
}

std::optional<QList<JsonCategory>> quickJsonCategories(QByteArrayView json, ContentCheck check)
{
    ListSink sink;
    if (readQuickJson(json, sink, check) != QuickRead::Read)
        return std::nullopt;
    return std::move(sink.categories);
}

} // namespace exchange
