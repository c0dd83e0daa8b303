#include "exporter.h"

#include "csv.h"
#include "datadir.h"
#include "picturecopies.h"
#include "snippetlibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace exchange {
namespace {

// Replaces each picture's path by the path of its copy relative to the
// exported file's folder; a picture that can't be read keeps its path.
void planPictures(const QString &dataDir, const QString &exportPath, QList<Category> &library, PictureCopies &copies,
                  ExportOutcome &outcome)
{
    const QDir exportDir = QFileInfo(exportPath).absoluteDir();
    for (Category &category : library) {
        for (Snippet &snippet : category.snippets) {
            if (snippet.kind != SnippetKind::Picture)
                continue;
            QString error;
            const QString copy = copies.destinationFor(store::resolvePicturePath(dataDir, snippet.content), error);
            if (copy.isEmpty()) {
                outcome.notes.append(QStringLiteral("分类「%1」：%2，导出原路径").arg(category.name, error));
                continue;
            }
            snippet.content = exportDir.relativeFilePath(copy);
        }
    }
}

// Writes the CSV text in pieces of about a megabyte.
bool writeCsv(QIODevice &file, const QList<Category> &library)
{
    constexpr qsizetype kPieceBytes = 1 << 20;
    QByteArray out;
    out.reserve(kPieceBytes + (kPieceBytes >> 2));
    out += "\xEF\xBB\xBF";
    out += csvRecord(kCsvHeader);
    const auto flush = [&](qsizetype atLeast) {
        if (out.size() < atLeast)
            return true;
        const bool written = file.write(out) == out.size();
        out.resize(0);
        return written;
    };
    for (const Category &category : library) {
        QByteArray name;
        appendCsvField(name, category.name);
        if (category.snippets.isEmpty())
            out += name + ",,,\r\n";
        for (qsizetype i = 0; i < category.snippets.size(); ++i) {
            const Snippet &snippet = category.snippets[i];
            out += name;
            out += ',';
            out += QByteArray::number(i + 1);
            out += snippet.kind == SnippetKind::Picture ? ",picture," : ",text,";
            appendCsvField(out, snippet.content);
            out += "\r\n";
            if (!flush(kPieceBytes))
                return false;
        }
    }
    return flush(0);
}

QByteArray jsonBytes(const QList<Category> &library)
{
    QJsonArray categories;
    for (const Category &category : library) {
        QJsonArray snippets;
        for (const Snippet &snippet : category.snippets)
            snippets.append(QJsonObject{{QStringLiteral("kind"), kindName(snippet.kind)},
                                        {QStringLiteral("content"), snippet.content}});
        categories.append(QJsonObject{{QStringLiteral("name"), category.name}, {QStringLiteral("snippets"), snippets}});
    }
    const QJsonObject root{{QStringLiteral("format"), kJsonFormatName},
                           {QStringLiteral("version"), 1},
                           {QStringLiteral("categories"), categories}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace

QString pictureFolderFor(const QString &exportPath)
{
    const QFileInfo info(exportPath);
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral("_pictures"));
}

ExportOutcome exportLibrary(const QString &dataDir, const QString &path, FileFormat format)
{
    ExportOutcome outcome;
    QList<Category> library = readLibrary(store::libraryPath(dataDir), store::settingsPath(dataDir));
    PictureCopies copies(pictureFolderFor(path));
    planPictures(dataDir, path, library, copies, outcome);
    if (!copies.copyAll(outcome.error))
        return outcome;

    QSaveFile file(path);
    const auto write = [&] {
        if (format == FileFormat::Csv)
            return writeCsv(file, library);
        const QByteArray bytes = jsonBytes(library);
        return file.write(bytes) == bytes.size();
    };
    if (!file.open(QIODevice::WriteOnly) || !write() || !file.flush() || !file.commit()) {
        outcome.error = QStringLiteral("无法写入 %1：%2").arg(path, file.errorString());
        file.cancelWriting();
        return outcome;
    }
    outcome.ok = true;
    outcome.categories = static_cast<int>(library.size());
    for (const Category &category : library)
        outcome.snippets += static_cast<int>(category.snippets.size());
    outcome.pictures = copies.pendingCount();
    return outcome;
}

} // namespace exchange
