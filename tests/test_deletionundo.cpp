// Undo of the last deletion: the exact bytes from before come back, unless
// the files were changed after the deletion.
#include "backup/deletionundo.h"
#include "store/datadir.h"
#include "store/gbk.h"
#include "store/profile.h"
#include "store/settings.h"
#include "store/snippets.h"
#include "testutil.h"

#include <QTemporaryDir>
#include <QTest>

using backup::DeletionUndo;
using testutil::readBytes;
using testutil::writeBytes;

namespace {

// A deletion as the main window writes it.
enum class Deletion { Category2, Snippet1Of2 };

// Deletes category 2 of 3: its section goes, later ones are renumbered, the
// names shift down and the count drops.
void deleteCategory2(const QString &dataDir)
{
    // Passes in the row without kj.ini too, so a missing library counts as success here. A QVERIFY
    // that fails in a helper returns from the helper alone; the test that called it runs on.
    QVERIFY(store::deleteCategorySection(store::libraryPath(dataDir), 2));
    // From h1 to h3 with sun 3, h2 takes the name of h3 and sun becomes 2. The h3 line is not
    // written here and lies beyond the new count.
    QVERIFY(store::writeValues(
        store::settingsPath(dataDir), store::kSettingsSection,
        {{QStringLiteral("h2"), QStringLiteral("第三类")}, {QStringLiteral("sun"), QStringLiteral("2")}}));
}

// Deletes snippet 1 of category 1: key 2 moves down, key 2 becomes "".
void deleteSnippet1(const QString &dataDir)
{
    // Both keys go in one write to kj.ini; set.ini is not touched by this kind of deletion.
    QVERIFY(store::writeValues(store::libraryPath(dataDir), QStringLiteral("1"),
                               {{QStringLiteral("1"), QStringLiteral("第二条")}, {QStringLiteral("2"), QString()}}));
}

} // namespace

// The tests follow the order DeletionUndo needs: prepare() while the files are still whole, then
// the deletion, then deletionDone(), and only then undo().
class TestDeletionUndo : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void undoRestoresExactBytes_data();
    void undoRestoresExactBytes();
    void refusedAfterOutsideChange_data();
    void refusedAfterOutsideChange();
    void nothingToUndo();

