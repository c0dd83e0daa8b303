// Export of the library as CSV and JSON and import of such files or of
// another kj.ini/set.ini pair: the round trip, the dry run, the CSV records
// and JSON documents read, the pictures taken, and what the import writes.
#include "exchange/csv.h"
#include "exchange/exporter.h"
#include "exchange/importplan.h"
#include "filesizelimit.h"
#include "picturefiles.h"
#include "store/atomicfile.h"
#include "store/datadir.h"
#include "store/gbk.h"
#include "store/profile.h"
#include "store/profilefile.h"
#include "store/settings.h"
#include "store/snippets.h"
#include "testutil.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using testutil::readBytes;
using testutil::writeBytes;

namespace {

// Writes a library through the store: categories with names and stored
// values, in order.
void writeLibrary(const QString &dataDir, const QList<QPair<QString, QStringList>> &categories)
{
    // sun holds the number of categories and h1, h2 and so on their names, so two categories give
    // sun=2, h1 and h2. libraryOf() reads the same keys back.
    QList<QPair<QString, QString>> settings{{QStringLiteral("sun"), QString::number(categories.size())}};
    for (qsizetype c = 0; c < categories.size(); ++c) {
        settings.append({QStringLiteral("h%1").arg(c + 1), categories[c].first});
        QList<QPair<QString, QString>> items;
        // Replies get the keys 1, 2, 3 without a gap, because a missing or empty key would end the
        // list when the store reads it.
        for (qsizetype k = 0; k < categories[c].second.size(); ++k)
            items.append({QString::number(k + 1), categories[c].second[k]});
        // An empty category gets no section here and exists through its name and the count alone.
        // A library made up of empty categories therefore has no kj.ini written by this helper.
        if (!items.isEmpty())
            QVERIFY(store::writeValues(store::libraryPath(dataDir), QString::number(c + 1), items));
    }
    QVERIFY(store::writeValues(store::settingsPath(dataDir), store::kSettingsSection, settings));
}

// The names and stored values of a data folder, categories 1..sun.
QList<QPair<QString, QStringList>> libraryOf(const QString &dataDir)
{
    // The count comes from set.ini, so sections of kj.ini beyond it don't show up in the result. A
    // stale name such as h3 beside sun=2 is left out in the same way.
    const int count = store::readCategoryCount(store::settingsPath(dataDir));
    const QStringList names = store::readCategoryNames(store::settingsPath(dataDir), count);
    QList<QPair<QString, QStringList>> out;
    // Categories are numbered from 1 in both files while the list of names starts at 0, hence
    // names[c - 1] beside readCategoryItems(..., c).
    for (int c = 1; c <= count; ++c)
        out.append({names[c - 1], store::readCategoryItems(store::libraryPath(dataDir), c)});
    return out;
}

// A picture value of a library, resolved to the file it names.
QString pictureFile(const QString &dataDir, const QString &value)
{
    // The value has the picture marker in front of a path. The path is taken out first, and a
    // relative one such as two/a.png is then looked up from the data folder, so the result can be
    // opened directly.
    return store::resolvePicturePath(dataDir, store::picturePath(value));
}

// The bytes of a small PNG picture of one colour.
QByteArray pictureBytes(const QColor &color)
{
    // The same colour gives the same bytes on every call. The tests count on this when they
    // compare a copied file with a fresh pictureBytes(Qt::red) or expect two files to be
    // recognised as one picture.
    return testfiles::pngBytes(testfiles::solidImage(4, color));
}

// The permission bits of a file.
int modeOf(const QString &path)
{
    // stat() follows links, so the mode is that of the file itself. The mask 07777 drops the file
    // type bits, and a failed call gives -1, which equals no mode a test expects.
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. The tests share no files: what they need is written into m_dir, which
// init() replaces before each run. Most follow one path: build a library, plan an import, compare
// the plan's report, apply it and read the library back through the store.
class TestExchange : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this by its name before every test and again before every data row, so it must
    // stay a private slot with this spelling.
    void init();
    void roundTrip_data();
    void roundTrip();
    void exportedCsvIsRfc4180();
    void exportedLayout_data();
    void exportedLayout();
    void exportFailsOnAFullDisk_data();
    void exportFailsOnAFullDisk();
    void exportRefusesUnreadableDataFiles_data();
    void exportRefusesUnreadableDataFiles();
    void csvRecords_data();
    void csvRecords();
    void malformedCsvDryRun_data();
    void malformedCsvDryRun();
    void csvRefusedWhole_data();
    void csvRefusedWhole();
    void jsonProblems_data();
    void jsonProblems();
    void jsonInAnyLayout();
    void largeFilesDryRun();
    void largeJsonExportImportsAgain();
    void applyAppendsWithoutChangingExisting();
    void duplicatesComparedAsText_data();
    void duplicatesComparedAsText();
    void categoryLimit();
    void applyRefusedAfterChange();
    void importProfilePair();
    void badCategoryCountInTheOtherLibrary();
    void badCategoryCountInThisLibrary();
    void reimportFindsPicturesAgain();
    void reimportingOwnExportAddsNothing();
    void picturesOnly_data();
    void picturesOnly();
    void copiedPictureTakesTheFolderPermissions_data();
    void copiedPictureTakesTheFolderPermissions();
    void missingPictureIsKept();

private:
    // Gives an absolute path inside the temporary folder and creates nothing, so a test can also
    // use it to name a file or folder that must not exist yet.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // A data folder with two categories, for the dry-run tests.
    QString smallLibrary();
    // Held by pointer because the folder is exchanged for each run. Destroying the old
    // QTemporaryDir removes its files from the disk.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestExchange::init()
{
    // A fresh folder for every data row as well, so files such as in.csv or the data folder from
    // one row can't influence the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The dry-run tests rely on these contents: category 1 is 常用 with the single reply 您好, category 2
// is 售后 without replies. An import that adds one category must therefore end at a count of 3.
// Changing the library here changes the numbers expected in many tests.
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
    // The data folder has to exist before writeLibrary() puts its two files there. Making the
    // subfolders creates it on the way.
    QDir().mkpath(source + QStringLiteral("/one"));
    QDir().mkpath(source + QStringLiteral("/two"));
    // Two pictures of one name in different folders, one named in Chinese
    // with a blank, one given relative to the data folder.
    writeBytes(source + QStringLiteral("/one/a.png"), pictureBytes(Qt::red));
    // Green where the other a.png is red, so the byte comparison further down notices if one copy
    // replaced the other or the two were swapped.
    writeBytes(source + QStringLiteral("/two/a.png"), pictureBytes(Qt::green));
    writeBytes(source + QStringLiteral("/two/图 片.png"), pictureBytes(Qt::blue));
    const QString marker = store::kPictureMarker;
    // The texts hold what either format has to quote or escape: commas, quotes, blanks at both
    // ends, backslashes, a tab, a control character and emoji. Line breaks are stored as [fh],
    // also several in a row and at the end. The third category is empty, to see that it survives
    // without any reply.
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
    // Read back through the store instead of reusing the literals above, so the later comparison
    // is between two libraries read in the same way.
    const QList<QPair<QString, QStringList>> before = libraryOf(source);

    const QString exported = path(fileName);
    const exchange::ExportOutcome out = exchange::exportLibrary(source, exported, format);
    QVERIFY2(out.ok, qPrintable(out.error));
    QCOMPARE(out.categories, 4);
    // 9 replies in the first category, 4 in the second, none in the third and 1 in the last make
    // 14. The three pictures are part of that number.
    QCOMPARE(out.snippets, 14);
    QCOMPARE(out.pictures, 3);
    // A note would appear for a picture that could not be copied, as exportedLayout() shows. None
    // here means that all three files were found.
    QVERIFY(out.notes.isEmpty());

    // The target folder isn't created here. Planning against a folder that doesn't exist treats it
    // as an empty library, and the check after the report makes sure that planning didn't create
    // it.
    const QString target = path(QStringLiteral("target"));
    const exchange::ImportPlan plan = exchange::planImport(target, exported);
    QCOMPARE(plan.report(), QStringList{QStringLiteral("将新增 4 个分类、14 条回复；跳过 0 条重复")});
    QVERIFY(!QFileInfo::exists(target));
    // Applying the plan is the step that creates the target folder, its two data files and the
    // pictures folder.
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
            // Text has to come back exactly as stored, including [fh] and outer blanks. Pictures
            // can't be compared as values, because their path changes with the import.
            if (!store::isPictureSnippet(was)) {
                QCOMPARE(now, was);
                continue;
            }
            // A picture now names its copy in the target's pictures folder.
            QVERIFY(store::isPictureSnippet(now));
            const QString copy = pictureFile(target, now);
            QCOMPARE(QFileInfo(copy).absolutePath(), QDir(target).filePath(QStringLiteral("pictures")));
            // The path of a copy is stored in absolute form, even for the picture the source
            // library named relative to its own folder.
            QVERIFY(QDir::isAbsolutePath(store::picturePath(now)));
            // Comparing contents ties each reply to its own picture. The two files called a.png
            // must have received different names in the pictures folder for this to hold.
            QCOMPARE(readBytes(copy), readBytes(pictureFile(source, was)));
        }
    }

