/*
 * Turns a path into an ImportSource by the kind of file it names, and words the problems met for
 * the report. CSV and JSON go to their own readers; a folder, or a library file in it, is read
 * here as a pair, its replies gathered under the category names shown. A refusal comes back in
 * fatal with no categories, so callers look at that first.
 */
#include "exchange/importsource.h"

#include "exchange/sourcefile.h"
#include "exchange/sourcerows.h"
#include "store/datadir.h"
#include "store/gbk.h"
#include "store/profilefile.h"
#include "store/snippets.h"

#include <QFileInfo>

namespace exchange {

QString SourceSnippet::where(const QString &name) const
{
    if (position == 0)
        return QString();
    return QStringLiteral("第 %1 个分类「%2」第 %3 条").arg(fileCategory).arg(name).arg(position);
}

QString ImportProblem::text() const
{
    // A known line wins over where, which is used only when line is 0.
    if (line > 0)
        return QStringLiteral("第 %1 行：%2").arg(line).arg(message);
    if (where.isEmpty())
        return message;
    return where + QStringLiteral("：") + message;
}

void ImportProblems::add(ImportProblem problem)
{
    // Counted before the cap is looked at, so count stays the true total: after 1200 calls 1000
    // are listed and lines() ends with one line for the other 200.
    ++count;
    if (listed.size() < kMaxListedProblems)
        listed.append(std::move(problem));
}

QStringList ImportProblems::lines() const
{
    QStringList out;
    for (const ImportProblem &problem : listed)
        out.append(problem.text());
    if (count > listed.size())
        out.append(QStringLiteral("……另有 %1 处问题未列出").arg(count - listed.size()));
    return out;
}

namespace {

// Another library's kj.ini and set.ini: its categories 1..sun with their
// replies in their stored form, as they are.
ImportSource readProfilePair(const QString &dir)
{
    ImportSource source;
    const QString kjPath = store::libraryPath(dir);
    const QString setPath = store::settingsPath(dir);
    // One of the two is enough to go on; only a folder with neither is refused here.
    if (!QFileInfo::exists(kjPath) && !QFileInfo::exists(setPath)) {
        source.fatal = QStringLiteral("%1 中没有 kj.ini 或 set.ini").arg(dir);
        return source;
    }
    for (const QString &path : {kjPath, setPath}) {
        source.fatal = dataFileProblem(path);
        if (!source.fatal.isEmpty())
            return source;
    }
    // Loaded once and held while read.
    const store::LoadedProfile library = store::loadProfile(kjPath);
    const ShownCategories shown = shownCategories(setPath, QStringLiteral("导入"));
    if (!shown.note.isEmpty())
        source.notes.append(shown.note);
    const QByteArray picturePrefix = store::encodeGbk(store::kPicturePrefix);
    Gatherer gatherer;
    for (int c = 1; c <= shown.names.size(); ++c) {
        const int index = gatherer.category(shown.names[c - 1], 0, QStringLiteral("set.ini 第 %1 个分类").arg(c));
        for (int line : store::categoryItemLines(*library.doc, c)) {
            const QByteArrayView stored = library.doc->storedValue(line);
            SourceSnippet snippet;
            // Lines of the document count from 0, those of the report from 1, where 0 means not
            // known.
            snippet.line = line + 1;
            if (stored.startsWith(picturePrefix)) {
                snippet.kind = SnippetKind::Picture;
                snippet.path = sourcePicturePath(QDir(dir), store::picturePath(library.doc->value(line)));
            } else {
                // Copied because the view refers to the bytes of the document, which this function
                // holds only until it returns.
                snippet.stored = stored.toByteArray();
            }
            gatherer.add(index, std::move(snippet), 0);
        }
    }
    source.categories = gatherer.take();
    return source;
}

} // namespace

ImportSource readImportSource(const QString &path)
{
    const QFileInfo info(path);
    // Asked before the suffix, so a folder named "old.csv" is still read as a library.
    if (info.isDir())
        return readProfilePair(info.absoluteFilePath());
    if (!info.exists()) {
        ImportSource missing;
        missing.fatal = QStringLiteral("文件不存在：%1").arg(path);
        return missing;
    }
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return readCsv(path);
    if (suffix == QLatin1String("json"))
        return readJson(path);
    const QString name = info.fileName().toLower();
    // Either name leads to the folder, and both files are read from there.
    if (name == store::kLibraryFile || name == store::kSettingsFile)
        return readProfilePair(info.absolutePath());
    ImportSource unknown;
    unknown.fatal = QStringLiteral("不认识的文件类型：%1（可导入 .csv、.json 文件，或 kj.ini 与 set.ini 所在的文件夹）")
                        .arg(info.fileName());
    return unknown;
}

} // namespace exchange