private:
    void writeLibrary(bool withLibraryFile);
    void deleteAs(Deletion deletion);
    QString dataDir() const { return m_dir->path(); }
    // Held by pointer so that init() can swap in a new folder; replacing the old object removes
    // its folder from disk.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDeletionUndo::init()
{
    // Qt Test runs init() before every data row as well, so no row sees files or backups left by
    // another.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestDeletionUndo::writeLibrary(bool withLibraryFile)
{
    // Bytes the store would not produce (LF ends, a blank line, no final
    // line end): undo must bring back these, not an equivalent.
    if (withLibraryFile)
        writeBytes(store::libraryPath(dataDir()),
                   store::encodeGbk(QStringLiteral("[1]\r\n1=\"第一条\"\n2=\"第二条\"\r\n\r\n[2]\r\n1=\"售后 😀\"\r\n"
                                                   "[3]\r\n1=\"三\"")));
    // The count of 3 matches h1 to h3 and the three library sections, so deleting category 2 has a
    // later one to move down.
    writeBytes(store::settingsPath(dataDir()),
               store::encodeGbk(QStringLiteral("[kj]\r\nsun=\"3\"\r\nh1=\"常用\"\r\nh2=\"售后\"\r\nh3=\"第三类\"\r\n"
                                               "width=\"4000\"")));
}

void TestDeletionUndo::deleteAs(Deletion deletion)
{
    switch (deletion) {
    case Deletion::Category2:
        deleteCategory2(dataDir());
        break;
    case Deletion::Snippet1Of2:
        deleteSnippet1(dataDir());
        break;
    }
}

void TestDeletionUndo::undoRestoresExactBytes_data()
{
    QTest::addColumn<Deletion>("deletion");
    QTest::addColumn<bool>("withLibraryFile");
    // clang-format off
    QTest::newRow("category") << Deletion::Category2 << true;
    // Here the deletion changes set.ini alone, and undo must leave kj.ini absent instead of
    // creating it.
    QTest::newRow("category without kj.ini") << Deletion::Category2 << false;
    QTest::newRow("snippet") << Deletion::Snippet1Of2 << true;
    // clang-format on
}

void TestDeletionUndo::undoRestoresExactBytes()
{
    QFETCH(Deletion, deletion);
    QFETCH(bool, withLibraryFile);
    writeLibrary(withLibraryFile);
    const QByteArray library = readBytes(store::libraryPath(dataDir()));
    const QByteArray settings = readBytes(store::settingsPath(dataDir()));

    DeletionUndo undo;
    // Must come before the deletion, since the backup has to hold the old bytes. The name given
    // here is what the caption shows later.
    const backup::MadeBackup made = undo.prepare(dataDir(), QStringLiteral("售后"), QDateTime::currentDateTime());
    QVERIFY2(made.ok, qPrintable(made.error));
    deleteAs(deletion);
    undo.deletionDone();
    QVERIFY(undo.canUndo());
    QCOMPARE(undo.caption(), QStringLiteral("已删除「售后」"));
    // Guards against a deletion that changed nothing, which would let the comparisons after undo
    // pass for no reason. One differing file is enough: a snippet changes only kj.ini, and the row
    // without kj.ini only set.ini.
    QVERIFY(readBytes(store::libraryPath(dataDir())) != library ||
            readBytes(store::settingsPath(dataDir())) != settings);

    const DeletionUndo::Outcome outcome = undo.undo();
    QCOMPARE(outcome.result, DeletionUndo::Result::Restored);
    QCOMPARE(readBytes(store::libraryPath(dataDir())), library);
    QCOMPARE(readBytes(store::settingsPath(dataDir())), settings);
    QCOMPARE(QFileInfo::exists(store::libraryPath(dataDir())), withLibraryFile);
    // The store sees the restored files at once.
    QCOMPARE(store::readCategoryCount(store::settingsPath(dataDir())), 3);
    // An undo is good for one use; a second call finds nothing left.
    QVERIFY(!undo.canUndo());
    QCOMPARE(undo.undo().result, DeletionUndo::Result::NothingToUndo);
}

void TestDeletionUndo::refusedAfterOutsideChange_data()
{
    QTest::addColumn<Deletion>("deletion");
    QTest::addColumn<QString>("changedFile");
    // clang-format off
    QTest::newRow("kj.ini changed after a category deletion") << Deletion::Category2 << store::kLibraryFile;
    // The deletion itself wrote only kj.ini, yet a change to set.ini must block the undo too: both
    // files count.
    QTest::newRow("set.ini changed after a snippet deletion") << Deletion::Snippet1Of2 << store::kSettingsFile;
    // clang-format on
}

void TestDeletionUndo::refusedAfterOutsideChange()
{
    QFETCH(Deletion, deletion);
    QFETCH(QString, changedFile);
    writeLibrary(true);
    const QByteArray library = readBytes(store::libraryPath(dataDir()));
    const QByteArray settings = readBytes(store::settingsPath(dataDir()));
    DeletionUndo undo;
    const backup::MadeBackup made = undo.prepare(dataDir(), QStringLiteral("第一条"), QDateTime::currentDateTime());
    QVERIFY(made.ok);
    deleteAs(deletion);
    undo.deletionDone();

    // Another program (or a second window) writes one of the files.
    const QString changedPath = QDir(dataDir()).filePath(changedFile);
    // Section 9 is in neither file, so this adds to the file without altering what the deletion
    // wrote.
    QVERIFY(store::writeValue(changedPath, QStringLiteral("9"), QStringLiteral("1"), QStringLiteral("外部修改")));
    // Read after the outside write, so the comparisons below show that the refused undo wrote to
    // neither file.
    const QByteArray libraryAfter = readBytes(store::libraryPath(dataDir()));
    const QByteArray settingsAfter = readBytes(store::settingsPath(dataDir()));

    const DeletionUndo::Outcome outcome = undo.undo();
    QCOMPARE(outcome.result, DeletionUndo::Result::Refused);
    // The message names the backup folder by its last path part, so the user can find the old
    // files.
    QVERIFY(outcome.message.contains(QFileInfo(made.path).fileName()));
    QCOMPARE(readBytes(store::libraryPath(dataDir())), libraryAfter);
    QCOMPARE(readBytes(store::settingsPath(dataDir())), settingsAfter);
    // The files from before the deletion stay in the backup.
    QCOMPARE(outcome.backupPath, made.path);
    // The backup is laid out like a data folder, so the same path helpers work on it.
    QCOMPARE(readBytes(store::libraryPath(made.path)), library);
    QCOMPARE(readBytes(store::settingsPath(made.path)), settings);
    // A refusal uses up the undo as well; from here the backup is the way back.
    QVERIFY(!undo.canUndo());
}

void TestDeletionUndo::nothingToUndo()
{
    writeLibrary(true);
    const QByteArray library = readBytes(store::libraryPath(dataDir()));
    DeletionUndo undo;
    QCOMPARE(undo.undo().result, DeletionUndo::Result::NothingToUndo);
    // Prepared, but the deletion failed and was dropped.
    QVERIFY(undo.prepare(dataDir(), QStringLiteral("x"), QDateTime::currentDateTime()).ok);
    // prepare() alone offers no undo; that takes deletionDone().
    QVERIFY(!undo.canUndo());
    // Changes the file on purpose, so the last check can tell that undo() after clear() did not
    // put the old bytes back.
    deleteSnippet1(dataDir());
    undo.clear();
    QCOMPARE(undo.undo().result, DeletionUndo::Result::NothingToUndo);
    QVERIFY(readBytes(store::libraryPath(dataDir())) != library);
}

QTEST_GUILESS_MAIN(TestDeletionUndo)
#include "test_deletionundo.moc"
