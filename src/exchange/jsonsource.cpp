// Reading a JSON file to import (exporter.h) through simdjson: the whole
// document parsed and checked, in any layout, then its categories taken.
// Values of another type than expected read as empty (an entry that is no
// object has no name, no kind and no content); of a key given twice the
// last counts.
#include "exchange/sourcefile.h"
#include "exchange/sourcerows.h"

#include <QFileInfo>

#include <simdjson.h>

#include <optional>
#include <string_view>

namespace exchange {
namespace {

namespace dom = simdjson::dom;
namespace od = simdjson::ondemand;

// What is wrong, in the words of the import report.
QString faultText(simdjson::error_code error)
{
    switch (error) {
    case simdjson::UTF8_ERROR:
        return QStringLiteral("不是有效的 UTF-8 文本");
    case simdjson::TAPE_ERROR:
    case simdjson::INCOMPLETE_ARRAY_OR_OBJECT:
        return QStringLiteral("逗号、冒号或括号不对");
    case simdjson::NUMBER_ERROR:
    case simdjson::NUMBER_OUT_OF_RANGE:
        return QStringLiteral("数字写法不对或超出范围");
    case simdjson::STRING_ERROR:
        return QStringLiteral("字符串中的转义不对");
    case simdjson::UNESCAPED_CHARS:
        return QStringLiteral("字符串中有未转义的控制字符");
    case simdjson::UNCLOSED_STRING:
        return QStringLiteral("字符串没有闭合");
    case simdjson::T_ATOM_ERROR:
    case simdjson::F_ATOM_ERROR:
    case simdjson::N_ATOM_ERROR:
        return QStringLiteral("true、false 或 null 写错了");
    case simdjson::DEPTH_ERROR:
        return QStringLiteral("嵌套太深");
    case simdjson::EMPTY:
        return QStringLiteral("文件是空的");
    case simdjson::MEMALLOC:
    case simdjson::CAPACITY:
        return QStringLiteral("内存不足");
    default:
        return QString::fromLatin1(simdjson::error_message(error));
    }
}

// Reads every value below `value` one at a time, as far as it is valid.
simdjson::error_code walk(od::value value)
{
    od::json_type type;
    if (const auto error = value.type().get(type))
        return error;
    switch (type) {
    case od::json_type::object:
        for (auto field : value.get_object()) {
            std::string_view key;
            od::value inner;
            if (const auto error = field.unescaped_key().get(key))
                return error;
            if (const auto error = field.value().get(inner))
                return error;
            if (const auto error = walk(inner))
                return error;
        }
        return simdjson::SUCCESS;
    case od::json_type::array:
        for (auto element : value.get_array()) {
            od::value inner;
            if (const auto error = element.get(inner))
                return error;
            if (const auto error = walk(inner))
                return error;
        }
        return simdjson::SUCCESS;
    case od::json_type::string:
        return value.get_string().error();
    case od::json_type::number:
        return value.get_number().error();
    case od::json_type::boolean:
        return value.get_bool().error();
    case od::json_type::null:
        return value.is_null().error();
    }
    return simdjson::SUCCESS;
}

// Where in json the parse failed: simdjson's parser says what is wrong, not
// where; its reader of one value at a time, led over every value, stops
// there. Nothing when it can't tell.
std::optional<qsizetype> faultOffset(QByteArrayView json)
{
    const simdjson::padded_string copy(json.data(), size_t(json.size()));
    od::parser parser;
    od::document doc;
    od::value root;
    if (parser.iterate(copy).get(doc) || doc.get_value().get(root))
        return std::nullopt;
    walk(root); // at the fault, or at what follows the document
    const char *at = nullptr;
    if (doc.current_location().get(at))
        return std::nullopt;
    return at - copy.data();
}

// Where the first string with a control character in it, or the string
// that is not closed, starts; nothing when there is none.
std::optional<qsizetype> stringFault(QByteArrayView json)
{
    std::optional<qsizetype> start; // of the string being read
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (!start) {
            if (c == '"')
                start = i;
        } else if (c == '\\') {
            ++i;
        } else if (c == '"') {
            start.reset();
        } else if (static_cast<unsigned char>(c) < 0x20) {
            return start;
        }
    }
    return start;
}

QString jsonFault(QByteArrayView json, simdjson::error_code error)
{
    std::optional<int> line;
    std::optional<qsizetype> offset;
    if (error == simdjson::UTF8_ERROR)
        line = firstInvalidUtf8Line(json);
    else if (error == simdjson::UNESCAPED_CHARS || error == simdjson::UNCLOSED_STRING)
        offset = stringFault(json);
    else
        offset = faultOffset(json);
    if (offset)
        line = lineAt(json, *offset);
    const QString what = QStringLiteral("JSON 格式错误（%1），整个文件未导入").arg(faultText(error));
    return line ? QStringLiteral("第 %1 行：%2").arg(*line).arg(what) : what;
}

// The value of the last member of that key; nothing when there is none.
std::optional<dom::element> member(dom::element element, std::string_view key)
{
    std::optional<dom::element> out;
    dom::object object;
    if (element.get_object().get(object) == simdjson::SUCCESS)
        for (const dom::key_value_pair field : object)
            if (field.key == key)
                out = field.value;
    return out;
}

// A member's text, empty when it is missing or no string.
std::string_view text(dom::element element, std::string_view key)
{
    std::string_view out;
    if (const std::optional<dom::element> value = member(element, key); !value || value->get_string().get(out))
        return {};
    return out;
}

QByteArrayView bytesOf(std::string_view text)
{
    return QByteArrayView(text.data(), qsizetype(text.size()));
}

// Takes the categories of the document.
void readCategories(dom::element root, const QDir &baseDir, ImportSource &source)
{
    dom::array list;
    const std::optional<dom::element> categories = member(root, "categories");
    if (!categories || categories->get_array().get(list)) {
        source.fatal = QStringLiteral("不是导出的库文件：缺少 categories 列表");
        return;
    }
    Gatherer gatherer;
    int number = 0;
    for (const dom::element category : list) {
        const QString where = QStringLiteral("第 %1 个分类").arg(++number);
        const QString name = QString::fromUtf8(bytesOf(text(category, "name")));
        if (const QString fault = nameFault(name); !fault.isEmpty()) {
            source.problems.add({0, where, fault});
            continue;
        }
        const int gathered = gatherer.category(name, 0, where);
        dom::array snippets;
        const std::optional<dom::element> listed = member(category, "snippets");
        if (!listed || listed->get_array().get(snippets))
            continue;
        int position = 0;
        for (const dom::element item : snippets) {
            SourceSnippet snippet;
            snippet.fileCategory = number;
            snippet.position = ++position;
            const QString fault =
                makeSnippet(bytesOf(text(item, "kind")), bytesOf(text(item, "content")), baseDir, snippet);
            if (!fault.isEmpty())
                source.problems.add({0, snippet.where(name), fault});
            else
                gatherer.add(gathered, std::move(snippet), 0);
        }
    }
    source.categories = gatherer.take();
}

} // namespace

ImportSource readJson(const QString &path)
{
    ImportSource source;
    QFile file;
    QByteArray bytes;
    QString error;
    if (!openSourceFile(file, path, error) || !readWholeFile(file, bytes, error, simdjson::SIMDJSON_PADDING)) {
        source.fatal = error;
        return source;
    }
    // A UTF-8 byte order mark is no part of the document.
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const QByteArrayView json = QByteArrayView(bytes).sliced(start);
    dom::parser parser;
    dom::element root;
    // The bytes have simdjson's padding after them already.
    const bool padded = bytes.capacity() - bytes.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    if (const auto fault = parser.parse(json.data(), size_t(json.size()), !padded).get(root)) {
        source.fatal = jsonFault(json, fault);
        return source;
    }
    // The parsed document holds its strings itself: the file's bytes go.
    bytes = QByteArray();
    readCategories(root, QFileInfo(path).absoluteDir(), source);
    return source;
}

} // namespace exchange