    // The same file again adds nothing: every reply is a duplicate.
    const QByteArray kjBefore = readBytes(store::libraryPath(target));
    const exchange::ImportPlan again = exchange::planImport(target, exported);
    QCOMPARE(again.summary(), QStringLiteral("将新增 0 个分类、0 条回复；跳过 14 条重复"));
    // A plan with nothing to add is not applicable, yet applying it counts as a success and must
    // leave kj.ini byte for byte as it was.
    QVERIFY(!again.applicable());
    QVERIFY(exchange::applyImport(again).ok);
    QCOMPARE(readBytes(store::libraryPath(target)), kjBefore);
    // Three files as after the first import: pictures already present are recognised and not
    // copied under a second name.
    QCOMPARE(QDir(target + QStringLiteral("/pictures")).entryList(QDir::Files).size(), 3);
}

void TestExchange::exportedCsvIsRfc4180()
{
    const QString dataDir = path(QStringLiteral("data"));
    QDir().mkpath(dataDir);
    // One value for each reason to quote a field: a comma, a line break and a quote. The value
    // plain needs none and must stay bare.
    writeLibrary(dataDir, {{QStringLiteral("a,b"),
                            {QStringLiteral("x[fh]y"), QStringLiteral("say \"hi\""), QStringLiteral("plain")}},
                           {QStringLiteral("空"), {}}});
    const exchange::ExportOutcome out =
        exchange::exportLibrary(dataDir, path(QStringLiteral("out.csv")), exchange::FileFormat::Csv);
    QVERIFY(out.ok);
    // The byte order mark is a literal of its own because \xBF followed directly by the c of
    // category would be read as one longer hex escape. Rows end in CRLF, while the break inside a
    // field is a single LF. The empty category becomes a row with its name and three empty fields.
    COMPARE_BYTES(readBytes(path(QStringLiteral("out.csv"))), QByteArray("\xEF\xBB\xBF"
                                                                         "category,number,kind,content\r\n"
                                                                         "\"a,b\",1,text,\"x\ny\"\r\n"
                                                                         "\"a,b\",2,text,\"say \"\"hi\"\"\"\r\n"
                                                                         "\"a,b\",3,text,plain\r\n") +
                                                                  QStringLiteral("空,,,\r\n").toUtf8());
    // No pictures, no picture folder.
    QVERIFY(!QFileInfo::exists(exchange::pictureFolderFor(path(QStringLiteral("out.csv")))));
}

void TestExchange::exportedLayout_data()
{
    // One snippet a line in JSON, one row a line in CSV; escapes and quotes
    // where they are needed, a picture that can't be copied with its path.
    QTest::addColumn<exchange::FileFormat>("format");
    // The whole expected file, compared byte for byte, so a change in indentation, line ends or
    // escaping shows up here at once.
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("json") << exchange::FileFormat::Json
                          << QStringLiteral(
                                 "{\n    \"format\": \"velmora-library\",\n    \"version\": 1,\n    \"categories\": [\n"
                                 "        {\n            \"name\": \"空\",\n            \"snippets\": []\n        },\n"
                                 "        {\n            \"name\": \"常用,\\\"引\\\"\",\n            \"snippets\": [\n"
                                 "                {\"kind\": \"text\", \"content\": \"您好\"},\n"
                                 "                {\"kind\": \"text\", \"content\": \"两行\\n第二行\"},\n"
                                 "                {\"kind\": \"text\", \"content\": \"say \\\"hi\\\", ok\"},\n"
                                 "                {\"kind\": \"picture\", \"content\": \"a.png\"},\n"
                                 "                {\"kind\": \"text\", \"content\": \"控制\\u0001符\\t\"}\n"
                                 "            ]\n        },\n"
                                 "        {\n            \"name\": \"末空\",\n            \"snippets\": []\n        }\n"
                                 "    ]\n}\n")
                                 .toUtf8();
    // The control character and the tab need no quotes in CSV, since neither is a comma, a quote
    // or a line break. The name 常用,"引" does, and its inner quotes are doubled in every row.
    // toUtf8() binds before the +, so the mark is joined to bytes and not decoded as text.
    QTest::newRow("csv") << exchange::FileFormat::Csv
                         << "\xEF\xBB\xBF" + QStringLiteral("category,number,kind,content\r\n空,,,\r\n"
                                                            "\"常用,\"\"引\"\"\",1,text,您好\r\n"
                                                            "\"常用,\"\"引\"\"\",2,text,\"两行\n第二行\"\r\n"
                                                            "\"常用,\"\"引\"\"\",3,text,\"say \"\"hi\"\", ok\"\r\n"
                                                            "\"常用,\"\"引\"\"\",4,picture,a.png\r\n"
                                                            "\"常用,\"\"引\"\"\",5,text,控制\u0001符\t\r\n末空,,,\r\n")
                                                 .toUtf8();
}

void TestExchange::exportedLayout()
{
    QFETCH(exchange::FileFormat, format);
    QFETCH(QByteArray, text);
    const QString dataDir = path(QStringLiteral("data"));
    QDir().mkpath(dataDir);
    // The picture a.png is never created, so the export can't copy it. It must then write the path
    // as it is stored, in place of a path in the picture folder.
    writeLibrary(dataDir, {{QStringLiteral("空"), {}},
                           {QStringLiteral("常用,\"引\""),
                            {QStringLiteral("您好"), QStringLiteral("两行[fh]第二行"), QStringLiteral("say \"hi\", ok"),
                             store::kPictureMarker + QStringLiteral("a.png"), QStringLiteral("控制\u0001符\t")}},
                           {QStringLiteral("末空"), {}}});
    // The name has no ending on purpose: the layout follows the format passed in and not the file
    // name.
    const QString out = path(QStringLiteral("out"));
    const exchange::ExportOutcome outcome = exchange::exportLibrary(dataDir, out, format);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    COMPARE_BYTES(readBytes(out), text);
    // A missing picture does not fail the export. It is reported as a single note, while the row
    // itself is still written.
    QCOMPARE(outcome.notes.size(), 1);
    QVERIFY2(outcome.notes[0].contains(QStringLiteral("图片文件不存在")), qPrintable(outcome.notes[0]));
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
    // The text has 11 characters of 3 bytes in UTF-8, so 60 repeats take 1980 bytes and 2000
    // replies about 3.96 MB. The leading number makes every reply different.
    for (int i = 0; i < 2000; ++i)
        replies.append(QString::number(i) + QStringLiteral("您好，感谢您的耐心等待").repeated(60));
    // Written before the limit below is in force, because kj.ini itself is larger than 1.5 MB and
    // could not be saved under it.
    writeLibrary(dataDir, {{QStringLiteral("常用"), replies}});
    const QString out = path(QStringLiteral("out.txt"));
    // An earlier export at the same place makes it visible whether a failed export damages what
    // was there.
    writeBytes(out, "old export");
    exchange::ExportOutcome outcome;
    {
        // The limit of 1.5 MB lasts as long as this object, so the block around it ends the
        // shortage before the results are checked and the export is tried again.
        const FileSizeLimit limit(1536 * 1024);
        outcome = exchange::exportLibrary(dataDir, out, format);
    }
    QVERIFY(!outcome.ok);
    // The message has to name the file that could not be written, so that the user knows which
    // place ran out of room.
    QVERIFY2(outcome.error.contains(out), qPrintable(outcome.error));
    // A failed export must leave the old file whole. This holds only if the new text doesn't go
    // into the existing file before it is complete.
    QCOMPARE(readBytes(out), QByteArray("old export"));
    // With room, the same export is written whole.
    QVERIFY(exchange::exportLibrary(dataDir, out, format).ok);
    // The shift binds tighter than the comparison, so this asks for more than 3 × 1048576 =
    // 3145728 bytes, which the roughly 3.96 MB of text exceed.
    QVERIFY(QFileInfo(out).size() > 3 << 20);
}

void TestExchange::exportRefusesUnreadableDataFiles_data()
{
    QTest::addColumn<QString>("file"); // the data file that can't be read
    QTest::addColumn<QString>("what"); // what is at its place
    // Opening a pipe for reading normally waits until someone writes to it. An export that opened
    // the file without looking at its type would hang here instead of failing.
    QTest::newRow("set.ini a pipe") << store::kSettingsFile << QStringLiteral("pipe");
    // The link exists as an entry in the folder although its target doesn't. It must be reported
    // as unreadable and not be taken for a library without replies.
    QTest::newRow("kj.ini a link to nothing") << store::kLibraryFile << QStringLiteral("dangling link");
    QTest::newRow("kj.ini a folder") << store::kLibraryFile << QStringLiteral("folder");
}

void TestExchange::exportRefusesUnreadableDataFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, what);
    const QString dataDir = smallLibrary();
    const QString target = QDir(dataDir).filePath(file);
    // mkfifo() and QFile::link() both fail where a file of that name exists, so the data file
    // written by smallLibrary() has to go first.
    QVERIFY(QFile::remove(target));
    if (what == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    else if (what == QLatin1String("dangling link"))
        QVERIFY(QFile::link(path(QStringLiteral("gone.ini")), target));
    else
        QVERIFY(QDir().mkpath(target));
    // Both formats have to refuse in the same way, and neither run leaves a file behind, so they
    // can share one library and one output name.
    for (exchange::FileFormat format : {exchange::FileFormat::Csv, exchange::FileFormat::Json}) {
        const QString out = path(QStringLiteral("out"));
        const exchange::ExportOutcome outcome = exchange::exportLibrary(dataDir, out, format);
        QVERIFY(!outcome.ok);
        // The message starts with the full path of the data file that could not be read, not with
        // that of the export.
        QVERIFY2(outcome.error.startsWith(QStringLiteral("无法读取 %1：").arg(target)), qPrintable(outcome.error));
        // The refusal must come before anything is written, or a partial export could be mistaken
        // for the whole library.
        QVERIFY(!QFileInfo::exists(out));
    }
}

void TestExchange::csvRecords_data()
{
    // Each record as "line fault: field|field", a field of more than 20
    // bytes by its size.
    QTest::addColumn<QByteArray>("bytes");
    // The fault numbers used below are 0 for none, 1 for a quote inside an unquoted field, 2 for
    // text after a closing quote, 3 for a quote left open and 4 for a field that is too long. They
    // are the values of the scanner's enum, so reordering it changes these expectations.
    QTest::addColumn<QStringList>("records");
    // One byte over the limit is the smallest field that must be cut. The limit is 1048576 bytes,
    // as the expected records show.
    const QByteArray tooLong(exchange::CsvScanner::kMaxFieldBytes + 1, 'x');
    // One byte under the limit, leaving room for the doubled quote that the row for the exact
    // limit adds.
    const QByteArray atLimit(exchange::CsvScanner::kMaxFieldBytes - 1, 'x');
    // clang-format off
    QTest::newRow("plain") << QByteArray("a,b,c\r\nd,e,f\r\n") << QStringList{"1 0: a|b|c", "2 0: d|e|f"};
    // The literal is split after the mark because the a that follows would otherwise count as
    // another digit of the hex escape.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF" "a,b\r\n") << QStringList{"1 0: a|b"};
    // A file holding nothing but the mark has no record, not one record with an empty field.
    QTest::newRow("byte order mark only") << QByteArray("\xEF\xBB\xBF") << QStringList{};
    // LF, CR and CRLF each end a record, and the last record counts even without a line end.
    QTest::newRow("LF, lone CR, no last line end") << QByteArray("a,b\nc,d\re,f") << QStringList{"1 0: a|b", "2 0: c|d", "3 0: e|f"};
    QTest::newRow("blank lines") << QByteArray("\r\n\r\n\na,b\r\n\r\n\r\nc\r\n\r") << QStringList{"4 0: a|b", "7 0: c"};
    QTest::newRow("line breaks and doubled quotes inside quotes") << QByteArray("\"a\r\nb\",\"say \"\"hi\"\"\"\r\nx,y\r\n") << QStringList{"1 0: a\r\nb|say \"hi\"", "3 0: x|y"};
    QTest::newRow("lone CR inside quotes is no line") << QByteArray("\"a\rb\",c\r\nd\r\n") << QStringList{"1 0: a\rb|c", "2 0: d"};
    QTest::newRow("closing quote last byte") << QByteArray("a,\"b\"") << QStringList{"1 0: a|b"};
    // The last two quotes are one escaped quote, so the field is still open when the data ends.
    // Fields finished before the fault stay in the record, here the a.
    QTest::newRow("doubled quote last bytes") << QByteArray("a,\"b\"\"") << QStringList{"1 3: a"};
    // A line holding just "" is a record with one empty field, unlike a blank line, which is
    // skipped.
    QTest::newRow("empty quoted fields") << QByteArray("\"\",x\r\n\"\"\r\n") << QStringList{"1 0: |x", "2 0: "};
    // A comma always promises another field, so a,b, has three fields and a single comma has two
    // empty ones.
    QTest::newRow("trailing comma") << QByteArray("a,b,\r\n,\r\n") << QStringList{"1 0: a|b|", "2 0: |"};
    // An open quote takes everything up to the end of the data. The line d,e is part of that field
    // and does not come back as a record.
    QTest::newRow("unclosed quote") << QByteArray("a,\"bc\r\nd,e\r\n") << QStringList{"1 3: a"};
    // After this fault the rest of the line is dropped and reading goes on with the next line, so
    // one bad record doesn't cost the ones after it.
    QTest::newRow("text after closing quote") << QByteArray("\"ab\"c,d\r\ne,f\r\n") << QStringList{"1 2: ", "2 0: e|f"};
    QTest::newRow("quote inside unquoted field") << QByteArray("x,ab\"c,\"d\r\ne,f\r\n") << QStringList{"1 1: x", "2 0: e|f"};
    QTest::newRow("fault on the last line") << QByteArray("a,b\r\nab\"c") << QStringList{"1 0: a|b", "2 1: "};
    // The field is cut to the limit of 1048576 bytes and the record marked, and the next record is
    // read as usual.
    QTest::newRow("field too long") << "a," + tooLong + "\r\nb\r\n" << QStringList{"1 4: a|<1048576 bytes>", "2 0: b"};
    // A field that is too long does not stop the record: the b after it is still read, unlike
    // after a misplaced quote.
    QTest::newRow("quoted field too long") << "\"" + tooLong + "\",b\r\nc\r\n" << QStringList{"1 4: <1048576 bytes>|b", "2 0: c"};
    // The limit applies to the content after unquoting. 1048575 bytes and one doubled quote take
    // 1048577 bytes in the file but give exactly 1048576, so there is no fault.
    QTest::newRow("at the limit once unquoted") << "\"" + atLimit + "\"\"\"\r\nc\r\n" << QStringList{"1 0: <1048576 bytes>", "2 0: c"};
    // When a record has both faults, the open quote is the one reported, since it also explains
    // why nothing follows.
    QTest::newRow("too long, then unclosed") << "a," + tooLong + ",\"b\r\n" << QStringList{"1 3: a|<1048576 bytes>"};
    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("only line ends") << QByteArray("\r\n\n\r") << QStringList{};
    // clang-format on
}

void TestExchange::csvRecords()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, records);
    exchange::CsvScanner scanner(bytes);
    exchange::CsvScanner::Record record;
    QStringList read;
    while (scanner.next(record)) {
        QStringList fields;
        // The fields are views that don't own their bytes, so they are turned into strings before
        // next() fills the same record again. Long ones are shown by their size to keep a failure
        // readable.
        for (QByteArrayView field : record.fields)
            fields.append(field.size() > 20 ? QStringLiteral("<%1 bytes>").arg(field.size())
                                            : QString::fromUtf8(field));
        read.append(QStringLiteral("%1 %2: %3").arg(record.line).arg(int(record.fault)).arg(fields.join(u'|')));
    }
    // Comparing the whole list also catches extra records at the end, which checking one at a time
    // could miss.
    QCOMPARE(read, records);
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
    // Text and pictures share one stored form, where a marker at the start means a picture. Text
    // beginning that way would come back as a picture, so the row is refused.
    QTest::newRow("text taken for a picture") << QStringLiteral("x,1,text,`图`：a.png\r\n").toUtf8() + ok << QStringList{added, listed, QStringLiteral("第 2 行：文字内容以「`图`」开头")};
    // The path is taken from the CSV file's folder, so in.csv names the import file itself: a file
    // that exists but isn't a picture.
    QTest::newRow("picture that is no picture") << "x,1,picture,in.csv\r\n" + ok << QStringList{added, listed, QStringLiteral("第 2 行：不是图片文件：")};
    QTest::newRow("line after a two-line field") << QByteArray("x,1,text,\"a\r\nb\"\r\ny,1,sound,c\r\n") << QStringList{added, listed, QStringLiteral("第 4 行：未知类型「sound」")};
    // Unlike the faults above, bytes that aren't UTF-8 refuse the whole file, good rows included,
    // and the report is that single line.
    QTest::newRow("invalid UTF-8 refuses the file") << ok + "x,1,text,ok\r\nx,2,text,\xff\xfe\r\n" << QStringList{QStringLiteral("第 4 行：不是有效的 UTF-8 文本，整个文件未导入")};
    // The row would be left out anyway for its empty name, but the encoding is judged first, so
    // the whole file is still refused.
    QTest::newRow("invalid UTF-8 in a row left out") << ",1,text,\xff\r\n" + ok << QStringList{QStringLiteral("第 2 行：不是有效的 UTF-8 文本，整个文件未导入")};
    // In GBK the character 您 is C4 FA. C4 would open a two-byte UTF-8 sequence, but FA can't
    // continue one, so such a file is recognised by its bytes.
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
    // Only the beginnings are compared, so the rows above can leave out the end of a long message.
    // The sizes were compared first to keep the index in range.
    for (qsizetype i = 0; i < report.size(); ++i)
        QVERIFY2(actual[i].startsWith(report[i]), qPrintable(actual[i]));
    // The dry run wrote nothing.
    QCOMPARE(readBytes(store::libraryPath(dataDir)), kj);
    QCOMPARE(readBytes(store::settingsPath(dataDir)), set);
    // A pictures folder left behind by planning would be a write too, even if it were empty.
    QVERIFY(!QFileInfo::exists(QDir(dataDir).filePath(QStringLiteral("pictures"))));
    // A refused file imports nothing; otherwise only the good row goes in.
    const exchange::ImportOutcome applied = exchange::applyImport(plan);
    // Problems in single rows don't prevent applying. Only plan.fatal does, and then the import
    // must report failure.
    QCOMPARE(applied.ok, plan.fatal.isEmpty());
    const QStringList newNames =
        store::readCategoryNames(store::settingsPath(dataDir), store::readCategoryCount(store::settingsPath(dataDir)));
    // The small library has 2 categories and every accepted file here adds exactly one, which
    // makes 3. After a refused file there are still 2.
    QCOMPARE(newNames.size(), plan.fatal.isEmpty() ? 3 : 2);
}

