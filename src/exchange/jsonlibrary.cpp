#include "exchange/jsonlibrary.h"

#include "exchange/utf8text.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstring>

namespace exchange {
namespace {

// Reads the plain shape of an exported library straight from the bytes. Any
// step that meets something else (another shape, a key written with
// escapes or given twice, a number with an exponent, nesting deeper than an
// export has, a fault) gives up, and the caller turns to QJsonDocument.
class QuickReader
{
public:
    QuickReader(QByteArrayView json, ContentCheck check)
        : m_at(json.data()), m_end(json.data() + json.size()), m_checkContents(check == ContentCheck::Here)
    {
    }

    std::optional<QList<JsonCategory>> read()
    {
        std::optional<QList<JsonCategory>> categories;
        const bool read = object([&](QByteArrayView key) {
            if (key != "categories")
                return skipValue(0);
            if (categories)
                return false;
            categories.emplace();
            return array([&] { return category(categories->emplace_back()); });
        });
        skipSpace();
        if (!read || !categories || m_at != m_end)
            return std::nullopt;
        return categories;
    }

private:
    // Deeper than this is no export.
    static constexpr int kMaxDepth = 32;

    void skipSpace()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }
    bool consume(char c)
    {
        skipSpace();
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }
    bool peekIs(char c)
    {
        skipSpace();
        return m_at < m_end && *m_at == c;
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
            if (!rawString(key) || key.contains('\\') || !consume(':') || !member(key))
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

    // The bytes between the quotes of a string, escapes as they are.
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
            if (m_at == m_end)
                return false;
            const unsigned char c = static_cast<unsigned char>(*m_at);
            if (c == '"')
                break;
            if (c < 0x20)
                return false;
            if (c == '\\') {
                m_escaped = true;
                m_at += m_end - m_at >= 2 ? 2 : 1;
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
        if (!rawString(raw))
            return false;
        if (m_escaped) {
            if (!unescape(raw, m_unescaped))
                return false;
            raw = m_unescaped;
        }
        return out ? m_utf8.decode(raw, *out) : m_utf8.isValid(raw);
    }

    // A string value as UTF-8: the bytes in json when it has no escapes.
    bool utf8String(QByteArray &out)
    {
        QByteArrayView raw;
        if (!rawString(raw))
            return false;
        if (m_escaped) {
            if (!unescape(raw, out))
                return false;
        } else {
            out = QByteArray::fromRawData(raw.data(), raw.size());
        }
        return !m_checkContents || m_utf8.isValid(out);
    }

    // The kind of a snippet: the same few words again and again, so the
    // text of the one before is shared when the bytes match.
    bool kindString(QString &out)
    {
        const char *at = m_at;
        QByteArrayView raw;
        if (!rawString(raw))
            return false;
        if (raw == m_lastKindBytes && !m_escaped) {
            out = m_lastKind;
            return true;
        }
        m_at = at;
        if (!string(&out))
            return false;
        m_lastKindBytes = raw.toByteArray();
        m_lastKind = out;
        return true;
    }

    // The UTF-8 text of a string's bytes with its escapes replaced; false
    // for a bad escape or half of a surrogate pair.
    static bool unescape(QByteArrayView raw, QByteArray &text)
    {
        text.resize(0);
        qsizetype from = 0;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\')
                continue;
            text.append(raw.data() + from, i - from);
            if (++i == raw.size())
                return false;
            switch (raw[i]) {
            case '"':
            case '\\':
            case '/':
                text += raw[i];
                break;
            case 'b':
                text += '\b';
                break;
            case 'f':
                text += '\f';
                break;
            case 'n':
                text += '\n';
                break;
            case 'r':
                text += '\r';
                break;
            case 't':
                text += '\t';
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
                text += QString::fromUcs4(&code, 1).toUtf8();
                break;
            }
            default:
                return false;
            }
            from = i + 1;
        }
        text.append(raw.data() + from, raw.size() - from);
        return true;
    }
    static bool hexUnit(QByteArrayView raw, qsizetype at, char32_t &code)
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

    // A number without exponent and of at most 15 digits.
    bool number()
    {
        skipSpace();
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

    bool category(JsonCategory &out)
    {
        bool named = false, listed = false;
        return object([&](QByteArrayView key) {
            if (key == "name") {
                if (named)
                    return false;
                named = true;
                return string(&out.name);
            }
            if (key == "snippets") {
                if (listed)
                    return false;
                listed = true;
                return array([&] { return snippet(out.snippets.emplace_back()); });
            }
            return skipValue(1);
        });
    }

    bool snippet(JsonSnippet &out)
    {
        bool kinded = false, filled = false;
        return object([&](QByteArrayView key) {
            if (key == "kind") {
                if (kinded)
                    return false;
                kinded = true;
                return kindString(out.kind);
            }
            if (key == "content") {
                if (filled)
                    return false;
                filled = true;
                return utf8String(out.content);
            }
            return skipValue(1);
        });
    }

    const char *m_at;
    const char *const m_end;
    const bool m_checkContents; // whether contents are checked as UTF-8 here
    bool m_escaped = false;     // whether the string read last has escapes
    Utf8Text m_utf8;
    QByteArray m_unescaped;
    QByteArray m_lastKindBytes; // the kind read last, as bytes and as text
    QString m_lastKind;
};

} // namespace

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

std::optional<QList<JsonCategory>> quickJsonCategories(QByteArrayView json, ContentCheck check)
{
    return QuickReader(json, check).read();
}

} // namespace exchange
