#include "exchange/importplan.h"

#include "exchange/replykeys.h"
#include "exchange/storedtexts.h"
#include "exchange/workers.h"

#include "store/datadir.h"
#include "store/gbk.h"
#include "store/profile.h"
#include "store/profilefile.h"
#include "store/profiletransaction.h"
#include "store/settings.h"
#include "store/snippets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <charconv>
#include <deque>
#include <vector>

namespace exchange {
namespace {

// Highest number of snippets in one category (keys are 16-bit signed).
constexpr int kItemLimit = 32767;

// What identifies a data file's content within this program: its size and
// a hash of its bytes (a missing file counts as empty).
QByteArray fingerprintOf(QByteArrayView bytes)
{
    return QByteArray::number(bytes.size()) + ':' + QByteArray::number(quint64(qHash(bytes, 0)), 16);
}

// What makes two replies of a category the same: the stored text, and for
// a picture the file it names, however the path is written (relative to
// the data folder, with "." or "..").
QString duplicateKey(const QString &dataDir, const QString &value)
{
    if (!store::isPictureSnippet(value))
        return value;
    const QString file = QDir::cleanPath(store::resolvePicturePath(dataDir, store::picturePath(value)));
    return store::pictureSnippet(QDir::toNativeSeparators(file));
}

// The key of a reply as kj.ini stores it: the bytes themselves when they
// are the encoding of their text, else the key of the text encoded.
QByteArrayView storedKey(const QString &dataDir, QByteArrayView stored, ReplyKeys &keys)
{
    static const QByteArray picturePrefix = store::encodeGbk(store::kPicturePrefix);
    if (stored.startsWith(picturePrefix))
        return keys.keep(store::encodeGbk(duplicateKey(dataDir, store::decodeGbk(stored))));
    if (store::isTableRoundTrip(stored))
        return stored;
    return keys.keep(store::encodeGbk(store::decodeGbk(stored)));
}

// Where the pictures of one category of the file are copied to, in the
// order of its snippets: the copy's path, or empty with why there is none.
struct PictureTargets {
    std::vector<QString> copies;
    std::vector<QString> errors;
};

// Plans the copies of the category's pictures, in the order of its
// snippets (the order decides which picture gets which free name).
// A picture named again gets what it got the first time: `known` holds
// that for each source planned so far.
using KnownPictures = QHash<QString, std::pair<QString, QString>>; // source -> copy, error

PictureTargets planPictures(PictureCopies &pictures, const SourceCategory &source, KnownPictures &known)
{
    PictureTargets out;
    for (const SourceSnippet &snippet : source.snippets) {
        if (snippet.kind != SnippetKind::Picture)
            continue;
        auto it = known.constFind(snippet.content);
        if (it == known.constEnd()) {
            QString error;
            QString copy = pictures.destinationFor(snippet.content, error);
            it = known.insert(snippet.content, {std::move(copy), std::move(error)});
        }
        out.copies.push_back(it->first);
        out.errors.push_back(it->second);
    }
    return out;
}

// What one category of the file adds to the plan.
struct PlannedCategory {
    CategoryImport target;
    int duplicates = 0;
    QList<ImportProblem> problems; // in the order of its snippets
};

// Plans the new replies of one category of the file into the library as
// loaded, its pictures planned already.
PlannedCategory planCategory(const QString &dataDir, const SourceCategory &source, CategoryImport target,
                             const store::ProfileDocument &library, const PictureTargets &pictures)
{
    PlannedCategory out;
    std::vector<int> lines;
    if (!target.isNew) {
        lines = store::categoryItemLines(library, target.number);
        target.firstKey = static_cast<int>(lines.size()) + 1;
    }
    ReplyKeys present(qsizetype(lines.size()) + source.snippets.size()); // those there and planned
    for (int line : lines) {
        const QByteArrayView key = storedKey(dataDir, library.storedValue(line), present);
        present.insertNew(key, storedTextHash(key));
    }
    // The texts' values refer to the stored bytes read from the file, which
    // the plan keeps unchanged.
    target.values.reserve(source.snippets.size());
    size_t picture = 0;
    for (const SourceSnippet &snippet : source.snippets) {
        QByteArray value;
        QByteArrayView key;
        size_t hash = 0;
        if (snippet.kind == SnippetKind::Text) {
            value = QByteArray::fromRawData(snippet.stored.data(), snippet.stored.size());
            key = snippet.stored;
            hash = snippet.storedHash;
        } else {
            const QString &copy = pictures.copies[picture];
            const QString &error = pictures.errors[picture];
            ++picture;
            if (copy.isEmpty()) {
                out.problems.append({snippet.line, snippet.where(source.name), error});
                continue;
            }
            const QString stored = store::pictureSnippet(QDir::toNativeSeparators(copy));
            value = store::encodeGbk(stored);
            key = present.keep(store::encodeGbk(duplicateKey(dataDir, stored)));
            hash = storedTextHash(key);
        }
        if (present.contains(key, hash)) {
            ++out.duplicates;
            continue;
        }
        // Not added: a later equal reply is no duplicate of it.
        if (target.firstKey - 1 + target.values.size() >= kItemLimit) {
            out.problems.append({snippet.line, snippet.where(source.name),
                                 QStringLiteral("分类「%1」已有 %2 条，此条未导入").arg(source.name).arg(kItemLimit)});
            continue;
        }
        present.insert(key, hash);
        target.values.append(std::move(value));
    }
    out.target = std::move(target);
    return out;
}

// Adds a planned category to the plan, numbered `number` when it is new;
// false when a new category is left out because none of its rows can be
// added.
bool addPlanned(ImportPlan &plan, const SourceCategory &source, PlannedCategory planned, int number)
{
    CategoryImport &target = planned.target;
    for (ImportProblem &problem : planned.problems)
        plan.problems.add(std::move(problem));
    plan.duplicates += planned.duplicates;
    // A new category whose rows were all left out is not made empty.
    if (target.isNew && target.values.isEmpty() && !source.snippets.isEmpty())
        return false;
    if (target.isNew)
        target.number = number;
    plan.newReplies += static_cast<int>(target.values.size());
    if (target.isNew)
        ++plan.newCategories;
    if (target.isNew || !target.values.isEmpty())
        plan.categories.append(std::move(target));
    return true;
}

// The line edits of one category's new replies: new sections go at the end
// of the file. The new lines that go to one place are one piece: whole
// lines joined by CR LF, which the edit ends with CR LF like a single line.
struct ReplyLines {
    int insertAt = 0;                                 // the line they go before
    QByteArray lines;                                 // empty when none go there
    std::vector<std::pair<int, QByteArray>> replaced; // lines given new content
};

ReplyLines replyLines(const store::ProfileDocument &doc, const CategoryImport &target)
{
    ReplyLines out;
    const int s = doc.findSection(store::ProfileName(QString::number(target.number)));
    out.insertAt = static_cast<int>(doc.lines().size());
    qsizetype size = 16;
    for (const QByteArray &value : target.values)
        size += value.size() + 16; // the key, "=", quotes and CR LF
    QByteArray &lines = out.lines;
    lines.reserve(size);
    if (s < 0) {
        lines += '[' + QByteArray::number(target.number) + ']';
    } else {
        const int last = doc.lastEntry(s);
        out.insertAt = (last >= 0 ? last : doc.sections()[s].header) + 1;
    }
    char key[16];
    for (qsizetype i = 0; i < target.values.size(); ++i) {
        const QByteArrayView keyText(key, std::to_chars(key, key + sizeof key, target.firstKey + i).ptr - key);
        const int existing = s >= 0 ? doc.findEntry(s, store::ProfileName(QString::fromLatin1(keyText))) : -1;
        if (existing >= 0) {
            QByteArray line;
            store::appendStoredEntryLine(line, keyText, target.values[i]);
            out.replaced.emplace_back(existing, std::move(line));
            continue;
        }
        if (!lines.isEmpty())
            lines += "\r\n";
        store::appendStoredEntryLine(lines, keyText, target.values[i]);
    }
    // A stale value after the new last reply would join the list: end the
    // list there as a deletion does.
    if (s >= 0) {
        const QByteArray key = QByteArray::number(target.firstKey + target.values.size());
        const int after = doc.findEntry(s, store::ProfileName(QString::fromLatin1(key)));
        if (after >= 0 && !doc.value(after).isEmpty())
            out.replaced.emplace_back(after, store::entryLine(key, QString()));
    }
    return out;
}

// Adds the entry lines of the plan's new replies to the edit, made on a few
// threads. Existing sections first: a new section is appended at the end of
// the file, after any reply added to the section that ends it.
void addReplies(const store::ProfileDocument &doc, store::ProfileEdit &edit, const ImportPlan &plan)
{
    std::vector<const CategoryImport *> targets;
    for (bool newOnes : {false, true})
        for (const CategoryImport &target : plan.categories)
            if (target.isNew == newOnes && !target.values.isEmpty())
                targets.push_back(&target);
    std::vector<ReplyLines> made(targets.size());
    forEachOnWorkers(qsizetype(targets.size()),
                     [&](qsizetype i) { made[size_t(i)] = replyLines(doc, *targets[size_t(i)]); });
    for (ReplyLines &lines : made) {
        for (auto &[line, content] : lines.replaced)
            edit.replaceLine(line, std::move(content));
        if (!lines.lines.isEmpty())
            edit.insertBefore(lines.insertAt, std::move(lines.lines));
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
    plan.storage = std::move(source.storage);
    if (!source.fatal.isEmpty()) {
        plan.fatal = source.fatal;
        return plan;
    }
    const QString kjPath = store::libraryPath(dataDir);
    const QString setPath = store::settingsPath(dataDir);
    // Each file loaded once and held: the load cache need not keep it.
    std::shared_ptr<const store::ProfileDocument> docs[2];
    for (int i : {0, 1}) {
        const QString &path = i == 0 ? kjPath : setPath;
        store::LoadedProfile loaded = store::loadProfile(path);
        if (!loaded.readable) {
            plan.fatal = QStringLiteral("无法读取 %1：%2").arg(path, loaded.error);
            return plan;
        }
        docs[i] = std::move(loaded.doc);
    }
    const std::shared_ptr<const store::ProfileDocument> &library = docs[0];
    plan.libraryHash = fingerprintOf(library->bytes());
    plan.settingsHash = fingerprintOf(docs[1]->bytes());
    plan.pictures = std::make_shared<PictureCopies>(QDir(dataDir).filePath(kPictureFolderName));
    // Each picture once: a library names the same ones again and again.
    QStringList pictureSources;
    QSet<QString> listed;
    for (const SourceCategory &category : std::as_const(source.categories))
        for (const SourceSnippet &snippet : category.snippets)
            if (snippet.kind == SnippetKind::Picture && !listed.contains(snippet.content)) {
                listed.insert(snippet.content);
                pictureSources.append(snippet.content);
            }
    plan.pictures->readAhead(pictureSources);
    KnownPictures knownPictures;

    const int count = store::readCategoryCount(setPath);
    const QStringList names = store::readCategoryNames(setPath, count);
    QHash<QString, int> numberOf;
    for (int n = count; n >= 1; --n)
        numberOf.insert(names[n - 1], n); // the first of equal names wins
    int lastNumber = count;
    const auto targetOf = [&numberOf](const SourceCategory &category) {
        CategoryImport target;
        target.name = category.name;
        target.number = numberOf.value(category.name);
        target.isNew = target.number == 0;
        return target;
    };
    qsizetype newOnes = 0;
    for (const SourceCategory &category : std::as_const(source.categories))
        newOnes += numberOf.contains(category.name) ? 0 : 1;
    if (count + newOnes <= store::kCategoryLimit) {
        // Every category of the file has room: they are planned on a few
        // threads, their pictures first, in the order of the file.
        std::vector<PictureTargets> pictures;
        for (const SourceCategory &category : std::as_const(source.categories))
            pictures.push_back(planPictures(*plan.pictures, category, knownPictures));
        std::vector<PlannedCategory> planned(size_t(source.categories.size()));
        forEachOnWorkers(source.categories.size(), [&](qsizetype c) {
            const SourceCategory &category = std::as_const(source.categories)[c];
            planned[size_t(c)] = planCategory(dataDir, category, targetOf(category), *library, pictures[size_t(c)]);
        });
        for (qsizetype c = 0; c < source.categories.size(); ++c) {
            const bool isNew = planned[size_t(c)].target.isNew;
            if (addPlanned(plan, source.categories[c], std::move(planned[size_t(c)]), lastNumber + 1) && isNew)
                ++lastNumber;
        }
        return plan;
    }
    for (const SourceCategory &category : std::as_const(source.categories)) {
        CategoryImport target = targetOf(category);
        if (target.isNew && lastNumber >= store::kCategoryLimit) {
            plan.problems.add({category.line, category.where,
                               QStringLiteral("分类「%1」未导入：分类数不能超过 %2 个（其 %3 条回复也未导入）")
                                   .arg(category.name)
                                   .arg(store::kCategoryLimit)
                                   .arg(category.snippets.size())});
            continue;
        }
        const PictureTargets pictures = planPictures(*plan.pictures, category, knownPictures);
        PlannedCategory planned = planCategory(dataDir, category, std::move(target), *library, pictures);
        const bool isNew = planned.target.isNew;
        if (addPlanned(plan, category, std::move(planned), lastNumber + 1) && isNew)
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
    const ImportOutcome changedMeanwhile{false, QStringLiteral("预览之后库文件又被修改过，未导入；请重新导入")};
    // A change seen already now copies no pictures in vain.
    if (fingerprintOf(store::loadProfile(kjPath).doc->bytes()) != plan.libraryHash ||
        fingerprintOf(store::loadProfile(setPath).doc->bytes()) != plan.settingsHash)
        return changedMeanwhile;
    QString error;
    if (!QDir().mkpath(plan.dataDir) || !plan.pictures->copyAll(error))
        return {false, error.isEmpty() ? QStringLiteral("无法创建文件夹 %1").arg(plan.dataDir) : error};

    // Both files in one transaction under the folder's lock, which it holds
    // from its first step to its end: the files are compared with what the
    // plan saw again (set.ini only looked at first), then written. When
    // set.ini can't take the new names, kj.ini gets its old bytes back, so
    // no new section stays behind without its category.
    store::ProfileTransaction transaction;
    bool changed = false;
    const bool settingsRead =
        transaction.update(setPath, [&plan, &changed](const store::ProfileDocument &doc) -> std::optional<QByteArray> {
            changed = fingerprintOf(doc.bytes()) != plan.settingsHash;
            return std::nullopt;
        });
    if (!settingsRead)
        return {false, QStringLiteral("无法读取 %1：%2").arg(setPath, store::lastWriteStatus().error)};
    if (changed)
        return changedMeanwhile;
    // The new lines are written after and between the existing ones as they
    // are, so the whole file is never copied in memory.
    const bool libraryWritten = transaction.editInPieces(
        kjPath, [&plan, &changed](const store::ProfileDocument &doc, store::ProfileEdit &edit) {
            changed = fingerprintOf(doc.bytes()) != plan.libraryHash;
            if (changed)
                return;
            addReplies(doc, edit, plan);
        });
    if (libraryWritten && changed)
        return changedMeanwhile;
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
    if (transaction.edit(setPath, store::settingEntries(store::kSettingsSection, settings)) && transaction.commit())
        return {true, {}};
    return {false, QStringLiteral("无法写入 %1：%2").arg(setPath, store::lastWriteStatus().error)};
}

} // namespace exchange