void TestExchange::csvRefusedWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal");
    const QString header = QStringLiteral("第 1 行：表头应为 category,number,kind,content");
    // clang-format off
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("文件是空的，没有表头");
    // Blank lines are passed over in search of the header, so thousands of them are the same as an
    // empty file.
    QTest::newRow("only blank lines") << QByteArray(3000, '\n') << QStringLiteral("文件是空的，没有表头");
    QTest::newRow("another header") << QByteArray("category,number,kind\r\nx,1,text\r\n") << header;
    QTest::newRow("no header") << QByteArray("x,1,text,a\r\n") << header;
    QTest::newRow("header after blank lines") << QByteArray("\r\n\r\ncategory,number,kind\r\n") << QStringLiteral("第 3 行：表头应为 category,number,kind,content");
    // A header that can't be read as a record gets the message about its quotes, since comparing
    // its columns would mean little.
    QTest::newRow("bad header record") << QByteArray("category,\"number\"x,kind,content\r\n") << QStringLiteral("第 1 行（表头）：右引号后面应是逗号或换行");
    // The encoding is judged before the column names, otherwise the user would be told about a
    // wrong header instead of the real cause.
    QTest::newRow("invalid UTF-8 in the header") << QByteArray("category,number,kind,content\xff\r\n") << QStringLiteral("第 1 行：不是有效的 UTF-8 文本，整个文件未导入（请以 UTF-8 编码保存后再导入）");
    QTest::newRow("invalid UTF-8 after a multi-line field") << QByteArray("category,number,kind,content\r\nx,1,text,\"a\r\nb\"\r\nx,2,text,\xe4\xbd\r\n") << QStringLiteral("第 4 行：不是有效的 UTF-8 文本，整个文件未导入（请以 UTF-8 编码保存后再导入）");
    // The bad byte follows a misplaced quote, in the part of the line the scanner skips. That part
    // is checked for UTF-8 as well.
    QTest::newRow("invalid UTF-8 in a bad record") << QByteArray("category,number,kind,content\r\nx,1,text,a\"\xff\r\n") << QStringLiteral("第 2 行：不是有效的 UTF-8 文本，整个文件未导入（请以 UTF-8 编码保存后再导入）");
    // clang-format on
}

void TestExchange::csvRefusedWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    const QString dataDir = smallLibrary();
    writeBytes(path(QStringLiteral("in.csv")), bytes);
    const exchange::ImportPlan plan = exchange::planImport(dataDir, path(QStringLiteral("in.csv")));
    // A refused file reports the refusal alone, without a summary of what would be added.
    QCOMPARE(plan.report(), QStringList{refusal});
    QVERIFY(!exchange::applyImport(plan).ok);
}

void TestExchange::jsonProblems_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("report");
    // clang-format off
    QTest::newRow("broken JSON") << QByteArray("{\"categories\": [\n{\"name\": \"a\",\n\"snippets\": [}\n]}") << QStringList{QStringLiteral("第 3 行：JSON 格式错误")};
    QTest::newRow("content not UTF-8") << QByteArray("{\"categories\": [{\"name\": \"a\", \"snippets\": [{\"kind\": \"text\", \"content\": \"\xff\"}]}]}") << QStringList{QStringLiteral("第 1 行：JSON 格式错误")};
    // The category would be left out for its empty name, but text inside it that isn't UTF-8 still
    // refuses the file.
    QTest::newRow("content not UTF-8 in a category left out") << QByteArray("{\"categories\": [{\"name\": \"\", \"snippets\": [{\"kind\": \"text\", \"content\": \"\xff\"}]}, {\"name\": \"b\", \"snippets\": []}]}") << QStringList{QStringLiteral("第 1 行：JSON 格式错误")};
    // Valid JSON, but without an object at the top there is nowhere to look for the categories.
    QTest::newRow("not an export") << QByteArray("[1, 2]") << QStringList{QStringLiteral("不是导出的库文件")};
    // JSON can stand on a single line, so problems are located by category and snippet, both
    // counted from 1. The good snippet is still taken.
    QTest::newRow("unknown kind and empty name") << QStringLiteral(R"({"categories": [{"name": "新", "snippets": [{"kind": "text", "content": "好"}, {"kind": "audio", "content": "x"}]}, {"name": "", "snippets": []}]})").toUtf8() << QStringList{QStringLiteral("将新增 1 个分类、1 条回复；跳过 0 条重复"), QStringLiteral("以下 2 处有问题"), QStringLiteral("第 1 个分类「新」第 2 条：未知类型「audio」"), QStringLiteral("第 2 个分类：分类名为空")};
    // A name that is a number is not converted to text. It counts as no name, and the category is
    // left out.
    QTest::newRow("name not a string") << QByteArray(R"({"categories": [{"name": 5, "snippets": []}]})") << QStringList{QStringLiteral("将新增 0 个分类、0 条回复；跳过 0 条重复"), QStringLiteral("以下 1 处有问题"), QStringLiteral("第 1 个分类：分类名为空")};
    // The string in the list is treated as a category without a name. The second entry has no
    // snippets key and is still added as an empty category.
    QTest::newRow("category not an object") << QByteArray(R"({"categories": ["a", {"name": "b"}]})") << QStringList{QStringLiteral("将新增 1 个分类、0 条回复；跳过 0 条重复"), QStringLiteral("以下 1 处有问题"), QStringLiteral("第 1 个分类：分类名为空")};
    QTest::newRow("categories not a list") << QByteArray(R"({"categories": {"name": "a"}})") << QStringList{QStringLiteral("不是导出的库文件：缺少 categories 列表")};
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{\"categories\": [{\"name\": \"a\"}]}") << QStringList{QStringLiteral("将新增 1 个分类、0 条回复；跳过 0 条重复")};
    // JSON allows no leading zero. The key v means nothing to the import, yet its value is
    // checked, so values passed over must be valid too.
    QTest::newRow("number with leading zero") << QByteArray("{\"v\": 01,\n \"categories\": []}") << QStringList{QStringLiteral("第 1 行：JSON 格式错误")};
    QTest::newRow("trailing comma") << QByteArray("{\"categories\": [],\n}") << QStringList{QStringLiteral("第 2 行：JSON 格式错误（逗号、冒号或括号不对），整个文件未导入")};
    QTest::newRow("text after the end") << QByteArray("{\"categories\": []}\n\nx") << QStringList{QStringLiteral("第 3 行：JSON 格式错误")};
    // The escaped quote inside the name must not end that string. If it did, the fault would be
    // reported on an earlier line than the one where the text breaks off.
    QTest::newRow("cut in a string") << QByteArray("{\"categories\": [{\"name\": \"a\\\"b\",\n\"snippets\": [\n\"ab") << QStringList{QStringLiteral("第 3 行：JSON 格式错误（字符串没有闭合），整个文件未导入")};
    // There is no line to point to in an empty file, so the message goes without a number.
    QTest::newRow("empty file") << QByteArray() << QStringList{QStringLiteral("JSON 格式错误（文件是空的），整个文件未导入")};
    QTest::newRow("half a surrogate pair") << QByteArray("{\"categories\":\n [{\"name\": \"\\ud800\"}]}") << QStringList{QStringLiteral("第 2 行：JSON 格式错误（字符串中的转义不对）")};
    // The tab is a raw byte here. JSON accepts it in a string only as the escape \t.
    QTest::newRow("control character in a string") << QByteArray("{\"categories\":\n [{\"name\": \"a\tb\"}]}") << QStringList{QStringLiteral("第 2 行：JSON 格式错误（字符串中有未转义的控制字符），整个文件未导入")};
    QTest::newRow("invalid UTF-8 in a key passed over") << QByteArray("{\"categories\": [],\n\n \"x\xff\": 1}") << QStringList{QStringLiteral("第 3 行：JSON 格式错误（不是有效的 UTF-8 文本），整个文件未导入")};
    // C3 opens a two-byte character, but a quote follows. The value belongs to a key the import
    // passes over, and the encoding is checked there too.
    QTest::newRow("invalid UTF-8 in a value passed over") << QByteArray("{\"format\": [\"\xc3\"],\n \"categories\": []}") << QStringList{QStringLiteral("第 1 行：JSON 格式错误（不是有效的 UTF-8 文本）")};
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

