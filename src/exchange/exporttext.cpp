#include "exchange/exporttext.h"

#include "exchange/csv.h"
#include "store/atomicfile.h"
#include "store/gbk.h"
#include "store/snippets.h"

namespace exchange {
namespace {

// The text is handed to the file in pieces of about this size.
constexpr qsizetype kPieceBytes = 1 << 20;

// Appends UTF-8 text as the inside of a JSON string: quotes and
// backslashes escaped, control characters as \n, \r, \t or \u00XX.
void appendJsonEscaped(QByteArray &out, QByteArrayView text)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out += text.sliced(from, i - from);
        from = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += "0123456789abcdef"[c >> 4];
            out += "0123456789abcdef"[c & 0xF];
        }
    }
    out += text.sliced(from);
}

// Writes the text of a library; the formats differ only in how a category
// and a snippet are framed and how a content is quoted or escaped.
class LibraryWriter
{
public:
    LibraryWriter(FileFormat format, store::AtomicFileWriter &file) : m_json(format == FileFormat::Json), m_file(file)
    {
        m_out.reserve(kPieceBytes + kPieceBytes / 4);
    }

    bool write(const ExportedLibrary &library)
    {
        if (m_json) {
            m_out += "{\n    \"format\": \"";
            appendJsonEscaped(m_out, kJsonFormatName.toUtf8());
            m_out += "\",\n    \"version\": 1,\n    \"categories\": [";
        } else {
            m_out += "\xEF\xBB\xBF";
            m_out += csvRecord(kCsvHeader);
        }
        for (qsizetype c = 0; c < library.categories.size(); ++c) {
            const CategoryLines &category = library.categories[c];
            beginCategory(category.name, c == 0, category.lines.empty());
            for (size_t i = 0; i < category.lines.size(); ++i) {
                const auto picture = library.pictures.constFind(category.lines[i]);
                const bool isPicture = picture != library.pictures.constEnd();
                m_content.truncate(0);
                if (isPicture) {
                    m_content += picture->toUtf8();
                } else {
                    store::appendGbkAsUtf8(m_content, category.values[i]);
                    m_content.replace(store::kLineBreakTokenBytes, "\n");
                }
                snippet(int(i) + 1, isPicture, i == 0);
                if (m_out.size() >= kPieceBytes && !flush())
                    return false;
            }
            if (m_json)
                m_out += category.lines.empty() ? "]\n        }" : "\n            ]\n        }";
        }
        if (m_json)
            m_out += "\n    ]\n}\n";
        return flush();
    }

private:
    void beginCategory(const QString &name, bool first, bool empty)
    {
        if (m_json) {
            m_out += first ? "\n        {\n            \"name\": \"" : ",\n        {\n            \"name\": \"";
            appendJsonEscaped(m_out, name.toUtf8());
            m_out += empty ? "\",\n            \"snippets\": [" : "\",\n            \"snippets\": [\n";
            return;
        }
        // The name and the comma after it start every row of the category.
        m_rowStart.truncate(0);
        appendCsvField(m_rowStart, name);
        m_rowStart += ',';
        if (empty) {
            m_out += m_rowStart;
            m_out += ",,\r\n";
        }
    }
    // A snippet with its content in m_content; number counts from 1.
    void snippet(int number, bool isPicture, bool first)
    {
        if (m_json) {
            if (!first)
                m_out += ",\n";
            m_out += isPicture ? "                {\"kind\": \"picture\", \"content\": \""
                               : "                {\"kind\": \"text\", \"content\": \"";
            appendJsonEscaped(m_out, m_content);
            m_out += "\"}";
            return;
        }
        m_out += m_rowStart;
        m_out += QByteArray::number(number);
        m_out += isPicture ? ",picture," : ",text,";
        appendCsvFieldUtf8(m_out, m_content);
        m_out += "\r\n";
    }
    bool flush()
    {
        const bool written = m_file.write(m_out);
        m_out.truncate(0);
        return written;
    }

    const bool m_json;
    store::AtomicFileWriter &m_file;
    QByteArray m_out;      // the text not yet handed to the file
    QByteArray m_content;  // a snippet's content as UTF-8, line breaks as line feeds
    QByteArray m_rowStart; // CSV: the category's name as a field, and a comma
};

} // namespace

bool writeExportedLibrary(const ExportedLibrary &library, FileFormat format, store::AtomicFileWriter &file)
{
    return LibraryWriter(format, file).write(library);
}

} // namespace exchange
