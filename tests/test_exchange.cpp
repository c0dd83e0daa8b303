// Export of the library as CSV and JSON and import of such files or of
// another kj.ini/set.ini pair: the round trip, the dry run and what the
// import writes.
#include "exchange/csv.h"
#include "exchange/exporter.h"
#include "exchange/exporttext.h"
#include "exchange/importplan.h"
#include "exchange/jsonlibrary.h"
#include "filesizelimit.h"
#include "store/atomicfile.h"
#include "store/datadir.h"
#include "store/gbk.h"
#include "store/profile.h"
#include "store/profilefile.h"
#include "store/settings.h"
#include "store/snippets.h"
#include "testutil.h"

#include <QBuffer>
#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using testutil::readBytes;
using testutil::writeBytes;

namespace {

// Writes a library through the store: categories with names and stored
// values, in order.
void writeLibrary(const QString &dataDir, const QList<QPair<QString, QStringList>> &categories)
{
    QList<QPair<QString, QString>> settings{{QStringLiteral("sun"), QString::number(categories.size())}};
    for (qsizetype c = 0; c < categories.size(); ++c) {
        settings.append({QStringLiteral("h%1").arg(c + 1), categories[c].first});
        QList<QPair<QString, QString>> items;
        for (qsizetype k = 0; k < categories[c].second.size(); ++k)
            items.append({QString::number(k + 1), categories[c].second[k]});
        if (!items.isEmpty())
            QVERIFY(WriteINIEntries(QString::number(c + 1), items, store::libraryPath(dataDir)));
    }
    QVERIFY(WriteINIEntries(store::kSettingsSection, settings, store::settingsPath(dataDir)));
}

// The names and stored values of a data folder, categories 1..sun.
QList<QPair<QString, QStringList>> libraryOf(const QString &dataDir)
{
    const int count = store::readCategoryCount(store::settingsPath(dataDir));
    const QStringList names = store::readCategoryNames(store::settingsPath(dataDir), count);
    QList<QPair<QString, QStringList>> out;
    for (int c = 1; c <= count; ++c)
        out.append({names[c - 1], store::readCategoryItems(store::libraryPath(dataDir), c)});
    return out;
}

// Writes down what the quick JSON reader hands on, one line each.
class RecordingSink : public exchange::JsonLibrarySink
{
public:
    bool category(const QString &name) override
    {
        lines.append(QByteArray("category ") + name.toUtf8());
        return true;
    }
    bool snippet(const QString &kind, QByteArrayView content) override
    {
        lines.append("snippet " + kind.toUtf8() + ' ' + content.toByteArray());
        return true;
    }
    QByteArrayList lines;
};

// A device that hands out its bytes, then fails instead of ending.
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_at == m_bytes.size())
            return -1;
        const qint64 n = qMin<qint64>(maxSize, m_bytes.size() - m_at);
        std::memcpy(data, m_bytes.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

// A picture value of a library, resolved to the file it names.
QString pictureFile(const QString &dataDir, const QString &value)
{
    return store::resolvePicturePath(dataDir, store::picturePath(value));
}

} // namespace

class TestExchange : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void roundTrip_data();
    void roundTrip();
    void exportedCsvIsRfc4180();
    void exportInSlicesIsTheSameText_data();
    void exportInSlicesIsTheSameText();
    void exportFailsOnAFullDisk_data();
    void exportFailsOnAFullDisk();
    void malformedCsvDryRun_data();
    void malformedCsvDryRun();
    void jsonProblems_data();
    void jsonProblems();
    void largeFilesDryRun();
    void applyAppendsWithoutChangingExisting();
    void duplicatesComparedAsText_data();
    void duplicatesComparedAsText();
    void categoryLimit();
    void applyRefusedAfterChange();
    void importProfilePair();
    void reimportFindsPicturesAgain();
    void jsonReadersAgree_data();
    void jsonReadersAgree();
    void jsonReadInPieces_data();
    void jsonReadInPieces();
    void jsonReadFailureIsReported();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // A data folder with two categories, for the dry-run tests.
    QString smallLibrary();
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestExchange::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestExchange::smallLibrary()
{
    const QString dataDir = path(QStringLiteral("data"));
    QDir().mkpath(dataDir);
    writeLibrary(dataDir, {{QStringLiteral("常用"), {QStringLiteral("您好")}}, {QStringLiteral("售后"), {}}});
    return dataDir;
}

void TestExchange::roundTrip_data()
{
    QTest::addColumn<exchange::FileFormat>("format");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("csv") << exchange::FileFormat::Csv << QStringLiteral("导出.csv");
    QTest::newRow("json") << exchange::FileFormat::Json << QStringLiteral("导出.json");
}

