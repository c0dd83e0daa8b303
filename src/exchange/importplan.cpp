#include "exchange/importplan.h"

#include "exchange/sourcefile.h"
#include "store/datadir.h"
#include "store/gbk.h"
#include "store/profile.h"
#include "store/profilefile.h"
#include "store/profiletransaction.h"
#include "store/settings.h"
#include "store/snippets.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <charconv>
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

// The stored picture prefix, in the files' encoding.
const QByteArray &picturePrefix()
{
    static const QByteArray prefix = store::encodeGbk(store::kPicturePrefix);
    return prefix;
}

// What makes two replies of a category the same, as bytes: a text's stored
// form; for a picture the bytes of its file, or when it has none the file
// it names, however the path is written (relative to the data folder, with
// "." or ".."). The keys of pictures by their bytes start with a line feed,
// which no stored text holds.
class ReplyKeys
{
public:
    explicit ReplyKeys(const QString &dataDir) : m_dataDir(dataDir) {}

    // The key of a stored value. A text's bytes are their own key when they
    // are the encoding of their text (the value's bytes must outlive the
    // key then); a picture's file is read only when asked for.
    QByteArray ofStored(QByteArrayView stored, bool byContent)
    {
        if (stored.startsWith(picturePrefix()))
            return byContent ? ofPicture(store::decodeGbk(stored)) : ofPath(store::decodeGbk(stored));
        if (store::isTableRoundTrip(stored))
            return QByteArray::fromRawData(stored.data(), stored.size());
        return store::encodeGbk(store::decodeGbk(stored));
    }
    // The key of a picture of these bytes.
    static QByteArray ofContent(const FileContent &content) { return '\n' + content.hash; }
    // The key of a picture reply by the file it names.
    QByteArray ofPath(const QString &value)
    {
        const QString file = QDir::cleanPath(store::resolvePicturePath(m_dataDir, store::picturePath(value)));
        return store::encodeGbk(store::pictureSnippet(QDir::toNativeSeparators(file)));
    }

private:
    // A picture reply of the library: by its file's bytes when it has a file.
    QByteArray ofPicture(const QString &value)
    {
        const QString file = store::resolvePicturePath(m_dataDir, store::picturePath(value));
        auto known = m_byFile.constFind(file);
        if (known == m_byFile.constEnd()) {
            FileContent content;
            QString error;
            known = m_byFile.insert(file, contentOf(file, content, error) ? ofContent(content) : ofPath(value));
        }
        return *known;
    }

    QString m_dataDir;
    QHash<QString, QByteArray> m_byFile; // the key of each picture file looked at
};

// Plans one category of the file after another into the library as loaded.
class Planner
{
public:
    Planner(ImportPlan &plan, const store::ProfileDocument &library)
        : m_plan(plan), m_library(library), m_keys(plan.dataDir)
    {
    }

    // Plans the new replies of a category of the file into target; false
    // when a new category is left out because none of its rows can be added.
    bool plan(const SourceCategory &source, CategoryImport target)
    {
        std::vector<int> lines;
        if (!target.isNew) {
            lines = store::categoryItemLines(m_library, target.number);
            target.firstKey = int(lines.size()) + 1;
        }
        // The replies there and those planned; pictures there are told by
        // their bytes when pictures come.
        const bool pictures = std::any_of(source.snippets.begin(), source.snippets.end(),
                                          [](const SourceSnippet &s) { return s.kind == SnippetKind::Picture; });
        QSet<QByteArray> present;
        present.reserve(qsizetype(lines.size()) + source.snippets.size());
        for (int line : lines)
            present.insert(m_keys.ofStored(m_library.storedValue(line), pictures));
        for (const SourceSnippet &snippet : source.snippets) {
            const auto leaveOut = [&](const QString &message, ImportProblems &list) {
                list.add({snippet.line, snippet.where(source.name), message});
            };
            QByteArray value = snippet.stored;
            QByteArray key;
            const CheckedPicture *picture = nullptr;
            if (snippet.kind == SnippetKind::Picture) {
                picture = &checked(snippet.path);
                if (picture->outcome == CheckedPicture::Outcome::Refused) {
                    leaveOut(picture->message, m_plan.problems);
                    continue;
                }
                value = store::encodeGbk(store::pictureSnippet(QDir::toNativeSeparators(snippet.path)));
                key = picture->outcome == CheckedPicture::Outcome::Picture ? ReplyKeys::ofContent(picture->content)
                                                                           : m_keys.ofPath(store::decodeGbk(value));
            } else {
                key = m_keys.ofStored(snippet.stored, false);
            }
            if (present.contains(key)) {
                ++m_plan.duplicates;
                continue;
            }
            // Not added: a later equal reply is no duplicate of it.
            if (target.firstKey - 1 + target.values.size() >= kItemLimit) {
                leaveOut(QStringLiteral("分类「%1」已有 %2 条，此条未导入").arg(source.name).arg(kItemLimit),
                         m_plan.problems);
                continue;
            }
            if (picture && picture->outcome == CheckedPicture::Outcome::Picture) {
                const QString copy = m_plan.pictures->place(snippet.path, picture->content);
                value = store::encodeGbk(store::pictureSnippet(QDir::toNativeSeparators(copy)));
            } else if (picture) {
                leaveOut(QStringLiteral("图片文件不存在，导入为缺失的图片：%1").arg(snippet.path), m_plan.notes);
            }
            present.insert(key);
            target.values.append(std::move(value));
        }
        // A new category whose rows were all left out is not made empty.
        if (target.isNew && target.values.isEmpty() && !source.snippets.isEmpty())
            return false;
        if (target.isNew)
            ++m_plan.newCategories;
        m_plan.newReplies += int(target.values.size());
        if (target.isNew || !target.values.isEmpty())
            m_plan.categories.append(std::move(target));
        return true;
    }

private:
    // What the file at path is, looked at once for each path.
    const CheckedPicture &checked(const QString &path)
    {
        auto it = m_pictures.constFind(path);
        if (it == m_pictures.constEnd())
            it = m_pictures.insert(path, checkPicture(path));
        return *it;
    }

