#include "exchange/exporter.h"

#include "exchange/exporttext.h"
#include "exchange/picturecopies.h"
#include "exchange/sourcefile.h"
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
    const QByteArray prefix = store::encodeGbk(store::kPicturePrefix);
    for (const CategoryLines &category : std::as_const(library.categories)) {
        for (size_t i = 0; i < category.lines.size(); ++i) {
            if (!category.values[i].startsWith(prefix))
                continue;
            const QString stored = store::picturePath(store::decodeGbk(category.values[i]));
            const QString source = store::resolvePicturePath(dataDir, stored);
            FileContent content;
            QString error;
            if (!contentOf(source, content, error)) {
                outcome.notes.append(QStringLiteral("分类「%1」：%2，导出原路径").arg(category.name, error));
                library.pictures.insert(category.lines[i], stored);
                continue;
            }
            library.pictures.insert(category.lines[i], exportDir.relativeFilePath(copies.place(source, content)));
        }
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
    for (const QString &file : {kjPath, setPath}) {
        outcome.error = dataFileProblem(file);
        if (!outcome.error.isEmpty())
            return outcome;
    }
    // Categories 1..sun with their values, read from kj.ini as loaded; the
    // values are converted only as they are written. A `sun` that is no
    // count is read as the window reads it.
    ExportedLibrary library;
    library.doc = store::loadProfile(kjPath).doc;
    const ShownCategories shown = shownCategories(setPath, QStringLiteral("导出"));
    if (!shown.note.isEmpty())
        outcome.notes.append(shown.note);
    int snippets = 0;
    for (int c = 1; c <= shown.names.size(); ++c) {
        CategoryLines &category = library.categories.emplace_back();
        category.name = shown.names[c - 1];
        category.lines = store::categoryItemLines(*library.doc, c);
        for (int line : category.lines)
            category.values.push_back(library.doc->storedValue(line));
        snippets += int(category.lines.size());
    }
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
    outcome.categories = int(shown.names.size());
    outcome.snippets = snippets;
    outcome.pictures = copies.pendingCount();
    return outcome;
}

} // namespace exchange
