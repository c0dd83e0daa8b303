// The categories of an exported JSON library (exporter.h) as plain lists,
// read the quick way or through QJsonDocument. The quick reader takes only
// valid JSON of the plain shape an export has; anything else it leaves to
// QJsonDocument, which has the last word on what is valid and reads every
// other shape as the importer always did.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QJsonDocument>
#include <QList>
#include <QString>

#include <optional>

namespace exchange {

struct JsonSnippet {
    QString kind;       // "" when missing or not a string
    QByteArray content; // its text as UTF-8; "" when missing or not a string
};

} // namespace exchange

// Moved in memory as bytes when a list of them grows.
Q_DECLARE_TYPEINFO(exchange::JsonSnippet, Q_RELOCATABLE_TYPE);

namespace exchange {

struct JsonCategory {
    QString name; // "" when missing or not a string
    QList<JsonSnippet> snippets;
};

// The categories of a document parsed by QJsonDocument: the root object's
// "categories" array, or nothing when there is none. Values of another type
// than expected read as empty (an entry that is no object has no name, no
// kind and no content).
std::optional<QList<JsonCategory>> jsonCategories(const QJsonDocument &doc);

// The UTF-8 text of a JSON string's bytes between its quotes, its escapes
// replaced; false for a bad escape or half of a surrogate pair.
bool unescapeJsonString(QByteArrayView raw, QByteArray &text);

// What the quick reader hands on, in the order of the file: each category
// once its name is known, then the snippets of that category.
class JsonLibrarySink
{
public:
    virtual ~JsonLibrarySink() = default;
    // A category of the file; false stops the reading.
    virtual bool category(const QString &name) = 0;
    // A snippet of the category handed on last: its kind ("" when missing)
    // and its content as UTF-8 with the escapes replaced ("" when missing),
    // valid only during the call. False stops the reading.
    virtual bool snippet(const QString &kind, QByteArrayView content) = 0;
};

// With ContentCheck::ByCaller the contents are not checked for valid UTF-8:
// a caller that converts them checks them on the way, and takes a content
// that is no UTF-8 as a document this reader does not take.
enum class ContentCheck { Here, ByCaller };

// How the quick reading ended.
enum class QuickRead {
    Read,       // the whole document was read and handed on
    NotTaken,   // another shape, invalid JSON, or the sink stopped it
    ReadFailed, // the device reported an error
};

// Reads a valid document whose root is an object with a "categories" array
// of objects with a string "name" and a "snippets" array of objects with
// string "kind" and "content" (other keys of any value are passed over)
// from the device, in pieces of a buffer that is used again and again, and
// hands each category and snippet to the sink as it is read. Anything else
// is not taken; what was handed on before then is to be dropped. The device
// is read pieceBytes at a time.
constexpr qsizetype kJsonPieceBytes = 1 << 20;
QuickRead readQuickJson(QIODevice &device, JsonLibrarySink &sink, ContentCheck check = ContentCheck::Here,
                        qsizetype pieceBytes = kJsonPieceBytes);

// The same read from bytes in memory: the contents handed on without
// escapes are views into json.
QuickRead readQuickJson(QByteArrayView json, JsonLibrarySink &sink, ContentCheck check = ContentCheck::Here);

// The same read from bytes in memory, gathered as lists; nothing for a
// document the quick reader does not take.
std::optional<QList<JsonCategory>> quickJsonCategories(QByteArrayView json, ContentCheck check = ContentCheck::Here);

} // namespace exchange