void TestExchange::jsonInAnyLayout()
{
    // Keys in any order and with escapes, other keys of any value, snippets
    // before the name, a key given twice (the last counts), escapes of one
    // to four UTF-8 bytes, all on one line.
    const QByteArray json =
        QStringLiteral(
            R"({"extra": {"a": [1, -2.5e3, true, false, null, {}, []]}, "categories": [{"snippets": [{"content": "好\n\"引\"\\\/ \u00e9\ud83d\ude00\t", "kind": "te\u0078t"}, {"kind": "text", "content": "x", "content": "后者"}], "n\u0061me": "常用", "n": 123456789012345}, {"name": "先", "name": "后", "snippets": [{"kind": "text", "content": "\u0041\u07ff\u0800\uffff\udbff\udfff"}]}], "version": 1})")
            .toUtf8();
    const QString dataDir = smallLibrary();
    writeBytes(path(QStringLiteral("in.json")), json);
    const exchange::ImportPlan plan = exchange::planImport(dataDir, path(QStringLiteral("in.json")));
    // Three replies count as new: two for 常用, which the library already has, and one for the
    // category whose last given name is 后. The repeated content key gives one reply, not two.
    QCOMPARE(plan.report(), QStringList{QStringLiteral("将新增 1 个分类、3 条回复；跳过 0 条重复")});
    QVERIFY(exchange::applyImport(plan).ok);
    QCOMPARE(libraryOf(dataDir),
             (QList<QPair<QString, QStringList>>{
                 {QStringLiteral("常用"),
                  {QStringLiteral("您好"), QStringLiteral("好[fh]\"引\"\\/ é😀\t"), QStringLiteral("后者")}},
                 {QStringLiteral("售后"), {}},
                 {QStringLiteral("后"), {QStringLiteral("A\u07ff\u0800\uffff\U0010ffff")}}}));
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
        // Starts at 1 for the header and is raised before each write, so it is the file's line
        // number of the row being written.
        int line = 1;
        for (qint64 size = 0; size < (50 << 20);) {
            ++line;
            const QByteArray kind = line == 50000 ? "video" : "text";
            // The last digit of the line number picks the category, which gives the ten names 类0
            // to 类9. The number is also part of the content, so no row is a duplicate of another.
            size += file.write("类" + QByteArray::number(line % 10) + ',' + QByteArray::number(line) + ',' + kind +
                               ",第" + QByteArray::number(line) + "条" + padding + "\r\n");
        }
        file.write("类1,1,text,\"never closed\r\n");
        // One more for the row with the open quote, which is written outside the loop.
        const int lines = line + 1;
        // Closing hands the buffered rest to the disk. Planning before that could read a file
        // without its last rows.
        file.close();
        const exchange::ImportPlan plan = exchange::planImport(dataDir, big);
        // Every line gives a new reply except three: the header, the row of the unknown kind and
        // the one with the open quote.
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
        // A chunk has 5 × 65536 = 327680 bytes and 50 MB is 160 of them. The one added keeps the
        // file from falling short when the division has a remainder.
        for (int i = 0; i < (50 << 20) / chunk.size() + 1; ++i)
            file.write(chunk);
        file.close();
        const exchange::ImportPlan plan = exchange::planImport(dataDir, big);
        // 类 is not announced as a new category, since the one row naming it is bad.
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
    // h3 lies beyond sun=2 and so names no category. The import's new category becomes the third
    // and has to replace that name.
    const QByteArray set = store::encodeGbk(
        QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"常用\"\r\nh2=\"售后\"\r\nh3=\"旧名\"\r\nwidth=\"4000\"\r\n"));
    writeBytes(store::libraryPath(dataDir), kj);
    writeBytes(store::settingsPath(dataDir), set);
    const QString csv = path(QStringLiteral("in.csv"));
    // The rows of 新分类 come in reverse, so the order in the library must follow the number column
    // and not the file.
    writeBytes(csv, QStringLiteral("category,number,kind,content\r\n"
                                   "新分类,2,text,第二\r\n"
                                   "售后,1,text,退货地址\r\n"
                                   "售后,2,text,换货请联系\r\n"
                                   "新分类,1,text,第一\r\n"
                                   "售后,3,text,\"运费\n说明\"\r\n"
                                   "售后,4,text,换货请联系\r\n")
                        .toUtf8());
    const exchange::ImportPlan plan = exchange::planImport(dataDir, csv);
    // Of six rows two are skipped: 退货地址 is in the library already, and 换货请联系 appears a second time
    // within the file itself.
    QCOMPARE(plan.report(), QStringList{QStringLiteral("将新增 1 个分类、4 条回复；跳过 2 条重复")});
    QVERIFY(exchange::applyImport(plan).ok);

    // The two new replies of 售后 take the keys 2 and 3. The left-over 旧二 at key 4 used to be hidden
    // behind the empty key 2 and must not appear as a reply now that the list reaches it.
    QCOMPARE(libraryOf(dataDir),
             (QList<QPair<QString, QStringList>>{
                 {QStringLiteral("常用"), {QStringLiteral("您好"), QStringLiteral("再见")}},
                 {QStringLiteral("售后"),
                  {QStringLiteral("退货地址"), QStringLiteral("换货请联系"), QStringLiteral("运费[fh]说明")}},
                 {QStringLiteral("新分类"), {QStringLiteral("第一"), QStringLiteral("第二")}}}));
    // Category 1 and the settings other than names and count keep their bytes.
    const QByteArray kjAfter = readBytes(store::libraryPath(dataDir));
    // The prefix ends just before key 2 of the second section, the first place the import has to
    // change.
    QVERIFY(kjAfter.startsWith(
        store::encodeGbk(QStringLiteral("[1]\r\n1=\"您好\"\r\n2=\"再见\"\r\n\r\n[2]\r\n1=\"退货地址\"\r\n"))));
    QVERIFY(readBytes(store::settingsPath(dataDir)).contains("width=\"4000\"\r\n"));
}

void TestExchange::duplicatesComparedAsText_data()
{
    QTest::addColumn<QByteArray>("stored"); // the reply in kj.ini
    QTest::addColumn<QString>("imported");  // the text of the row
    QTest::addColumn<bool>("duplicate");
    // In GBK a byte such as C4 starts a two-byte character, and 22, the quote, can't be its second
    // half. C4 E3 after it is a whole character again.
    const QByteArray damaged = QByteArray::fromHex("c422c4e3"); // a lead byte with no trail byte
    // clang-format off
    QTest::newRow("same text") << store::encodeGbk(QStringLiteral("您好")) << QStringLiteral("您好") << true;
    QTest::newRow("other text") << store::encodeGbk(QStringLiteral("您好")) << QStringLiteral("您好！") << false;
    // The text is brought into the stored form before comparing, so a CRLF in the CSV field equals
    // [fh] in kj.ini.
    QTest::newRow("line break as stored") << QByteArray("a[fh]b") << QStringLiteral("a\r\nb") << true;
    // An emoji has no two-byte form and is stored in four bytes. It has to be decoded back to the
    // same character to be found.
    QTest::newRow("four-byte form") << store::encodeGbk(QStringLiteral("好😀")) << QStringLiteral("好😀") << true;
    // The row holds what the store makes of the damaged bytes. Comparing bytes would call it new,
    // as encoding that text again need not give the bytes it came from.
    QTest::newRow("damaged bytes, read as text") << damaged << store::decodeGbk(damaged) << true;
    // clang-format on
}