void TestExchange::roundTrip()
{
    QFETCH(exchange::FileFormat, format);
    QFETCH(QString, fileName);
    const QString source = path(QStringLiteral("source"));
    QDir().mkpath(source + QStringLiteral("/one"));
    QDir().mkpath(source + QStringLiteral("/two"));
    // Two pictures of one name in different folders, one named in Chinese
    // with a blank, one given relative to the data folder.
    writeBytes(source + QStringLiteral("/one/a.png"), "picture one");
    writeBytes(source + QStringLiteral("/two/a.png"), "picture two");
    writeBytes(source + QStringLiteral("/two/图 片.png"), "picture three");
    const QString marker = store::kPictureMarker;
    writeLibrary(source,
                 {{QStringLiteral("常用 问候"),
                   {QStringLiteral("亲，您好！[fh]有什么可以帮您？"), QStringLiteral("他说：\"好的\"，然后走了"),
                    QStringLiteral("a,b,\"c\""), QStringLiteral("😀 表情 🎉 emoji"), QStringLiteral("  前后空格  "),
                    QStringLiteral("两行[fh][fh]空一行[fh]"), QStringLiteral("\"整个带引号\""),
                    QStringLiteral("C:\\路径\\a\tb/c"), QStringLiteral("€5 ¥8 ㈠ \u1E3F 控制\u0001符")}},
                  {QStringLiteral("图片, \"引号\""),
                   {marker + source + QStringLiteral("/one/a.png"), marker + source + QStringLiteral("/two/a.png"),
                    marker + QStringLiteral("two/图 片.png"), QStringLiteral("文字夹在图片中间")}},
                  {QStringLiteral("空分类"), {}},
                  {QStringLiteral("最后"), {QStringLiteral("完")}}});
    const QList<QPair<QString, QStringList>> before = libraryOf(source);

    const QString exported = path(fileName);
    const exchange::ExportOutcome out = exchange::exportLibrary(source, exported, format);
    QVERIFY2(out.ok, qPrintable(out.error));
    QCOMPARE(out.categories, 4);
    QCOMPARE(out.snippets, 14);
    QCOMPARE(out.pictures, 3);
    QVERIFY(out.notes.isEmpty());

    const QString target = path(QStringLiteral("target"));
    const exchange::ImportPlan plan = exchange::planImport(target, exported);
    QCOMPARE(plan.report(), QStringList{QStringLiteral("将新增 4 个分类、14 条回复；跳过 0 条重复")});
    QVERIFY(!QFileInfo::exists(target));
    const exchange::ImportOutcome applied = exchange::applyImport(plan);
    QVERIFY2(applied.ok, qPrintable(applied.error));

    const QList<QPair<QString, QStringList>> after = libraryOf(target);
    QCOMPARE(after.size(), before.size());
    for (qsizetype c = 0; c < before.size(); ++c) {
        QCOMPARE(after[c].first, before[c].first);
        QCOMPARE(after[c].second.size(), before[c].second.size());
        for (qsizetype k = 0; k < before[c].second.size(); ++k) {
            const QString &was = before[c].second[k];
            const QString &now = after[c].second[k];
            if (!store::isPictureSnippet(was)) {
                QCOMPARE(now, was);
                continue;
            }
            // A picture now names its copy in the target's pictures folder.
            QVERIFY(store::isPictureSnippet(now));
            const QString copy = pictureFile(target, now);
            QCOMPARE(QFileInfo(copy).absolutePath(), QDir(target).filePath(QStringLiteral("pictures")));
            QVERIFY(QDir::isAbsolutePath(store::picturePath(now)));
            QCOMPARE(readBytes(copy), readBytes(pictureFile(source, was)));
        }
    }

    // The same file again adds nothing: every reply is a duplicate.
    const QByteArray kjBefore = readBytes(store::libraryPath(target));
    const exchange::ImportPlan again = exchange::planImport(target, exported);
    QCOMPARE(again.summary(), QStringLiteral("将新增 0 个分类、0 条回复；跳过 14 条重复"));
    QVERIFY(!again.applicable());
    QVERIFY(exchange::applyImport(again).ok);
    QCOMPARE(readBytes(store::libraryPath(target)), kjBefore);
    QCOMPARE(QDir(target + QStringLiteral("/pictures")).entryList(QDir::Files).size(), 3);
}

void TestExchange::exportedCsvIsRfc4180()
{
    const QString dataDir = path(QStringLiteral("data"));
    QDir().mkpath(dataDir);
    writeLibrary(dataDir, {{QStringLiteral("a,b"),
                            {QStringLiteral("x[fh]y"), QStringLiteral("say \"hi\""), QStringLiteral("plain")}},
                           {QStringLiteral("空"), {}}});
    const exchange::ExportOutcome out =
        exchange::exportLibrary(dataDir, path(QStringLiteral("out.csv")), exchange::FileFormat::Csv);
    QVERIFY(out.ok);
    COMPARE_BYTES(readBytes(path(QStringLiteral("out.csv"))), QByteArray("\xEF\xBB\xBF"
                                                                         "category,number,kind,content\r\n"
                                                                         "\"a,b\",1,text,\"x\ny\"\r\n"
                                                                         "\"a,b\",2,text,\"say \"\"hi\"\"\"\r\n"
                                                                         "\"a,b\",3,text,plain\r\n") +
                                                                  QStringLiteral("空,,,\r\n").toUtf8());
    // No pictures, no picture folder.
    QVERIFY(!QFileInfo::exists(exchange::pictureFolderFor(path(QStringLiteral("out.csv")))));
}

void TestExchange::exportInSlicesIsTheSameText_data()
{
    QTest::addColumn<exchange::FileFormat>("format");
    QTest::newRow("csv") << exchange::FileFormat::Csv;
    QTest::newRow("json") << exchange::FileFormat::Json;
}

