// The categories of an exported JSON library (exporter.h) as plain lists,
// read the quick way or through QJsonDocument. The quick reader takes only
// valid JSON of the plain shape an export has; anything else it leaves to
// QJsonDocument, which has the last word on what is valid and reads every
// other shape as the importer always did.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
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

// The same read straight from the bytes, for a valid document whose root is
// an object with a "categories" array of objects with a string "name" and
// a "snippets" array of objects with string "kind" and "content" (other
// keys of any value are passed over). Nothing for any other input. A
// content without escapes refers to the bytes of json (no copy): it is
// valid while they are.
//
// With ContentCheck::ByCaller the contents are not checked for valid UTF-8:
// a caller that converts them checks them on the way, and takes a content
// that is no UTF-8 as a document this reader does not take.
enum class ContentCheck { Here, ByCaller };
std::optional<QList<JsonCategory>> quickJsonCategories(QByteArrayView json, ContentCheck check = ContentCheck::Here);

} // namespace exchange