void TestExchange::duplicatesComparedAsText()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, imported);
    QFETCH(bool, duplicate);
    const QString dataDir = smallLibrary();
    // Written as raw bytes and not through the store, since the damaged value could not be
    // produced by encoding any text.
    writeBytes(store::libraryPath(dataDir), "[1]\r\n1=\"" + stored + "\"\r\n");
    const QString csv = path(QStringLiteral("in.csv"));
    // csvRecord() quotes the text where needed, so a value with a line break still forms one row.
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
    // One below the limit of 255, so exactly one new category still fits.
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
    // A row after the refused category still went in, so reaching the limit doesn't end the
    // import.
    QCOMPARE(store::readCategoryItems(store::libraryPath(dataDir), 7), QStringList{QStringLiteral("x")});
}

void TestExchange::applyRefusedAfterChange()
{
    const QString dataDir = smallLibrary();
    writeBytes(path(QStringLiteral("in.csv")), "category,number,kind,content\r\nA,1,text,a\r\n");
    const exchange::ImportPlan plan = exchange::planImport(dataDir, path(QStringLiteral("in.csv")));
    QVERIFY(plan.applicable());
    // Changes the library between planning and applying, as another window might. The plan was
    // made for the old contents and no longer fits.
    QVERIFY(store::writeValue(store::libraryPath(dataDir), QStringLiteral("1"), QStringLiteral("2"),
                              QStringLiteral("added meanwhile")));
    // Taken after the change, because what has to survive the refused import is the new state and
    // not the planned one.
    const QByteArray kj = readBytes(store::libraryPath(dataDir));
    const exchange::ImportOutcome applied = exchange::applyImport(plan);
    QVERIFY(!applied.ok);
    QVERIFY(applied.error.contains(QStringLiteral("重新导入")));
    QCOMPARE(readBytes(store::libraryPath(dataDir)), kj);
    // set.ini has to stay as it was too. A count raised without its replies would show an empty
    // category.
    QCOMPARE(store::readCategoryCount(store::settingsPath(dataDir)), 2);
}

void TestExchange::importProfilePair()
{
    const QString other = path(QStringLiteral("other"));
    QDir().mkpath(other + QStringLiteral("/pics"));
    writeBytes(other + QStringLiteral("/pics/logo.png"), pictureBytes(Qt::red));
    const QString marker = store::kPictureMarker;
    // Both pictures are named relative to the other data folder, and pics/gone.png is deliberately
    // not created.
    writeLibrary(other, {{QStringLiteral("售后"), {QStringLiteral("退货地址"), QStringLiteral("新的[fh]两行")}},
                         {QStringLiteral("图片"),
                          {marker + QStringLiteral("pics/logo.png"), marker + QStringLiteral("pics/gone.png")}}});
    const QString dataDir = smallLibrary();
    const QByteArray kj = readBytes(store::libraryPath(dataDir));

    // The folder and the path of its kj.ini are the same source.
    const exchange::ImportPlan byFolder = exchange::planImport(dataDir, other);
    const exchange::ImportPlan byFile = exchange::planImport(dataDir, store::libraryPath(other));
    // The picture whose file is gone stays a picture reply, noted.
    const QStringList expected{
        QStringLiteral("将新增 1 个分类、4 条回复；跳过 0 条重复"), QStringLiteral("请留意以下 1 处："),
        QStringLiteral("第 6 行：图片文件不存在，导入为缺失的图片：%1/pics/gone.png").arg(other)};
    QCOMPARE(byFolder.report(), expected);
    QCOMPARE(byFile.report(), expected);
    QCOMPARE(readBytes(store::libraryPath(dataDir)), kj);

    QVERIFY(exchange::applyImport(byFolder).ok);
    const QString copy = QDir(dataDir).filePath(QStringLiteral("pictures/logo.png"));
    // The found picture names its copy in this library. The missing one gets the full path into
    // the other folder, because the relative path would mean a different place from here.
    QCOMPARE(libraryOf(dataDir),
             (QList<QPair<QString, QStringList>>{
                 {QStringLiteral("常用"), {QStringLiteral("您好")}},
                 {QStringLiteral("售后"), {QStringLiteral("退货地址"), QStringLiteral("新的[fh]两行")}},
                 {QStringLiteral("图片"),
                  {marker + QDir::toNativeSeparators(copy),
                   marker + QDir::toNativeSeparators(other + QStringLiteral("/pics/gone.png"))}}}));
    QCOMPARE(readBytes(copy), pictureBytes(Qt::red));
}

void TestExchange::reimportFindsPicturesAgain()
{
    // The data folder has a picture imported before, under a name of its
    // own, and a reply that names it relative to the data folder.
    const QString dataDir = path(QStringLiteral("data"));
    QDir().mkpath(dataDir + QStringLiteral("/pictures"));
    writeBytes(dataDir + QStringLiteral("/pictures/logo-2.png"), pictureBytes(Qt::red));
    writeBytes(dataDir + QStringLiteral("/pictures/other.png"), pictureBytes(Qt::green));
    const QString marker = store::kPictureMarker;
    // The leading ./ is another spelling of the same path. Finding the duplicate has to work on
    // the file the value leads to, not on the value's text.
    writeLibrary(dataDir, {{QStringLiteral("图片"), {marker + QStringLiteral("./pictures/logo-2.png")}}});
    // An export's pictures: the same logo under another name, and a new one.
    const QString exported = path(QStringLiteral("export"));
    QDir().mkpath(exported + QStringLiteral("/out_pictures"));
    // The same bytes as pictures/logo-2.png under a different name, so that only the content can
    // tell they are one picture.
    writeBytes(exported + QStringLiteral("/out_pictures/logo.png"), pictureBytes(Qt::red));
    writeBytes(exported + QStringLiteral("/out_pictures/new.png"), pictureBytes(Qt::blue));
    const QString csv = exported + QStringLiteral("/out.csv");
    writeBytes(csv, QStringLiteral("category,number,kind,content\r\n"
                                   "图片,1,picture,out_pictures/logo.png\r\n"
                                   "图片,2,picture,out_pictures/new.png\r\n"
                                   "新类,1,picture,out_pictures/logo.png\r\n")
                        .toUtf8());

    const exchange::ImportPlan plan = exchange::planImport(dataDir, csv);
    // The first row is a duplicate of the reply already there. The third has the same picture but
    // a category of its own, and duplicates count within a category, so it is added.
    QCOMPARE(plan.report(), QStringList{QStringLiteral("将新增 1 个分类、2 条回复；跳过 1 条重复")});
    QVERIFY2(exchange::applyImport(plan).ok, qPrintable(exchange::applyImport(plan).error));
    // Only the new picture was copied; the new category names the logo
    // that was there.
    const QString pictures = dataDir + QStringLiteral("/pictures");
    // entryList() sorts by name, so the order is fixed. There is no logo.png, since the copy that
    // was there is used again.
    QCOMPARE(QDir(pictures).entryList(QDir::Files), QStringList({"logo-2.png", "new.png", "other.png"}));
    const QString logo = QDir::toNativeSeparators(QDir(pictures).filePath(QStringLiteral("logo-2.png")));
    const QString fresh = QDir::toNativeSeparators(QDir(pictures).filePath(QStringLiteral("new.png")));
    // The existing reply keeps its spelling with ./, while the new replies hold full paths. The
    // category 新类 points to logo-2.png although its row named logo.png.
    QCOMPARE(libraryOf(dataDir),
             (QList<QPair<QString, QStringList>>{
                 {QStringLiteral("图片"), {marker + QStringLiteral("./pictures/logo-2.png"), marker + fresh}},
                 {QStringLiteral("新类"), {marker + logo}}}));

    // The same file once more finds every picture and every reply again.
    const QByteArray kj = readBytes(store::libraryPath(dataDir));
    const exchange::ImportPlan again = exchange::planImport(dataDir, csv);
    // All three rows are duplicates now, including the two added a moment ago with absolute paths.
    QCOMPARE(again.summary(), QStringLiteral("将新增 0 个分类、0 条回复；跳过 3 条重复"));
    QVERIFY(exchange::applyImport(again).ok);
    QCOMPARE(readBytes(store::libraryPath(dataDir)), kj);
    QCOMPARE(QDir(pictures).entryList(QDir::Files).size(), 3);
}