void TestExchange::exportInSlicesIsTheSameText()
{
    // Slices cut before any snippet, within a category and between
    // categories, empty ones first, between and last among them, give
    // the text of one slice.
    QFETCH(exchange::FileFormat, format);
    const QString dataDir = path(QStringLiteral("data"));
    QDir().mkpath(dataDir);
    const QString picture = store::kPictureMarker + QStringLiteral("a.png");
    writeLibrary(dataDir, {{QStringLiteral("空"), {}},
                           {QStringLiteral("常用,\"引\""),
                            {QStringLiteral("您好"), QStringLiteral("两行[fh]第二行"), QStringLiteral("say \"hi\", ok"),
                             picture, QStringLiteral("再见")}},
                           {QStringLiteral("又空"), {}},
                           {QStringLiteral("一条"), {QStringLiteral("好的")}},
                           {QStringLiteral("末空"), {}}});
    exchange::ExportedLibrary library;
    library.doc = store::loadProfile(store::libraryPath(dataDir)).doc;
    const QStringList names = store::readCategoryNames(store::settingsPath(dataDir), 5);
    for (int c = 1; c <= 5; ++c) {
        exchange::CategoryLines &category = library.categories.emplace_back();
        category.name = names[c - 1];
        category.lines = store::categoryItemLines(*library.doc, c);
        for (int line : category.lines) {
            category.values.push_back(library.doc->storedValue(line));
            if (library.doc->value(line) == picture)
                library.pictures.insert(line, QStringLiteral("out_pictures/a.png"));
        }
    }
    QCOMPARE(library.pictures.size(), 1);
    const auto text = [&](qsizetype sliceBytes) {
        const QString out = path(QStringLiteral("out%1").arg(sliceBytes));
        store::AtomicFileWriter file(out);
        if (!file.open() || !exchange::writeExportedLibrary(library, format, file, sliceBytes) || !file.commit())
            return QByteArray();
        return readBytes(out);
    };
    const QByteArray whole = text(1 << 30);
    QVERIFY(whole.contains("out_pictures/a.png"));
    QVERIFY(whole.contains(QStringLiteral("末空").toUtf8()));
    for (qsizetype sliceBytes : {1, 40, 80})
        COMPARE_BYTES(text(sliceBytes), whole);
}

void TestExchange::exportFailsOnAFullDisk_data()
{
    QTest::addColumn<exchange::FileFormat>("format");
    QTest::newRow("csv") << exchange::FileFormat::Csv;
    QTest::newRow("json") << exchange::FileFormat::Json;
}

void TestExchange::exportFailsOnAFullDisk()
{
    // About 4 MB of text: several pieces are handed to the file, and the
    // disk is full after the first.
    QFETCH(exchange::FileFormat, format);
    const QString dataDir = path(QStringLiteral("data"));
    QDir().mkpath(dataDir);
    QStringList replies;
    for (int i = 0; i < 2000; ++i)
        replies.append(QString::number(i) + QStringLiteral("您好，感谢您的耐心等待").repeated(60));
    writeLibrary(dataDir, {{QStringLiteral("常用"), replies}});
    const QString out = path(QStringLiteral("out.txt"));
    writeBytes(out, "old export");
    exchange::ExportOutcome outcome;
    {
        const FileSizeLimit limit(1536 * 1024);
        outcome = exchange::exportLibrary(dataDir, out, format);
    }
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.error.contains(out), qPrintable(outcome.error));
    QCOMPARE(readBytes(out), QByteArray("old export"));
    // With room, the same export is written whole.
    QVERIFY(exchange::exportLibrary(dataDir, out, format).ok);
    QVERIFY(QFileInfo(out).size() > 3 << 20);
}

void TestExchange::malformedCsvDryRun_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QStringList>("report"); // each line's beginning
    const QByteArray ok = QStringLiteral("新类,1,text,好的\r\n").toUtf8();
    const QString added = QStringLiteral("将新增 1 个分类、1 条回复；跳过 0 条重复");
    const QString listed = QStringLiteral("以下 1 处有问题，不会导入：");
    // clang-format off
    QTest::newRow("unbalanced quote") << ok + "x,1,text,\"abc\r\nx,2,text,def\r\n" << QStringList{added, listed, QStringLiteral("第 3 行：引号没有闭合，直到文件末尾")};
    QTest::newRow("wrong column count") << ok + "x,1,text\r\n" << QStringList{added, listed, QStringLiteral("第 3 行：应有 4 列，实有 3 列")};
    QTest::newRow("too many columns") << "x,1,text,a,b\r\n" + ok << QStringList{added, listed, QStringLiteral("第 2 行：应有 4 列，实有 5 列")};
    QTest::newRow("quote inside unquoted field") << "x,1,text,ab\"c\"\r\n" + ok << QStringList{added, listed, QStringLiteral("第 2 行：引号出现在未用引号括起的字段中")};
    QTest::newRow("text after closing quote") << "x,1,text,\"ab\"c\r\n" + ok << QStringList{added, listed, QStringLiteral("第 2 行：右引号后面应是逗号或换行")};
    QTest::newRow("unknown kind") << "x,1,video,a\r\n" + ok << QStringList{added, listed, QStringLiteral("第 2 行：未知类型「video」（应为 text 或 picture）")};
    QTest::newRow("empty content") << "x,1,text,\r\n" + ok << QStringList{added, listed, QStringLiteral("第 2 行：内容为空")};
    QTest::newRow("number not positive") << "x,0,text,a\r\n" + ok << QStringList{added, listed, QStringLiteral("第 2 行：序号「0」不是正整数")};
    QTest::newRow("empty category name") << ",1,text,a\r\n" + ok << QStringList{added, listed, QStringLiteral("第 2 行：分类名为空")};
    QTest::newRow("text taken for a picture") << QStringLiteral("x,1,text,`图`：a.png\r\n").toUtf8() + ok << QStringList{added, listed, QStringLiteral("第 2 行：文字内容以「`图`」开头")};
    QTest::newRow("missing picture") << "x,1,picture,nothere.png\r\n" + ok << QStringList{added, listed, QStringLiteral("第 2 行：图片文件不存在：")};
    QTest::newRow("line after a two-line field") << QByteArray("x,1,text,\"a\r\nb\"\r\ny,1,sound,c\r\n") << QStringList{added, listed, QStringLiteral("第 4 行：未知类型「sound」")};
    QTest::newRow("invalid UTF-8 refuses the file") << ok + "x,1,text,ok\r\nx,2,text,\xff\xfe\r\n" << QStringList{QStringLiteral("第 4 行：不是有效的 UTF-8 文本，整个文件未导入")};
    QTest::newRow("invalid UTF-8 in a row left out") << ",1,text,\xff\r\n" + ok << QStringList{QStringLiteral("第 2 行：不是有效的 UTF-8 文本，整个文件未导入")};
    QTest::newRow("GBK file refuses the file") << store::encodeGbk(QStringLiteral("x,1,text,您好\r\n")) << QStringList{QStringLiteral("第 2 行：不是有效的 UTF-8 文本")};
    // clang-format on
}

