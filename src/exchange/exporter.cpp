#include "exchange/exporter.h"

#include "exchange/exporttext.h"
#include "exchange/picturecopies.h"
#include "exchange/snippetlibrary.h"
#include "exchange/workers.h"
#include "store/atomicfile.h"
#include "store/datadir.h"
#include "store/gbk.h"
#include "store/profilefile.h"
#include "store/settings.h"
#include "store/snippets.h"

#include <QDir>
#include <QFileInfo>

namespace exchange {
namespace {

// Finds the pictures of the library and plans their copies; each picture
// is written with the path of its copy relative to the exported file's
// folder, or, when it can't be read, with its stored path.
void planPictures(const QString &dataDir, const QString &exportPath, ExportedLibrary &library, PictureCopies &copies,
                  ExportOutcome &outcome)
{
    const QDir exportDir = QFileInfo(exportPath).absoluteDir();
    struct Picture {
        const CategoryLines *category;
        int line;
        QString path; // as stored
    };
    QList<Picture> pictures;
    QStringList sources;
    for (const CategoryLines &category : std::as_const(library.categories)) {
        for (size_t i = 0; i < category.lines.size(); ++i) {
            // A quick look that leaves the texts alone; the value itself
            // tells for sure.
            if (!mayBePicture(category.values[i]))
                continue;
            const Snippet snippet = snippetFromStored(store::decodeGbk(category.values[i]));
            if (snippet.kind != SnippetKind::Picture)
                continue;
            pictures.append({&category, category.lines[i], snippet.content});
            sources.append(store::resolvePicturePath(dataDir, snippet.content));
        }
    }
    copies.readAhead(sources);
    for (qsizetype p = 0; p < pictures.size(); ++p) {
        const Picture &picture = pictures[p];
        QString error;
        const QString copy = copies.destinationFor(sources[p], error);
        if (copy.isEmpty()) {
            outcome.notes.append(QStringLiteral("分类「%1」：%2，导出原路径").arg(picture.category->name, error));
            library.pictures.insert(picture.line, picture.path);
            continue;
        }
        library.pictures.insert(picture.line, exportDir.relativeFilePath(copy));
    }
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
    const QString kjPath = store::libraryPath(dataDir);
    const QString setPath = store::settingsPath(dataDir);
    const store::LoadedProfile loaded = store::loadProfile(kjPath);
    if (!loaded.readable) {
        outcome.error = QStringLiteral("无法读取 %1：%2").arg(kjPath, loaded.error);
        return outcome;
    }
    // Categories 1..sun with their values, read from kj.ini as loaded; the
    // values are converted only as they are written.
    ExportedLibrary library;
    library.doc = loaded.doc;
    const int count = store::readCategoryCount(setPath);
    const QStringList names = store::readCategoryNames(setPath, count);
    library.categories.resize(count);
    // Each category on its own, a few at once: the document is only read,
    // through its const members, which may be called on several threads at
    // once (the one index it builds on demand is built under its lock).
    forEachOnWorkers(count, [&](qsizetype c) {
        CategoryLines &category = library.categories[c];
        category.name = names[c];
        category.lines = store::categoryItemLines(*library.doc, int(c) + 1);
        category.values.reserve(category.lines.size());
        for (int line : category.lines)
            category.values.push_back(library.doc->storedValue(line));
    });
    int snippets = 0;
    for (const CategoryLines &category : std::as_const(library.categories))
        snippets += static_cast<int>(category.lines.size());
    PictureCopies copies(pictureFolderFor(path));
    planPictures(dataDir, path, library, copies, outcome);
    if (!copies.copyAll(outcome.error))
        return outcome;

    store::AtomicFileWriter file(path);
    if (!file.open() || !writeExportedLibrary(library, format, file) || !file.commit()) {
        outcome.error = QStringLiteral("无法写入 %1：%2").arg(path, file.error());
        return outcome;
    }
    outcome.ok = true;
    outcome.categories = count;
    outcome.snippets = snippets;
    outcome.pictures = copies.pendingCount();
    return outcome;
}

} // namespace exchange