void TestExchange::badCategoryCountInTheOtherLibrary()
{
    // The other library's categories are those its window shows, and the
    // report says so.
    const QString other = path(QStringLiteral("other"));
    QDir().mkpath(other);
    // Written by hand because writeLibrary() always stores a count that matches the names.
    writeBytes(store::settingsPath(other),
               store::encodeGbk(QStringLiteral("[kj]\r\nsun=\"99999\"\r\nh1=\"甲\"\r\nh2=\"乙\"\r\n")));
    writeBytes(store::libraryPath(other), store::encodeGbk(QStringLiteral("[1]\r\n1=\"一\"\r\n[2]\r\n1=\"二\"\r\n")));
    const QString dataDir = smallLibrary();
    const exchange::ImportPlan plan = exchange::planImport(dataDir, other);
    // 99999 is outside 0 to 255, so the names present decide instead: h1 and h2 give two
    // categories. The import continues and the report tells which count it used.
    QCOMPARE(
        plan.report(),
        QStringList({QStringLiteral("将新增 2 个分类、2 条回复；跳过 0 条重复"), QStringLiteral("请留意以下 1 处："),
                     QStringLiteral("set.ini 中的分类数 sun=\"99999\" 不是 0 到 255 的数，按已有的 2 个分类导入")}));
    QVERIFY(exchange::applyImport(plan).ok);
    // Its export too.
    const exchange::ExportOutcome exported =
        exchange::exportLibrary(other, path(QStringLiteral("out.csv")), exchange::FileFormat::Csv);
    QVERIFY(exported.ok);
    QCOMPARE(exported.categories, 2);
    // The same note as for the import except for its last word, which speaks of exporting.
    QCOMPARE(exported.notes,
             QStringList{QStringLiteral("set.ini 中的分类数 sun=\"99999\" 不是 0 到 255 的数，按已有的 2 个分类导出")});
    // The first two entries are those of the small library, so the imported ones start at index 2.
    QCOMPARE(libraryOf(dataDir).mid(2),
             (QList<QPair<QString, QStringList>>{{QStringLiteral("甲"), {QStringLiteral("一")}},
                                                 {QStringLiteral("乙"), {QStringLiteral("二")}}}));
}

void TestExchange::badCategoryCountInThisLibrary()
{
    // New categories go after those the window shows, not over them.
    const QString dataDir = path(QStringLiteral("data"));
    QDir().mkpath(dataDir);
    writeBytes(store::settingsPath(dataDir),
               store::encodeGbk(QStringLiteral("[kj]\r\nsun=\"99999\"\r\nh1=\"常用\"\r\nh2=\"售后\"\r\n")));
    writeBytes(store::libraryPath(dataDir), store::encodeGbk(QStringLiteral("[1]\r\n1=\"您好\"\r\n")));
    writeBytes(path(QStringLiteral("in.csv")),
               QStringLiteral("category,number,kind,content\r\n新,1,text,好\r\n").toUtf8());
    // The count is put right in the plan already: the new category is to become number 3, after h1
    // and h2.
    const exchange::ImportPlan plan = exchange::planImport(dataDir, path(QStringLiteral("in.csv")));
    QCOMPARE(
        plan.report(),
        QStringList({QStringLiteral("将新增 1 个分类、1 条回复；跳过 0 条重复"), QStringLiteral("请留意以下 1 处："),
                     QStringLiteral("本库 set.ini 中的分类数 sun=\"99999\" 不是 0 到 255 的数，按已有的 2 个分类计")}));
    QVERIFY(exchange::applyImport(plan).ok);
    // Reading three categories back also shows that the count in set.ini is valid again after the
    // import.
    QCOMPARE(libraryOf(dataDir), (QList<QPair<QString, QStringList>>{{QStringLiteral("常用"), {QStringLiteral("您好")}},
                                                                     {QStringLiteral("售后"), {}},
                                                                     {QStringLiteral("新"), {QStringLiteral("好")}}}));
}

void TestExchange::reimportingOwnExportAddsNothing()
{
    // Pictures anywhere on the disk, one of them named twice; the export
    // copies them beside it, and importing that export into the library it
    // came from finds every reply again and copies nothing.
    const QString dataDir = path(QStringLiteral("data"));
    QDir().mkpath(dataDir);
    QDir().mkpath(path(QStringLiteral("pics")));
    writeBytes(path(QStringLiteral("pics/logo.png")), pictureBytes(Qt::red));
    writeBytes(path(QStringLiteral("pics/map.png")), pictureBytes(Qt::blue));
    const QString marker = store::kPictureMarker;
    // The pictures are given by full paths outside the data folder. The logo is used in two
    // categories, and both uses must be found again after the export.
    writeLibrary(dataDir, {{QStringLiteral("图片"),
                            {marker + path(QStringLiteral("pics/logo.png")), QStringLiteral("文字"),
                             marker + path(QStringLiteral("pics/map.png"))}},
                           {QStringLiteral("又一"), {marker + path(QStringLiteral("pics/logo.png"))}}});
    // One library serves both formats. The first pass must add nothing, or the second would start
    // from a changed library, and the byte comparison in the loop makes sure of that.
    for (const QString &name : {QStringLiteral("out.csv"), QStringLiteral("out.json")}) {
        const QString exported = path(name);
        const exchange::FileFormat format =
            name.endsWith(u"csv") ? exchange::FileFormat::Csv : exchange::FileFormat::Json;
        QVERIFY(exchange::exportLibrary(dataDir, exported, format).ok);
        const QByteArray kj = readBytes(store::libraryPath(dataDir));
        const exchange::ImportPlan plan = exchange::planImport(dataDir, exported);
        // Three replies in the first category and one in the second are all duplicates. The
        // exported rows name the copies beside the export, so these had to be matched with the
        // originals by content.
        QCOMPARE(plan.report(), QStringList{QStringLiteral("将新增 0 个分类、0 条回复；跳过 4 条重复")});
        QVERIFY(exchange::applyImport(plan).ok);
        QCOMPARE(readBytes(store::libraryPath(dataDir)), kj);
        // The folder is not even created when there is nothing to copy into it.
        QVERIFY(!QFileInfo::exists(QDir(dataDir).filePath(QStringLiteral("pictures"))));
    }
}

void TestExchange::picturesOnly_data()
{
    // What a picture row names, made by the test: the file's name beside
    // the CSV file, and the start of the row's problem.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("problem");
    // Most cases share this message, because a file that is no regular, complete picture is the
    // same mistake to the user. Size and missing permission have messages of their own.
    const QString notPicture = QStringLiteral("不是图片文件：");
    QTest::newRow("a text file named like a picture") << QStringLiteral("text") << notPicture;
    QTest::newRow("a file only its owner may read") << QStringLiteral("owner only") << notPicture;
    // Reading a pipe without a writer would wait without end, so the type has to be checked before
    // the contents.
    QTest::newRow("a pipe") << QStringLiteral("pipe") << notPicture;
    QTest::newRow("a folder") << QStringLiteral("folder") << notPicture;
    QTest::newRow("a 3 GiB file") << QStringLiteral("huge") << notPicture;
    QTest::newRow("a picture cut short") << QStringLiteral("cut") << notPicture;
    QTest::newRow("a picture too large to show") << QStringLiteral("bomb") << QStringLiteral("图片太大：");
    QTest::newRow("a file this user can't read")
        << QStringLiteral("unreadable") << QStringLiteral("无法读取图片文件：");
}

void TestExchange::picturesOnly()
{
    QFETCH(QString, what);
    QFETCH(QString, problem);
    // Every case uses the name a.png, so the ending can't be what tells a picture from something
    // else.
    const QString file = path(QStringLiteral("a.png"));
    if (what == QLatin1String("text")) {
        writeBytes(file, "just some text\n");
    } else if (what == QLatin1String("owner only")) {
        writeBytes(file, "root:$6$saltsalt$hash:19000:0:99999:7:::\n");
        // The test's user owns the file and can read it, so the refusal must come from the
        // contents and not from a failed read.
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    } else if (what == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (what == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(file));
    } else if (what == QLatin1String("huge")) {
        QFile huge(file);
        // Resizing sets the length without writing data, so on common file systems the file takes
        // hardly any room. Reading it whole into memory would still take 3 GiB.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(3) << 30));
    } else if (what == QLatin1String("cut")) {
        // 80 bytes cover the PNG signature of 8 bytes and the header chunk of 25, but not the
        // whole picture. Checking the start alone would accept this file.
        writeBytes(file, testfiles::pngBytes(testfiles::halvesImage(64, 64, Qt::red, Qt::blue)).first(80));
    } else if (what == QLatin1String("bomb")) {
        // A few bytes that claim 20000 × 20000 = 400 million pixels. At 4 bytes a pixel that is
        // 1.6 GB once decoded, so the size has to be judged from the header.
        writeBytes(file, testfiles::withPngSize(pictureBytes(Qt::red), 20000, 20000));
    } else {
        // Permission bits don't stop root from reading, so the case can't be set up for that user.
        if (::geteuid() == 0)
            QSKIP("root reads any file (the command-line test runs this case as another user)");
        writeBytes(file, pictureBytes(Qt::red));
        // With write permission alone the owner can't open the file for reading, which gives the
        // case of a picture that exists but is closed to this user.
        QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
    }
    const QString dataDir = smallLibrary();
    const QByteArray kj = readBytes(store::libraryPath(dataDir));
    // The same picture is named from both formats, since the checks have to be equal whichever
    // file it came in by.
    for (const QString &name : {QStringLiteral("in.csv"), QStringLiteral("in.json")}) {
        const QString source = path(name);
        if (name.endsWith(u"csv"))
            writeBytes(source, "category,number,kind,content\r\nx,1,picture,a.png\r\nx,2,text,ok\r\n");
        else
            writeBytes(
                source,
                R"({"categories": [{"name": "x", "snippets": [{"kind": "picture", "content": "a.png"}, {"kind": "text", "content": "ok"}]}]})");
        const exchange::ImportPlan plan = exchange::planImport(dataDir, source);
        const QStringList report = plan.report();
        // The summary, the heading of the problems and the one problem. The text row beside the
        // picture is still counted as new.
        QCOMPARE(report.size(), 3);
        QCOMPARE(report[0], QStringLiteral("将新增 1 个分类、1 条回复；跳过 0 条重复"));
        // The problem shows the full path of the picture, not the a.png written in the row.
        QVERIFY2(report[2].contains(problem + file), qPrintable(report[2]));
        QVERIFY2(report[2].startsWith(name.endsWith(u"csv") ? QStringLiteral("第 2 行：")
                                                            : QStringLiteral("第 1 个分类「x」第 1 条：")),
                 qPrintable(report[2]));
    }
    // Nothing is copied; the good row goes in.
    const exchange::ImportPlan plan = exchange::planImport(dataDir, path(QStringLiteral("in.csv")));
    QVERIFY(exchange::applyImport(plan).ok);
    QVERIFY(!QFileInfo::exists(QDir(dataDir).filePath(QStringLiteral("pictures"))));
    QCOMPARE(libraryOf(dataDir).last(), (QPair<QString, QStringList>(QStringLiteral("x"), {QStringLiteral("ok")})));
    // The old contents are still the beginning of the file, so the new section was added behind
    // them.
    QVERIFY(readBytes(store::libraryPath(dataDir)).startsWith(kj));
}