void TestExchange::malformedCsvDryRun()
{
    QFETCH(QByteArray, rows);
    QFETCH(QStringList, report);
    const QString dataDir = smallLibrary();
    const QByteArray kj = readBytes(store::libraryPath(dataDir));
    const QByteArray set = readBytes(store::settingsPath(dataDir));
    const QString csv = path(QStringLiteral("in.csv"));
    writeBytes(csv, "category,number,kind,content\r\n" + rows);

    const exchange::ImportPlan plan = exchange::planImport(dataDir, csv);
    const QStringList actual = plan.report();
    QCOMPARE(actual.size(), report.size());
    for (qsizetype i = 0; i < report.size(); ++i)
        QVERIFY2(actual[i].startsWith(report[i]), qPrintable(actual[i]));
    // The dry run wrote nothing.
    QCOMPARE(readBytes(store::libraryPath(dataDir)), kj);
    QCOMPARE(readBytes(store::settingsPath(dataDir)), set);
    QVERIFY(!QFileInfo::exists(QDir(dataDir).filePath(QStringLiteral("pictures"))));
    // A refused file imports nothing; otherwise only the good row goes in.
    const exchange::ImportOutcome applied = exchange::applyImport(plan);
    QCOMPARE(applied.ok, plan.fatal.isEmpty());
    const QStringList newNames =
        store::readCategoryNames(store::settingsPath(dataDir), store::readCategoryCount(store::settingsPath(dataDir)));
    QCOMPARE(newNames.size(), plan.fatal.isEmpty() ? 3 : 2);
}

void TestExchange::jsonProblems_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("report");
    // clang-format off
    QTest::newRow("broken JSON") << QByteArray("{\"categories\": [\n{\"name\": \"a\",\n\"snippets\": [}\n]}") << QStringList{QStringLiteral("第 3 行：JSON 格式错误")};
    QTest::newRow("content not UTF-8") << QByteArray("{\"categories\": [{\"name\": \"a\", \"snippets\": [{\"kind\": \"text\", \"content\": \"\xff\"}]}]}") << QStringList{QStringLiteral("第 1 行：JSON 格式错误")};
    QTest::newRow("content not UTF-8 in a category left out") << QByteArray("{\"categories\": [{\"name\": \"\", \"snippets\": [{\"kind\": \"text\", \"content\": \"\xff\"}]}, {\"name\": \"b\", \"snippets\": []}]}") << QStringList{QStringLiteral("第 1 行：JSON 格式错误")};
    QTest::newRow("not an export") << QByteArray("[1, 2]") << QStringList{QStringLiteral("不是导出的库文件")};
    QTest::newRow("unknown kind and empty name") << QStringLiteral(R"({"categories": [{"name": "新", "snippets": [{"kind": "text", "content": "好"}, {"kind": "audio", "content": "x"}]}, {"name": "", "snippets": []}]})").toUtf8() << QStringList{QStringLiteral("将新增 1 个分类、1 条回复；跳过 0 条重复"), QStringLiteral("以下 2 处有问题"), QStringLiteral("第 1 个分类「新」第 2 条：未知类型「audio」"), QStringLiteral("第 2 个分类：分类名为空")};
    // clang-format on
}

void TestExchange::jsonProblems()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, report);
    const QString dataDir = smallLibrary();
    writeBytes(path(QStringLiteral("in.json")), json);
    const QStringList actual = exchange::planImport(dataDir, path(QStringLiteral("in.json"))).report();
    QCOMPARE(actual.size(), report.size());
    for (qsizetype i = 0; i < report.size(); ++i)
        QVERIFY2(actual[i].startsWith(report[i]), qPrintable(actual[i]));
}

