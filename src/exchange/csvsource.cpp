// Reading a CSV file to import (exporter.h): read whole, its records one
// after another through the one scanner.
#include "exchange/csv.h"
#include "exchange/exporter.h"
#include "exchange/sourcefile.h"
#include "exchange/sourcerows.h"

#include <QFileInfo>

#include <simdjson.h>

namespace exchange {
namespace {

// The number of a row when its text is a positive whole number.
std::optional<qint64> rowNumber(QByteArrayView bytes)
{
    bool ok = false;
    const qint64 number = QString::fromUtf8(bytes).toLongLong(&ok);
    return ok && number >= 1 ? std::optional<qint64>(number) : std::nullopt;
}

// Reads the rows of a CSV file's bytes into source.
void readRows(QByteArrayView bytes, const QDir &baseDir, ImportSource &source)
{
    CsvScanner scanner(bytes);
    CsvScanner::Record record;
    Gatherer gatherer;
    bool header = true;
    QString name;
    QByteArray nameBytes; // of the row before, whose name is `name`
    while (scanner.next(record)) {
        // Every byte must be UTF-8, whatever else is wrong with the row.
        if (!simdjson::validate_utf8(bytes.data() + record.start, size_t(record.end - record.start))) {
            source = ImportSource();
            source.fatal =
                QStringLiteral("第 %1 行：不是有效的 UTF-8 文本，整个文件未导入（请以 UTF-8 编码保存后再导入）")
                    .arg(record.line);
            return;
        }
        const auto problem = [&](const QString &message) { source.problems.add({record.line, {}, message}); };
        if (record.fault != CsvScanner::Fault::None) {
            if (header) {
                source.fatal = QStringLiteral("第 %1 行（表头）：%2").arg(record.line).arg(faultMessage(record.fault));
                return;
            }
            problem(faultMessage(record.fault));
            continue;
        }
        const auto &fields = record.fields;
        if (header) {
            header = false;
            QStringList texts;
            for (QByteArrayView field : fields)
                texts.append(QString::fromUtf8(field));
            if (texts != kCsvHeader) {
                source.fatal = QStringLiteral("第 %1 行：表头应为 %2").arg(record.line).arg(kCsvHeader.join(u','));
                return;
            }
            continue;
        }
        if (fields.size() != kCsvHeader.size()) {
            problem(QStringLiteral("应有 %1 列，实有 %2 列").arg(kCsvHeader.size()).arg(fields.size()));
            continue;
        }
        if (fields[0] != nameBytes) {
            nameBytes = fields[0].toByteArray();
            name = QString::fromUtf8(nameBytes);
        }
        if (const QString fault = nameFault(name); !fault.isEmpty()) {
            problem(fault);
            continue;
        }
        // A row with only a name keeps a category that has no snippets.
        if (fields[1].isEmpty() && fields[2].isEmpty() && fields[3].isEmpty()) {
            gatherer.category(name, record.line, {});
            continue;
        }
        const std::optional<qint64> number = rowNumber(fields[1]);
        if (!number) {
            problem(QStringLiteral("序号「%1」不是正整数").arg(QString::fromUtf8(fields[1])));
            continue;
        }
        SourceSnippet snippet;
        snippet.line = record.line;
        if (const QString fault = makeSnippet(fields[2], fields[3], baseDir, snippet); !fault.isEmpty()) {
            problem(fault);
            continue;
        }
        gatherer.add(gatherer.category(name, record.line, {}), std::move(snippet), *number);
    }
    if (header) {
        source.fatal = QStringLiteral("文件是空的，没有表头");
        return;
    }
    source.categories = gatherer.take();
}

} // namespace

ImportSource readCsv(const QString &path)
{
    ImportSource source;
    QFile file;
    QByteArray bytes;
    QString error;
    if (!openSourceFile(file, path, error) || !readWholeFile(file, bytes, error)) {
        source.fatal = error;
        return source;
    }
    readRows(bytes, QFileInfo(path).absoluteDir(), source);
    return source;
}

} // namespace exchange