void TestExchange::copiedPictureTakesTheFolderPermissions_data()
{
    QTest::addColumn<int>("sourceMode");
    QTest::addColumn<int>("folderMode");
    // Expected is the data folder's mode without its execute bits: 0755 gives 0644, 0700 gives
    // 0600 and 0770 gives 0660. The mode of the source picture plays no part.
    QTest::addColumn<int>("copyMode");
    QTest::newRow("kept to its owner, into a shared folder") << 0600 << 0755 << 0644;
    // The source is readable by everyone, but the copy goes into a folder that is private, so its
    // mode must not be carried over.
    QTest::newRow("open to all, into a private folder") << 0666 << 0700 << 0600;
    QTest::newRow("group readable, into a group folder") << 0640 << 0770 << 0660;
}

void TestExchange::copiedPictureTakesTheFolderPermissions()
{
    QFETCH(int, sourceMode);
    QFETCH(int, folderMode);
    QFETCH(int, copyMode);
    const QString picture = path(QStringLiteral("logo.png"));
    writeBytes(picture, pictureBytes(Qt::red));
    QCOMPARE(::chmod(QFile::encodeName(picture).constData(), mode_t(sourceMode)), 0);
    const QString dataDir = smallLibrary();
    // Set after smallLibrary() has written the data files. All three modes leave the owner full
    // access, so the import can still work in the folder.
    QCOMPARE(::chmod(QFile::encodeName(dataDir).constData(), mode_t(folderMode)), 0);
    writeBytes(path(QStringLiteral("in.csv")), "category,number,kind,content\r\nx,1,picture,logo.png\r\n");
    const exchange::ImportPlan plan = exchange::planImport(dataDir, path(QStringLiteral("in.csv")));
    QCOMPARE(plan.report(), QStringList{QStringLiteral("将新增 1 个分类、1 条回复；跳过 0 条重复")});
    const exchange::ImportOutcome applied = exchange::applyImport(plan);
    QVERIFY2(applied.ok, qPrintable(applied.error));
    const QString copy = QDir(dataDir).filePath(QStringLiteral("pictures/logo.png"));
    QCOMPARE(readBytes(copy), pictureBytes(Qt::red));
    QCOMPARE(modeOf(copy), copyMode);
    // The pictures folder is created by the import and takes the mode of the data folder
    // unchanged. It keeps the execute bits, without which nobody could open the files in it.
    QCOMPARE(modeOf(QFileInfo(copy).absolutePath()), folderMode);
}

void TestExchange::missingPictureIsKept()
{
    // Pictures whose files are gone, one named by a Windows path: imported
    // as pictures that are missing, and kept so through export and import.
    const QString marker = store::kPictureMarker;
    const QString gone = path(QStringLiteral("gone.png"));
    // The backslashes and the drive letter don't make this an absolute path on Unix. It still has
    // to be recognised as one and not be attached to the CSV file's folder.
    const QString windows = QStringLiteral("E:\\店铺素材\\详情页\\尺码表.jpg");
    writeBytes(path(QStringLiteral("in.csv")), QStringLiteral("category,number,kind,content\r\n"
                                                              "图,1,picture,gone.png\r\n图,2,picture,%1\r\n")
                                                   .arg(windows)
                                                   .toUtf8());
    const QString dataDir = smallLibrary();
    const exchange::ImportPlan plan = exchange::planImport(dataDir, path(QStringLiteral("in.csv")));
    // The relative name is reported with the folder of the CSV file in front, while the Windows
    // path appears exactly as given. Both rows count as new replies.
    QCOMPARE(
        plan.report(),
        QStringList({QStringLiteral("将新增 1 个分类、2 条回复；跳过 0 条重复"), QStringLiteral("请留意以下 2 处："),
                     QStringLiteral("第 2 行：图片文件不存在，导入为缺失的图片：%1").arg(gone),
                     QStringLiteral("第 3 行：图片文件不存在，导入为缺失的图片：%1").arg(windows)}));
    QVERIFY(exchange::applyImport(plan).ok);
    // The marker must remain in front of both paths. Without it the replies would turn into plain
    // text.
    const QPair<QString, QStringList> pictures{QStringLiteral("图"), {marker + gone, marker + windows}};
    QCOMPARE(libraryOf(dataDir).last(), pictures);
    for (const QString &name : {QStringLiteral("out.csv"), QStringLiteral("out.json")}) {
        const QString exported = path(name);
        const exchange::FileFormat format =
            name.endsWith(u"csv") ? exchange::FileFormat::Csv : exchange::FileFormat::Json;
        // Missing pictures can't be copied, but the export succeeds and writes their paths
        // instead.
        QVERIFY(exchange::exportLibrary(dataDir, exported, format).ok);
        // Into the library itself: the same replies; into another: kept.
        QCOMPARE(exchange::planImport(dataDir, exported).summary(),
                 QStringLiteral("将新增 0 个分类、0 条回复；跳过 3 条重复"));
        // A separate target for each format, so the second import doesn't meet the replies of the
        // first and skip them.
        const QString target = path(QStringLiteral("target-") + name);
        QVERIFY(exchange::applyImport(exchange::planImport(target, exported)).ok);
        // The same two paths as before: a picture that is gone passes through export and import
        // without being renamed.
        QCOMPARE(libraryOf(target).last(), pictures);
    }
}

void TestExchange::largeJsonExportImportsAgain()
{
    // A library whose JSON export is larger than any JSON file taken before
    // (64 MB): 90 replies of about 1 MB each.
    const QString dataDir = path(QStringLiteral("data"));
    QDir().mkpath(dataDir);
    QStringList replies;
    // In the JSON file a repeat takes 11 × 3 bytes and 2 for the escaped line break, 35 in all.
    // With 25000 repeats and 90 replies this makes about 78.8 MB.
    for (int i = 0; i < 90; ++i)
        replies.append(QString::number(i) + QStringLiteral("您好，感谢您的耐心等待[fh]").repeated(25000));
    writeLibrary(dataDir, {{QStringLiteral("长"), replies}});
    const QString exported = path(QStringLiteral("big.json"));
    QVERIFY(exchange::exportLibrary(dataDir, exported, exchange::FileFormat::Json).ok);
    // 64 << 20 is 67108864 bytes. The check guards the test itself: with a smaller export it would
    // no longer show that large files are taken.
    QVERIFY(QFileInfo(exported).size() > 64 << 20);
    // The target folder doesn't exist and the plan isn't applied, so reading and counting the
    // large file is what is tested here.
    const exchange::ImportPlan plan = exchange::planImport(path(QStringLiteral("target")), exported);
    QCOMPARE(plan.report(), QStringList{QStringLiteral("将新增 1 个分类、90 条回复；跳过 0 条重复")});
}

// Runs the tests with a core application and without a window system, so they also work where
// there is no display. The include after it brings in the generated code for Q_OBJECT, needed here
// because the class is declared in a source file.
QTEST_GUILESS_MAIN(TestExchange)
#include "test_exchange.moc"