void TestExchange::largeFilesDryRun()
{
    const QString dataDir = smallLibrary();
    const QByteArray kj = readBytes(store::libraryPath(dataDir));
    const QByteArray set = readBytes(store::settingsPath(dataDir));
    // 50 MB of rows in ten categories, a bad row in the middle and a quote
    // left open on the last line.
    const QString big = path(QStringLiteral("big.csv"));
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("category,number,kind,content\r\n");
        const QByteArray padding = QStringLiteral("，感谢您的耐心等待").repeated(17).toUtf8();
        int line = 1;
        for (qint64 size = 0; size < (50 << 20);) {
            ++line;
            const QByteArray kind = line == 50000 ? "video" : "text";
            size += file.write("类" + QByteArray::number(line % 10) + ',' + QByteArray::number(line) + ',' + kind +
                               ",第" + QByteArray::number(line) + "条" + padding + "\r\n");
        }
        file.write("类1,1,text,\"never closed\r\n");
        const int lines = line + 1;
        file.close();
        const exchange::ImportPlan plan = exchange::planImport(dataDir, big);
        QCOMPARE(plan.summary(), QStringLiteral("将新增 10 个分类、%1 条回复；跳过 0 条重复").arg(lines - 3));
        QCOMPARE(plan.problems.lines(),
                 QStringList({QStringLiteral("第 50000 行：未知类型「video」（应为 text 或 picture）"),
                              QStringLiteral("第 %1 行：引号没有闭合，直到文件末尾").arg(lines)}));
    }
    // 50 MB inside one quoted field that never closes: one bad row, and the
    // field is not held in memory beyond its limit.
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("category,number,kind,content\r\n类,1,text,\"");
        const QByteArray chunk = QByteArray("a,b\r\n").repeated(1 << 16);
        for (int i = 0; i < (50 << 20) / chunk.size() + 1; ++i)
            file.write(chunk);
        file.close();
        const exchange::ImportPlan plan = exchange::planImport(dataDir, big);
        QCOMPARE(plan.report(), QStringList({QStringLiteral("将新增 0 个分类、0 条回复；跳过 0 条重复"),
                                             QStringLiteral("以下 1 处有问题，不会导入："),
                                             QStringLiteral("第 2 行：引号没有闭合，直到文件末尾")}));
    }
    QCOMPARE(readBytes(store::libraryPath(dataDir)), kj);
    QCOMPARE(readBytes(store::settingsPath(dataDir)), set);
}

void TestExchange::applyAppendsWithoutChangingExisting()
{
    const QString dataDir = path(QStringLiteral("data"));
    QDir().mkpath(dataDir);
    // 售后 has one reply; key 2 ends its list and keys 3 and 4 are left over
    // from before. set.ini holds a stale name h3.
    const QByteArray kj =
        store::encodeGbk(QStringLiteral("[1]\r\n1=\"您好\"\r\n2=\"再见\"\r\n\r\n"
                                        "[2]\r\n1=\"退货地址\"\r\n2=\"\"\r\n3=\"旧一\"\r\n4=\"旧二\"\r\n"));
    const QByteArray set = store::encodeGbk(
        QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"常用\"\r\nh2=\"售后\"\r\nh3=\"旧名\"\r\nwidth=\"4000\"\r\n"));
    writeBytes(store::libraryPath(dataDir), kj);
    writeBytes(store::settingsPath(dataDir), set);
    const QString csv = path(QStringLiteral("in.csv"));
    writeBytes(csv, QStringLiteral("category,number,kind,content\r\n"
                                   "新分类,2,text,第二\r\n"
                                   "售后,1,text,退货地址\r\n"
                                   "售后,2,text,换货请联系\r\n"
                                   "新分类,1,text,第一\r\n"
                                   "售后,3,text,\"运费\n说明\"\r\n"
                                   "售后,4,text,换货请联系\r\n")
                        .toUtf8());
    const exchange::ImportPlan plan = exchange::planImport(dataDir, csv);
    QCOMPARE(plan.report(), QStringList{QStringLiteral("将新增 1 个分类、4 条回复；跳过 2 条重复")});
    QVERIFY(exchange::applyImport(plan).ok);

    QCOMPARE(libraryOf(dataDir),
             (QList<QPair<QString, QStringList>>{
                 {QStringLiteral("常用"), {QStringLiteral("您好"), QStringLiteral("再见")}},
                 {QStringLiteral("售后"),
                  {QStringLiteral("退货地址"), QStringLiteral("换货请联系"), QStringLiteral("运费[fh]说明")}},
                 {QStringLiteral("新分类"), {QStringLiteral("第一"), QStringLiteral("第二")}}}));
    // Category 1 and the settings other than names and count keep their bytes.
    const QByteArray kjAfter = readBytes(store::libraryPath(dataDir));
    QVERIFY(kjAfter.startsWith(
        store::encodeGbk(QStringLiteral("[1]\r\n1=\"您好\"\r\n2=\"再见\"\r\n\r\n[2]\r\n1=\"退货地址\"\r\n"))));
    QVERIFY(readBytes(store::settingsPath(dataDir)).contains("width=\"4000\"\r\n"));
}

