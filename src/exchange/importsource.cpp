#include "exchange/importsource.h"

#include "exchange/csvsource.h"
#include "exchange/jsonsource.h"
#include "exchange/sourcerows.h"
#include "store/datadir.h"
#include "store/gbk.h"
#include "store/profilefile.h"
#include "store/settings.h"
#include "store/snippets.h"

#include <QFileInfo>

#include <utility>
#include <vector>

namespace exchange {

QString SourceSnippet::where(const QString &name) const
{
    if (position == 0)
        return QString();
    return QStringLiteral("第 %1 个分类「%2」第 %3 条").arg(fileCategory).arg(name).arg(position);
}

QString ImportProblem::text() const
{
    if (line > 0)
        return QStringLiteral("第 %1 行：%2").arg(line).arg(message);
    return where + QStringLiteral("：") + message;
}

void ImportProblems::add(ImportProblem problem)
{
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

ImportSource readProfilePair(const QString &dir)
{
    ImportSource source;
    const QString kjPath = store::libraryPath(dir);
    const QString setPath = store::settingsPath(dir);
    if (!QFileInfo::exists(kjPath) && !QFileInfo::exists(setPath)) {
        source.fatal = QStringLiteral("%1 中没有 kj.ini 或 set.ini").arg(dir);
        return source;
    }
    // Both loaded once and held while read: the store keeps a large kj.ini
    // only while someone holds it, and readLibrary reads it by category.
    const store::LoadedProfile library = store::loadProfile(kjPath);
    const store::LoadedProfile settings = store::loadProfile(setPath);
    for (const auto &[file, loaded] : {std::pair(kjPath, &library), std::pair(setPath, &settings)}) {
        if (!loaded->readable) {
            source.fatal = QStringLiteral("无法读取 %1：%2").arg(file, loaded->error);
            return source;
        }
    }
    const QList<Category> categories = readLibrary(kjPath, setPath);
    source.storage = std::make_shared<ByteArena>();
    Gatherer gatherer;
    for (qsizetype c = 0; c < categories.size(); ++c) {
        const Category &category = categories[c];
        const QString where = QStringLiteral("set.ini 第 %1 个分类").arg(c + 1);
        const int index = gatherer.category(category.name, 0, where);
        const int section = library.doc->findSection(store::ProfileName(QString::number(c + 1)));
        // The category's texts in their stored form, one after another:
        // (snippet, end) for each.
        QByteArray stored;
        std::vector<std::pair<qsizetype, qsizetype>> ends;
        for (qsizetype k = 0; k < category.snippets.size(); ++k) {
            const Snippet &snippet = category.snippets[k];
            SourceSnippet item;
            item.kind = snippet.kind;
            if (snippet.kind == SnippetKind::Picture) {
                item.content = store::resolvePicturePath(dir, snippet.content);
                // Only a picture can fail later on; its line is looked up.
                item.line = library.doc->findEntry(section, store::ProfileName(QString::number(k + 1))) + 1;
            } else {
                store::appendGbk(stored, store::toStoredForm(snippet.content));
            }
            const qsizetype at = gatherer.add(index, std::move(item), 0);
            if (snippet.kind == SnippetKind::Text)
                ends.emplace_back(at, stored.size());
        }
        const char *data = stored.constData();
        source.storage->adopt(std::move(stored));
        qsizetype from = 0;
        for (const auto &[at, end] : ends) {
            SourceSnippet &item = gatherer.at(index).snippets[at];
            item.stored = QByteArrayView(data + from, end - from);
            item.storedHash = storedTextHash(item.stored);
            from = end;
        }
    }
    source.categories = gatherer.take();
    return source;
}

} // namespace

ImportSource readImportSource(const QString &path)
{
    const QFileInfo info(path);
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
    if (name == store::kLibraryFile || name == store::kSettingsFile)
        return readProfilePair(info.absolutePath());
    ImportSource unknown;
    unknown.fatal = QStringLiteral("不认识的文件类型：%1（可导入 .csv、.json 文件，或 kj.ini 与 set.ini 所在的文件夹）")
                        .arg(info.fileName());
    return unknown;
}

} // namespace exchange
