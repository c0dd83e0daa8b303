#include "importplan.h"

#include "datadir.h"
#include "profile.h"
#include "profilefile.h"
#include "profiletransaction.h"
#include "settings.h"
#include "snippets.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace exchange {
namespace {

// Highest number of snippets in one category (keys are 16-bit signed).
constexpr int kItemLimit = 32767;

// What identifies a data file's content; a missing file has its own mark.
QByteArray stateOf(const QString &path)
{
    QFile file(path);
    if (!QFileInfo::exists(path))
        return QByteArrayLiteral("missing");
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("unreadable");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// Plans the new replies of one category of the file; false when a new
// category is left out because none of its rows can be added.
bool planCategory(ImportPlan &plan, const SourceCategory &source, CategoryImport target, const QString &kjPath)
{
    QSet<QString> present;
    if (!target.isNew) {
        const QStringList items = store::readCategoryItems(kjPath, target.number);
        target.firstKey = static_cast<int>(items.size()) + 1;
        present = QSet<QString>(items.begin(), items.end());
    }
    for (const SourceSnippet &snippet : source.snippets) {
        QString value;
        if (snippet.kind == SnippetKind::Text) {
            value = store::toStoredForm(snippet.content);
        } else {
            QString error;
            const QString copy = plan.pictures->destinationFor(snippet.content, error);
            if (copy.isEmpty()) {
                plan.problems.add({snippet.line, snippet.where, error});
                continue;
            }
            value = store::kPictureMarker + QDir::toNativeSeparators(copy);
        }
        if (present.contains(value)) {
            ++plan.duplicates;
            continue;
        }
        if (target.firstKey - 1 + target.values.size() >= kItemLimit) {
            plan.problems.add({snippet.line, snippet.where,
                               QStringLiteral("分类「%1」已有 %2 条，此条未导入").arg(source.name).arg(kItemLimit)});
            continue;
        }
        present.insert(value);
        target.values.append(value);
    }
    // A new category whose rows were all left out is not made empty.
    if (target.isNew && target.values.isEmpty() && !source.snippets.isEmpty())
        return false;
    plan.newReplies += static_cast<int>(target.values.size());
    if (target.isNew)
        ++plan.newCategories;
    if (target.isNew || !target.values.isEmpty())
        plan.categories.append(std::move(target));
    return true;
}

// Adds the entry lines of one category's new replies to the edit. New
// sections go at the end of the file.
void addReplies(const store::ProfileDocument &doc, store::ProfileEdit &edit, const CategoryImport &target)
{
    const int s = doc.findSection(store::ProfileName(QString::number(target.number)));
    const int end = static_cast<int>(doc.lines().size());
    int insertAt = end;
    if (s < 0) {
        edit.insertBefore(end, '[' + QByteArray::number(target.number) + ']');
    } else {
        const int last = doc.lastEntry(s);
        insertAt = (last >= 0 ? last : doc.sections()[s].header) + 1;
    }
    for (qsizetype i = 0; i < target.values.size(); ++i) {
        const QByteArray key = QByteArray::number(target.firstKey + i);
        const QByteArray line = store::entryLine(key, target.values[i]);
        const int existing = s >= 0 ? doc.findEntry(s, store::ProfileName(QString::fromLatin1(key))) : -1;
        if (existing >= 0)
            edit.replaceLine(existing, line);
        else
            edit.insertBefore(insertAt, line);
    }
    // A stale value after the new last reply would join the list: end the
    // list there as a deletion does.
    if (s >= 0) {
        const QByteArray key = QByteArray::number(target.firstKey + target.values.size());
        const int after = doc.findEntry(s, store::ProfileName(QString::fromLatin1(key)));
        if (after >= 0 && !doc.value(after).isEmpty())
            edit.replaceLine(after, store::entryLine(key, QString()));
    }
}

} // namespace

QString ImportPlan::summary() const
{
    return QStringLiteral("将新增 %1 个分类、%2 条回复；跳过 %3 条重复")
        .arg(newCategories)
        .arg(newReplies)
        .arg(duplicates);
}

QStringList ImportPlan::report() const
{
    if (!fatal.isEmpty())
        return {fatal};
    QStringList lines{summary()};
    if (problems.count > 0) {
        lines.append(QStringLiteral("以下 %1 处有问题，不会导入：").arg(problems.count));
        lines.append(problems.lines());
    }
    return lines;
}

ImportPlan planImport(const QString &dataDir, const QString &sourcePath)
{
    ImportPlan plan;
    plan.dataDir = dataDir;
    ImportSource source = readImportSource(sourcePath);
    plan.problems = std::move(source.problems);
    if (!source.fatal.isEmpty()) {
        plan.fatal = source.fatal;
        return plan;
    }
    const QString kjPath = store::libraryPath(dataDir);
    const QString setPath = store::settingsPath(dataDir);
    for (const QString &path : {kjPath, setPath}) {
        const store::LoadedProfile loaded = store::loadProfile(path);
        if (!loaded.readable) {
            plan.fatal = QStringLiteral("无法读取 %1：%2").arg(path, loaded.error);
            return plan;
        }
    }
    plan.libraryHash = stateOf(kjPath);
    plan.settingsHash = stateOf(setPath);
    plan.pictures = std::make_shared<PictureCopies>(QDir(dataDir).filePath(kPictureFolderName));

    const int count = store::readCategoryCount(setPath);
    const QStringList names = store::readCategoryNames(setPath, count);
    QHash<QString, int> numberOf;
    for (int n = count; n >= 1; --n)
        numberOf.insert(names[n - 1], n); // the first of equal names wins
    int lastNumber = count;
    for (const SourceCategory &category : source.categories) {
        CategoryImport target;
        target.name = category.name;
        target.number = numberOf.value(category.name);
        if (target.number == 0) {
            if (lastNumber >= store::kCategoryLimit) {
                plan.problems.add({category.line, category.where,
                                   QStringLiteral("分类「%1」未导入：分类数不能超过 %2 个（其 %3 条回复也未导入）")
                                       .arg(category.name)
                                       .arg(store::kCategoryLimit)
                                       .arg(category.snippets.size())});
                continue;
            }
            target.number = lastNumber + 1;
            target.isNew = true;
        }
        const bool isNew = target.isNew;
        if (planCategory(plan, category, std::move(target), kjPath) && isNew)
            ++lastNumber;
    }
    return plan;
}

ImportOutcome applyImport(const ImportPlan &plan)
{
    if (!plan.fatal.isEmpty())
        return {false, plan.fatal};
    if (!plan.applicable())
        return {true, {}};
    const QString kjPath = store::libraryPath(plan.dataDir);
    const QString setPath = store::settingsPath(plan.dataDir);
    if (stateOf(kjPath) != plan.libraryHash || stateOf(setPath) != plan.settingsHash)
        return {false, QStringLiteral("预览之后库文件又被修改过，未导入；请重新导入")};
    QString error;
    if (!QDir().mkpath(plan.dataDir) || !plan.pictures->copyAll(error))
        return {false, error.isEmpty() ? QStringLiteral("无法创建文件夹 %1").arg(plan.dataDir) : error};

    // Both files in one transaction under the folder's lock: when set.ini
    // can't take the new names, kj.ini gets its old bytes back, so no new
    // section stays behind without its category.
    store::ProfileTransaction transaction;
    const bool libraryWritten =
        transaction.edit(kjPath, [&plan](const store::ProfileDocument &doc, store::ProfileEdit &edit) {
            // Existing sections first: a new section is appended at the end of
            // the file, after any reply added to the section that ends it.
            for (bool newOnes : {false, true})
                for (const CategoryImport &target : plan.categories)
                    if (target.isNew == newOnes && !target.values.isEmpty())
                        addReplies(doc, edit, target);
        });
    if (!libraryWritten)
        return {false, QStringLiteral("无法写入 %1：%2").arg(kjPath, store::lastWriteStatus().error)};
    if (plan.newCategories == 0)
        return {true, {}};

    QList<QPair<QString, QString>> settings;
    int count = store::readCategoryCount(setPath);
    for (const CategoryImport &target : plan.categories) {
        if (target.isNew) {
            settings.append({store::categoryNameKey(target.number), target.name});
            count = qMax(count, target.number);
        }
    }
    settings.append({store::kCategoryCountKey, QString::number(count)});
    if (transaction.edit(setPath, store::settingEntries(store::kSettingsSection, settings)))
        return {true, {}};
    return {false, QStringLiteral("无法写入 %1：%2").arg(setPath, store::lastWriteStatus().error)};
}

} // namespace exchange