void TestExchange::duplicatesComparedAsText_data()
{
    QTest::addColumn<QByteArray>("stored"); // the reply in kj.ini
    QTest::addColumn<QString>("imported");  // the text of the row
    QTest::addColumn<bool>("duplicate");
    const QByteArray damaged = QByteArray::fromHex("c422c4e3"); // a lead byte with no trail byte
    // clang-format off
    QTest::newRow("same text") << store::encodeGbk(QStringLiteral("您好")) << QStringLiteral("您好") << true;
    QTest::newRow("other text") << store::encodeGbk(QStringLiteral("您好")) << QStringLiteral("您好！") << false;
    QTest::newRow("line break as stored") << QByteArray("a[fh]b") << QStringLiteral("a\r\nb") << true;
    QTest::newRow("four-byte form") << store::encodeGbk(QStringLiteral("好😀")) << QStringLiteral("好😀") << true;
    QTest::newRow("damaged bytes, read as text") << damaged << store::decodeGbk(damaged) << true;
    // clang-format on
}

void TestExchange::duplicatesComparedAsText()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, imported);
    QFETCH(bool, duplicate);
    const QString dataDir = smallLibrary();
    writeBytes(store::libraryPath(dataDir), "[1]\r\n1=\"" + stored + "\"\r\n");
    const QString csv = path(QStringLiteral("in.csv"));
    writeBytes(csv, "category,number,kind,content\r\n" +
                        exchange::csvRecord({QStringLiteral("常用"), "1", "text", imported}));
    const exchange::ImportPlan plan = exchange::planImport(dataDir, csv);
    QCOMPARE(plan.report(), QStringList{QStringLiteral("将新增 0 个分类、%1 条回复；跳过 %2 条重复")
                                            .arg(duplicate ? 0 : 1)
                                            .arg(duplicate ? 1 : 0)});
}

void TestExchange::categoryLimit()
{
    const QString dataDir = path(QStringLiteral("data"));
    QDir().mkpath(dataDir);
    QList<QPair<QString, QStringList>> full;
    for (int c = 1; c <= 254; ++c)
        full.append({QStringLiteral("c%1").arg(c), {}});
    writeLibrary(dataDir, full);
    writeBytes(path(QStringLiteral("in.csv")),
               "category,number,kind,content\r\nA,1,text,a\r\nB,1,text,b\r\nc7,1,text,x\r\n");
    const exchange::ImportPlan plan = exchange::planImport(dataDir, path(QStringLiteral("in.csv")));
    QCOMPARE(plan.report(),
             QStringList({QStringLiteral("将新增 1 个分类、2 条回复；跳过 0 条重复"),
                          QStringLiteral("以下 1 处有问题，不会导入："),
                          QStringLiteral("第 3 行：分类「B」未导入：分类数不能超过 255 个（其 1 条回复也未导入）")}));
    QVERIFY(exchange::applyImport(plan).ok);
    QCOMPARE(store::readCategoryCount(store::settingsPath(dataDir)), 255);
    QCOMPARE(store::readCategoryItems(store::libraryPath(dataDir), 7), QStringList{QStringLiteral("x")});
}

void TestExchange::applyRefusedAfterChange()
{
    const QString dataDir = smallLibrary();
    writeBytes(path(QStringLiteral("in.csv")), "category,number,kind,content\r\nA,1,text,a\r\n");
    const exchange::ImportPlan plan = exchange::planImport(dataDir, path(QStringLiteral("in.csv")));
    QVERIFY(plan.applicable());
    QCOMPARE(WriteINI(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("added meanwhile"),
                      store::libraryPath(dataDir)),
             QStringLiteral("1"));
    const QByteArray kj = readBytes(store::libraryPath(dataDir));
    const exchange::ImportOutcome applied = exchange::applyImport(plan);
    QVERIFY(!applied.ok);
    QVERIFY(applied.error.contains(QStringLiteral("重新导入")));
    QCOMPARE(readBytes(store::libraryPath(dataDir)), kj);
    QCOMPARE(store::readCategoryCount(store::settingsPath(dataDir)), 2);
}

void TestExchange::importProfilePair()
{
    const QString other = path(QStringLiteral("other"));
    QDir().mkpath(other + QStringLiteral("/pics"));
    writeBytes(other + QStringLiteral("/pics/logo.png"), "logo bytes");
    const QString marker = store::kPictureMarker;
    writeLibrary(other, {{QStringLiteral("售后"), {QStringLiteral("退货地址"), QStringLiteral("新的[fh]两行")}},
                         {QStringLiteral("图片"),
                          {marker + QStringLiteral("pics/logo.png"), marker + QStringLiteral("pics/gone.png")}}});
    const QString dataDir = smallLibrary();
    const QByteArray kj = readBytes(store::libraryPath(dataDir));

    // The folder and the path of its kj.ini are the same source.
    const exchange::ImportPlan byFolder = exchange::planImport(dataDir, other);
    const exchange::ImportPlan byFile = exchange::planImport(dataDir, store::libraryPath(other));
    const QStringList expected{QStringLiteral("将新增 1 个分类、3 条回复；跳过 0 条重复"),
                               QStringLiteral("以下 1 处有问题，不会导入："),
                               QStringLiteral("第 6 行：图片文件不存在：%1/pics/gone.png").arg(other)};
    QCOMPARE(byFolder.report(), expected);
    QCOMPARE(byFile.report(), expected);
    QCOMPARE(readBytes(store::libraryPath(dataDir)), kj);

    QVERIFY(exchange::applyImport(byFolder).ok);
    const QString copy = QDir(dataDir).filePath(QStringLiteral("pictures/logo.png"));
    QCOMPARE(libraryOf(dataDir),
             (QList<QPair<QString, QStringList>>{
                 {QStringLiteral("常用"), {QStringLiteral("您好")}},
                 {QStringLiteral("售后"), {QStringLiteral("退货地址"), QStringLiteral("新的[fh]两行")}},
                 {QStringLiteral("图片"), {marker + QDir::toNativeSeparators(copy)}}}));
    QCOMPARE(readBytes(copy), QByteArray("logo bytes"));
}