    ImportPlan &m_plan;
    const store::ProfileDocument &m_library;
    ReplyKeys m_keys;
    QHash<QString, CheckedPicture> m_pictures;
};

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

// Adds the entry lines of the plan's new replies to the edit. Existing
// sections first: a new section is appended at the end of the file, after
// any reply added to the section that ends it.
void addReplies(const store::ProfileDocument &doc, store::ProfileEdit &edit, const ImportPlan &plan)
{
    for (bool newOnes : {false, true}) {
        for (const CategoryImport &target : plan.categories) {
            if (target.isNew != newOnes || target.values.isEmpty())
                continue;
            ReplyLines lines = replyLines(doc, target);
            for (auto &[line, content] : lines.replaced)
                edit.replaceLine(line, std::move(content));
            if (!lines.lines.isEmpty())
                edit.insertBefore(lines.insertAt, std::move(lines.lines));
        }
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
    if (notes.count > 0) {
        lines.append(QStringLiteral("请留意以下 %1 处：").arg(notes.count));
        lines.append(notes.lines());
    }
    return lines;
}

ImportPlan planImport(const QString &dataDir, const QString &sourcePath)
{
    ImportPlan plan;
    plan.dataDir = dataDir;
    ImportSource source = readImportSource(sourcePath);
    plan.problems = std::move(source.problems);
    for (const QString &note : std::as_const(source.notes))
        plan.notes.add({0, {}, note});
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
        plan.fatal = dataFileProblem(path);
        if (!plan.fatal.isEmpty())
            return plan;
        docs[i] = store::loadProfile(path).doc;
    }
    plan.libraryHash = fingerprintOf(docs[0]->bytes());
    plan.settingsHash = fingerprintOf(docs[1]->bytes());
    plan.pictures = std::make_shared<PictureCopies>(QDir(dataDir).filePath(kPictureFolderName));

    // The categories the window shows: with a `sun` that is no count, those
    // named without a gap.
    const ShownCategories shown = shownCategories(setPath, QStringLiteral("计"));
    if (!shown.note.isEmpty())
        plan.notes.add({0, {}, QStringLiteral("本库 ") + shown.note});
    QHash<QString, int> numberOf;
    for (int n = int(shown.names.size()); n >= 1; --n)
        numberOf.insert(shown.names[n - 1], n); // the first of equal names wins
    int lastNumber = int(shown.names.size());
    Planner planner(plan, *docs[0]);
    for (const SourceCategory &category : std::as_const(source.categories)) {
        CategoryImport target;
        target.name = category.name;
        target.number = numberOf.value(category.name);
        target.isNew = target.number == 0;
        if (target.isNew && lastNumber >= store::kCategoryLimit) {
            plan.problems.add({category.line, category.where,
                               QStringLiteral("分类「%1」未导入：分类数不能超过 %2 个（其 %3 条回复也未导入）")
                                   .arg(category.name)
                                   .arg(store::kCategoryLimit)
                                   .arg(category.snippets.size())});
            continue;
        }
        const bool isNew = target.isNew;
        if (isNew)
            target.number = lastNumber + 1;
        if (planner.plan(category, std::move(target)) && isNew)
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
    if (plan.newCategories == 0) {
        if (transaction.commit())
            return {true, {}};
        return {false, QStringLiteral("无法写入 %1：%2").arg(kjPath, store::lastWriteStatus().error)};
    }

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