void TestExchange::reimportFindsPicturesAgain()
{
    // The data folder has a picture imported before, under a name of its
    // own, and a reply that names it relative to the data folder.
    const QString dataDir = path(QStringLiteral("data"));
    QDir().mkpath(dataDir + QStringLiteral("/pictures"));
    writeBytes(dataDir + QStringLiteral("/pictures/logo-2.png"), "logo bytes");
    writeBytes(dataDir + QStringLiteral("/pictures/other.png"), "other bytes");
    const QString marker = store::kPictureMarker;
    writeLibrary(dataDir, {{QStringLiteral("图片"), {marker + QStringLiteral("./pictures/logo-2.png")}}});
    // An export's pictures: the same logo under another name, and a new one.
    const QString exported = path(QStringLiteral("export"));
    QDir().mkpath(exported + QStringLiteral("/out_pictures"));
    writeBytes(exported + QStringLiteral("/out_pictures/logo.png"), "logo bytes");
    writeBytes(exported + QStringLiteral("/out_pictures/new.png"), "new bytes");
    const QString csv = exported + QStringLiteral("/out.csv");
    writeBytes(csv, QStringLiteral("category,number,kind,content\r\n"
                                   "图片,1,picture,out_pictures/logo.png\r\n"
                                   "图片,2,picture,out_pictures/new.png\r\n"
                                   "新类,1,picture,out_pictures/logo.png\r\n")
                        .toUtf8());

    const exchange::ImportPlan plan = exchange::planImport(dataDir, csv);
    QCOMPARE(plan.report(), QStringList{QStringLiteral("将新增 1 个分类、2 条回复；跳过 1 条重复")});
    QVERIFY2(exchange::applyImport(plan).ok, qPrintable(exchange::applyImport(plan).error));
    // Only the new picture was copied; the new category names the logo
    // that was there.
    const QString pictures = dataDir + QStringLiteral("/pictures");
    QCOMPARE(QDir(pictures).entryList(QDir::Files), QStringList({"logo-2.png", "new.png", "other.png"}));
    const QString logo = QDir::toNativeSeparators(QDir(pictures).filePath(QStringLiteral("logo-2.png")));
    const QString fresh = QDir::toNativeSeparators(QDir(pictures).filePath(QStringLiteral("new.png")));
    QCOMPARE(libraryOf(dataDir),
             (QList<QPair<QString, QStringList>>{
                 {QStringLiteral("图片"), {marker + QStringLiteral("./pictures/logo-2.png"), marker + fresh}},
                 {QStringLiteral("新类"), {marker + logo}}}));

    // The same file once more finds every picture and every reply again.
    const QByteArray kj = readBytes(store::libraryPath(dataDir));
    const exchange::ImportPlan again = exchange::planImport(dataDir, csv);
    QCOMPARE(again.summary(), QStringLiteral("将新增 0 个分类、0 条回复；跳过 3 条重复"));
    QVERIFY(exchange::applyImport(again).ok);
    QCOMPARE(readBytes(store::libraryPath(dataDir)), kj);
    QCOMPARE(QDir(pictures).entryList(QDir::Files).size(), 3);
}

void TestExchange::jsonReadersAgree_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("quick"); // whether the quick reader takes it
    const QByteArray plain =
        QStringLiteral(
            R"({"format": "velmora-library", "version": 1, "extra": {"a": [1, -2.5, true, false, null, {}, []]},
 "categories": [{"name": "常用", "snippets": [{"kind": "text", "content": "好\n\"引\"\\\/ \u00e9\ud83d\ude00\t"}, {"content": "无类型"}]},
 {"snippets": [], "name": "空"}, {"name": "无列表"}]})")
            .toUtf8();
    // clang-format off
    QTest::newRow("export shape with escapes and other keys") << plain << true;
    QTest::newRow("escapes of one to four UTF-8 bytes") << QByteArray(R"({"categories": [{"name": "\u0041\u4e2d", "snippets": [{"kind": "te\u0078t", "content": "\u0000\u007f\u0080\u07ff\u0800\uffff\ud800\udc00\udbff\udfff"}]}]})") << true;
    QTest::newRow("no categories") << QByteArray(R"({"categories": []})") << true;
    QTest::newRow("key written with an escape") << QByteArray(R"({"categories": [{"n\u0061me": "a"}]})") << false;
    QTest::newRow("name given twice") << QByteArray(R"({"categories": [{"name": "a", "name": "b"}]})") << false;
    QTest::newRow("name not a string") << QByteArray(R"({"categories": [{"name": 5, "snippets": []}]})") << false;
    QTest::newRow("category not an object") << QByteArray(R"({"categories": ["a"]})") << false;
    QTest::newRow("number with exponent") << QByteArray(R"({"v": 1e3, "categories": []})") << false;
    QTest::newRow("number with leading zero") << QByteArray(R"({"v": 01, "categories": []})") << false;
    QTest::newRow("array at the root") << QByteArray(R"([{"categories": []}])") << false;
    QTest::newRow("trailing comma") << QByteArray(R"({"categories": [],})") << false;
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{\"categories\": []}") << false;
    QTest::newRow("text after the end") << QByteArray(R"({"categories": []} x)") << false;
    QTest::newRow("half a surrogate pair") << QByteArray(R"({"categories": [{"name": "\ud800"}]})") << false;
    QTest::newRow("invalid UTF-8") << QByteArray("{\"categories\": [{\"name\": \"\xff\"}]}") << false;
    QTest::newRow("control character in a string") << QByteArray("{\"categories\": [{\"name\": \"a\tb\"}]}") << false;
    // clang-format on
}

void TestExchange::jsonReadersAgree()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, quick);
    const std::optional<QList<exchange::JsonCategory>> read = exchange::quickJsonCategories(json);
    QCOMPARE(read.has_value(), quick);
    if (!quick)
        return;
    QJsonParseError error;
    const std::optional<QList<exchange::JsonCategory>> parsed =
        exchange::jsonCategories(QJsonDocument::fromJson(json, &error));
    QCOMPARE(error.error, QJsonParseError::NoError);
    QVERIFY(parsed);
    QCOMPARE(read->size(), parsed->size());
    for (qsizetype c = 0; c < read->size(); ++c) {
        QCOMPARE((*read)[c].name, (*parsed)[c].name);
        QCOMPARE((*read)[c].snippets.size(), (*parsed)[c].snippets.size());
        for (qsizetype s = 0; s < (*read)[c].snippets.size(); ++s) {
            QCOMPARE((*read)[c].snippets[s].kind, (*parsed)[c].snippets[s].kind);
            QCOMPARE((*read)[c].snippets[s].content, (*parsed)[c].snippets[s].content);
        }
    }
}

void TestExchange::jsonReadInPieces_data()
{
    QTest::addColumn<QByteArray>("json");
    // Pieces of a few bytes split keys, escapes, numbers, literals and
    // characters of two to four bytes; a content longer than a piece makes
    // the buffer grow; the snippets before a name are kept until it comes.
    const QByteArray content = QStringLiteral("您好，亲！").repeated(40).toUtf8();
    // clang-format off
    QTest::newRow("export shape") << QStringLiteral(R"({"format": "velmora-library", "version": 1, "categories": [
 {"name": "常用é", "snippets": [{"kind": "text", "content": "好\n\"引\"\u00e9\ud83d\ude00😀"}, {"kind": "picture", "content": "图/a.png"}]},
 {"name": "长", "snippets": [{"kind": "text", "content": "%1"}]}]})").arg(QString::fromUtf8(content)).toUtf8();
    QTest::newRow("other keys around the content") << QByteArray(R"({"x": [1, -2.5, true, false, null, {"a": "\u0041"}], "categories": [{"name": "a", "snippets": [{"content": "c1", "n": 123456789012345, "kind": "text", "y": "long long string value"}]}]})");
    QTest::newRow("snippets before the name") << QStringLiteral(R"({"categories": [{"snippets": [{"kind": "text", "content": "早"}, {"content": "无类型"}], "name": "后名"}, {"name": "无列表"}]})").toUtf8();
    QTest::newRow("not taken: key twice") << QByteArray(R"({"categories": [{"name": "a", "snippets": [{"content": "x", "content": "y"}]}]})");
    QTest::newRow("not taken: text after the end") << QByteArray(R"({"categories": []} x)");
    QTest::newRow("not taken: cut in a string") << QByteArray(R"({"categories": [{"name": "ab)");
    // clang-format on
}

void TestExchange::jsonReadInPieces()
{
    QFETCH(QByteArray, json);
    // Read at once from memory, and gathered as lists.
    const std::optional<QList<exchange::JsonCategory>> lists = exchange::quickJsonCategories(json);
    QByteArrayList whole;
    if (lists) {
        for (const exchange::JsonCategory &category : *lists) {
            whole.append("category " + category.name.toUtf8());
            for (const exchange::JsonSnippet &snippet : category.snippets)
                whole.append("snippet " + snippet.kind.toUtf8() + ' ' + snippet.content);
        }
    }
    for (qsizetype piece : {1, 2, 3, 5, 7, 64, 1 << 20}) {
        QBuffer device(&json);
        QVERIFY(device.open(QIODevice::ReadOnly));
        RecordingSink sink;
        const exchange::QuickRead read = exchange::readQuickJson(device, sink, exchange::ContentCheck::Here, piece);
        QCOMPARE(read, lists ? exchange::QuickRead::Read : exchange::QuickRead::NotTaken);
        if (lists)
            QCOMPARE(sink.lines, whole);
    }
}

void TestExchange::jsonReadFailureIsReported()
{
    // The device fails where the document goes on: the reading is not
    // taken for a document that ends there.
    FailingDevice device(QByteArray(R"({"categories": [{"name": "a", "snippets": [)"));
    RecordingSink sink;
    QCOMPARE(exchange::readQuickJson(device, sink, exchange::ContentCheck::Here, 4), exchange::QuickRead::ReadFailed);
}

QTEST_GUILESS_MAIN(TestExchange)
#include "test_exchange.moc"
