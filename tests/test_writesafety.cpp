// Writes that keep the user's data: on a full disk, beside a second writing
// process, and across both data files at once.
#include "store/atomicfile.h"
#include "store/categorychanges.h"
#include "store/folderlock.h"
#include "store/gbk.h"
#include "store/library.h"
#include "store/profile.h"
#include "store/profilefile.h"
#include "store/profiletransaction.h"
#include "testutil.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <thread>

using testutil::readBytes;
using testutil::writeBytes;

namespace {

// A library with sections [1] and [2], the first padded to about `size` bytes.
QByteArray libraryOfSize(int size)
{
    // Without padding the text is 23 bytes, so the result is size - 7 bytes once size is above 30:
    // 200 gives 193, 100000 gives 99993. qMax keeps one 'a' for smaller sizes, where QByteArray
    // would otherwise get a zero or negative count.
    return "[1]\r\n1=\"" + QByteArray(qMax(size - 30, 1), 'a') + "\"\r\n[2]\r\n1=\"b\"\r\n";
}

// The names are raw GBK bytes, since the tests compare whole files byte for byte. 37 bytes in all,
// which keeps set.ini well under the size limit that stops kj.ini in the category exchange test.
const QByteArray kSettings =
    "[kj]\r\nsun=\"2\"\r\nh1=\"\xB3\xA3\xD3\xC3\"\r\nh2=\"\xB7\xA2\xBB\xF5\"\r\n"; // 常用, 发货

// The files of a folder other than the write lock's.
QStringList dataFiles(const QString &folder)
{
    // Hidden and System are asked for so that a leftover temporary file shows even under a dot
    // name; sorting by name lets callers compare with a fixed list.
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // The lock file may stay in the folder after a write, so it does not count as a leftover.
    files.removeAll(store::kWriteLockFile);
    return files;
}

// Runs store_child with args and returns its output; status is its exit code.
QByteArray runChild(const QStringList &args, int &status)
{
    QProcess child;
    child.start(QStringLiteral(STORE_CHILD), args);
    // Also false when the child could not be started, so that case ends here too, as status -1.
    // The second wait after kill() lets the process end before QProcess is destroyed.
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        status = -1;
        return "timed out";
    }
    // A crashed child gives -1, so its exit code cannot pass for a success.
    status = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    // Standard output comes first: callers test how the answer begins, and anything on standard
    // error only follows it.
    return child.readAllStandardOutput() + child.readAllStandardError();
}

} // namespace

// Qt Test runs the private slots in order, calling a test once for each row of its _data function.
// File contents are compared as bytes throughout, because line ends, GBK text and the order of
// sections must survive a write as well as the values.
class TestWriteSafety : public QObject
{
    Q_OBJECT
private slots:
    // Called by Qt Test before each test and before each data row, so no row sees the files of
    // another.
    void init();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void twoWritersKeepEachOthersChanges();
    void crashedLockHolderBlocksNothing();
    void categoryChangeInBothFiles_data();
    void categoryChangeInBothFiles();
    void failedCategoryChangePutsSettingsBack_data();
    void failedCategoryChangePutsSettingsBack();
    void toldBeforeEachReplacement_data();
    void toldBeforeEachReplacement();
    void libraryHearsOfItsFolderOnly();
    void copyOnlyFromARegularFile_data();
    void copyOnlyFromARegularFile();
    void piecesReplaceTheFileOnCommit();
    void editInPiecesIsReadBack();
    void uncommittedTransactionChangesNothing();

private:
    // Builds the path only; the tests create the file, or a folder or pipe in its place.
    QString file(const QString &name) const { return m_dir->filePath(name); }
    // Replaced by init(); destroying the old QTemporaryDir deletes its folder with all that a test
    // left there.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWriteSafety::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestWriteSafety::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("before");
    // The largest file, in bytes, that the child may write.
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("operation");
    // Handed to the child as its last argument; 0 for the section exchange, where the size comes
    // from the file already there.
    QTest::addColumn<int>("length");
    const QByteArray small = libraryOfSize(200), large = libraryOfSize(100000);
    // The new content is under 16 KiB in the "small" rows, over it in the others.
    // clang-format off
    QTest::newRow("kj.ini writeValue, small")        << "kj.ini"  << small     << 4096  << "writeValue"       << 8000;
    QTest::newRow("kj.ini writeValue, large")        << "kj.ini"  << small     << 65536 << "writeValue"       << 100000;
    // An exchange does not make the file longer, so the old content itself has to exceed the
    // limit: 9993 bytes against 4096 here, 99993 against 65536 in the next row.
    QTest::newRow("kj.ini section exchange, small")  << "kj.ini"  << libraryOfSize(10000) << 4096 << "exchangeSections" << 0;
    QTest::newRow("kj.ini section exchange, large")  << "kj.ini"  << large     << 65536 << "exchangeSections" << 0;
    QTest::newRow("kj.ini writeTextFile, small")     << "kj.ini"  << small     << 4096  << "writeTextFile"    << 10000;
    QTest::newRow("kj.ini writeTextFile, large")     << "kj.ini"  << small     << 65536 << "writeTextFile"    << 200000;
    QTest::newRow("kj.ini lines in pieces, small")   << "kj.ini"  << small     << 4096  << "addSectionInPieces" << 8000;
    QTest::newRow("kj.ini lines in pieces, large")   << "kj.ini"  << large     << 65536 << "addSectionInPieces" << 100000;
    QTest::newRow("set.ini names, small")            << "set.ini" << kSettings << 2048  << "settings"         << 2000;
    QTest::newRow("set.ini names, large")            << "set.ini" << kSettings << 16384 << "settings"         << 20000;
    // clang-format on
}

void TestWriteSafety::fullDiskKeepsOldFile()
{
#ifndef Q_OS_UNIX
    QSKIP("the full disk is a file-size limit (RLIMIT_FSIZE), which Windows has none of");
#endif
    QFETCH(QString, name);
    QFETCH(QByteArray, before);
    QFETCH(int, limit);
    QFETCH(QString, operation);
    QFETCH(int, length);
    writeBytes(file(name), before);
    int status = 0;
    const QByteArray out =
        runChild({"write-limited", file(name), QString::number(limit), operation, QString::number(length)}, status);
    // The child must exit normally and report the failed write itself as "0|reason"; more than two
    // characters means that a reason follows the bar. A child killed by the signal for exceeding
    // the limit would have status -1 and fail here.
    QVERIFY2(status == 0 && out.startsWith("0|") && out.trimmed().size() > 2,
             out.constData()); // failure, with a reason
    // Neither cut short nor partly new: the old content has to be there to the last byte.
    COMPARE_BYTES(readBytes(file(name)), before);
    QCOMPARE(dataFiles(m_dir->path()), QStringList{name}); // no temporary file left
}

void TestWriteSafety::twoWritersKeepEachOthersChanges()
{
    // Each process adds its own keys, one write each, at the same time.
    const int count = 150;
    // Both processes add to the same section. Should one read the file, and the other write before
    // the first puts its own version back, the other's key would be gone; the count of 150 writes
    // on each side gives that many chances to collide.
    writeBytes(file("kj.ini"), "[1]\r\n");
    QProcess a, b;
    a.start(QStringLiteral(STORE_CHILD), {"hammer", file("kj.ini"), "a", QString::number(count)});
    b.start(QStringLiteral(STORE_CHILD), {"hammer", file("kj.ini"), "b", QString::number(count)});
    QVERIFY(a.waitForFinished(180000));
    QVERIFY(b.waitForFinished(180000));
    // Checked apart from the content below: a write that reported success and was then overwritten
    // shows up only in the list of lost keys.
    QCOMPARE(a.exitCode(), 0); // every write reported done
    QCOMPARE(b.exitCode(), 0);
    // Collects all lost keys instead of stopping at the first. Key "a7" must hold "v7"; an absent
    // key reads as the default "-", which equals no expected value.
    QStringList lost;
    for (const QString prefix : {"a", "b"})
        for (int i = 0; i < count; ++i)
            if (store::readValue(file("kj.ini"), "1", prefix + QString::number(i), "-") != QStringLiteral("v%1").arg(i))
                lost << prefix + QString::number(i);
    QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("%1 writes lost: %2").arg(lost.size()).arg(lost.join(' '))));
}

void TestWriteSafety::crashedLockHolderBlocksNothing()
{
    QProcess holder;
    holder.start(QStringLiteral(STORE_CHILD), {"hold-lock", m_dir->path()});
    // The child has to say that it holds the lock before it is killed. Killed earlier, it might
    // not have taken the lock yet, and the write below would prove nothing.
    QVERIFY(holder.waitForReadyRead(30000));
    QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("locked"));
    // The child gets no chance to run any cleanup, so the lock has to come free through the end of
    // the process alone.
    holder.kill(); // SIGKILL; TerminateProcess on Windows
    QVERIFY(holder.waitForFinished(30000));
    // kj.ini does not exist yet; the write creates the file and the section along with the key.
    QVERIFY(store::writeValue(file("kj.ini"), "1", "1", "a"));
    COMPARE_BYTES(readBytes(file("kj.ini")), "[1]\r\n1=\"a\"\r\n");
    // The lock file is no data file: the folder still holds only kj.ini.
    QCOMPARE(dataFiles(m_dir->path()), QStringList{"kj.ini"});
}

void TestWriteSafety::categoryChangeInBothFiles_data()
{
    QTest::addColumn<bool>("exchange");
    QTest::addColumn<QByteArray>("setAfter");
    QTest::addColumn<QByteArray>("kjAfter");
    // The names h1 and h2 swap, and so do the section numbers: the file starts as [2] b, [1] a,
    // [3] c, and each text keeps its place under its new header, giving [1] b, [2] a, [3] c.
    QTest::newRow("exchange 1 and 2") << true << QByteArray("[kj]\r\nsun=\"3\"\r\nh1=\"y\"\r\nh2=\"x\"\r\nh3=\"z\"\r\n")
                                      << QByteArray("[1]\r\n1=\"b\"\r\n[2]\r\n1=\"a\"\r\n[3]\r\n1=\"c\"\r\n");
    // Section [2] goes and [3] becomes [2]; in set.ini the name "z" moves down to h2 and sun drops
    // to 2. The old h3 line stays, beyond the count in sun.
    QTest::newRow("delete 2 of 3") << false << QByteArray("[kj]\r\nsun=\"2\"\r\nh1=\"x\"\r\nh2=\"z\"\r\nh3=\"z\"\r\n")
                                   << QByteArray("[1]\r\n1=\"a\"\r\n[2]\r\n1=\"c\"\r\n");
}

void TestWriteSafety::categoryChangeInBothFiles()
{
    QFETCH(bool, exchange);
    QFETCH(QByteArray, setAfter);
    QFETCH(QByteArray, kjAfter);
    // The sections are out of order, which tells renumbering from moving: moving the texts for an
    // exchange would leave the headers as [2], [1], [3].
    writeBytes(file("kj.ini"), "[2]\r\n1=\"b\"\r\n[1]\r\n1=\"a\"\r\n[3]\r\n1=\"c\"\r\n");
    writeBytes(file("set.ini"), "[kj]\r\nsun=\"3\"\r\nh1=\"x\"\r\nh2=\"y\"\r\nh3=\"z\"\r\n");
    // The last two arguments differ in meaning: the two categories to exchange, but for a deletion
    // the category and the number of categories.
    QVERIFY(exchange ? store::exchangeCategories(file("set.ini"), file("kj.ini"), 1, 2)
                     : store::deleteCategory(file("set.ini"), file("kj.ini"), 2, 3));
    COMPARE_BYTES(readBytes(file("set.ini")), setAfter);
    COMPARE_BYTES(readBytes(file("kj.ini")), kjAfter);
}

void TestWriteSafety::failedCategoryChangePutsSettingsBack_data()
{
    QTest::addColumn<QString>("operation");
    // What stands at the path of kj.ini: "folder" makes it impossible to read or replace as a
    // file, "large" makes it too big for the child's limit.
    QTest::addColumn<QString>("kj");
    QTest::addColumn<bool>("settingsExist");
    // clang-format off
    QTest::newRow("exchange, kj.ini a folder")            << "exchange" << "folder" << true;
    QTest::newRow("delete, kj.ini a folder")              << "delete"   << "folder" << true;
    // Putting back here means that no set.ini may remain, as there was none before.
    QTest::newRow("exchange, kj.ini a folder, no set.ini") << "exchange" << "folder" << false;
    QTest::newRow("exchange, kj.ini past a full disk")    << "exchange" << "large"  << true;
    // clang-format on
}

void TestWriteSafety::failedCategoryChangePutsSettingsBack()
{
    QFETCH(QString, operation);
    QFETCH(QString, kj);
    QFETCH(bool, settingsExist);
    if (settingsExist)
        writeBytes(file("set.ini"), kSettings);
    // 39993 bytes, about twice the 20000 that the child is allowed.
    const QByteArray library = libraryOfSize(40000);
    if (kj == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(file("kj.ini")));
    else
        writeBytes(file("kj.ini"), library);

    if (kj == QLatin1String("large")) {
#ifndef Q_OS_UNIX
        QSKIP("the full disk is a file-size limit (RLIMIT_FSIZE), which Windows has none of");
#endif
        // set.ini fits under the child's file-size limit, kj.ini does not.
        int status = 0;
        // The child gets the folder here, not a file, since the exchange touches both data files.
        const QByteArray out = runChild({"write-limited", m_dir->path(), "20000", "exchangeCategories", "0"}, status);
        QVERIFY2(status == 0 && out.startsWith("0|") && out.trimmed().size() > 2, out.constData());
        COMPARE_BYTES(readBytes(file("kj.ini")), library);
    } else {
        QVERIFY(operation == QLatin1String("exchange")
                    ? !store::exchangeCategories(file("set.ini"), file("kj.ini"), 1, 2)
                    : !store::deleteCategory(file("set.ini"), file("kj.ini"), 1, 2));
        // Read straight after the failed call, before another write can replace the status. The
        // error has to name kj.ini, the file that failed, although set.ini takes part in the
        // change too.
        QVERIFY(!store::lastWriteStatus().ok);
        QVERIFY(store::lastWriteStatus().error.contains(QStringLiteral("kj.ini")));
        QVERIFY(QFileInfo(file("kj.ini")).isDir());
    }
    // Either the old bytes or no file at all, depending on how the row began.
    if (settingsExist)
        COMPARE_BYTES(readBytes(file("set.ini")), kSettings);
    else
        QVERIFY(!QFile::exists(file("set.ini")));
}

void TestWriteSafety::toldBeforeEachReplacement_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("told"); // files the library told of, in order
    // clang-format off
    QTest::newRow("one value")               << "writeValue"   << QStringList{"kj.ini"};
    // Removing a key that is not there succeeds, but replaces no file, so there is nothing to
    // tell.
    QTest::newRow("absent key removed")      << "removeKey"    << QStringList{};
    // The order matters: set.ini is announced, and so replaced, before kj.ini.
    QTest::newRow("category exchange")       << "exchange"     << QStringList{"set.ini", "kj.ini"};
    // The write fails before any replacement is due, so the receiver hears nothing.
    QTest::newRow("unreadable kj.ini")       << "kjFolder"     << QStringList{};
    // The receiver's own write to other.ini has to go through, yet is not announced in turn;
    // otherwise "other.ini" would stand in the list too.
    QTest::newRow("receiver writes too")     << "nestedWrite"  << QStringList{"kj.ini"};
    // clang-format on
}

void TestWriteSafety::toldBeforeEachReplacement()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, told);
    const QByteArray library = "[1]\r\n1=\"a\"\r\n[2]\r\n1=\"b\"\r\n";
    writeBytes(file("kj.ini"), library);
    writeBytes(file("set.ini"), kSettings);
    if (operation == QLatin1String("kjFolder")) {
        QVERIFY(QFile::remove(file("kj.ini")));
        QVERIFY(QDir().mkpath(file("kj.ini")));
    }
    QStringList seen;
    QList<QByteArray> bytesSeen; // what the file held when the receiver ran
    const bool nested = operation == QLatin1String("nestedWrite");
    store::Library folder(m_dir->path());
    // The direct connection runs the receiver inside the write, while the old file is still in
    // place. Queued, it would run later and read the new bytes. The lambda keeps references to
    // local variables, so it must not run once the test function has returned.
    connect(
        &folder, &store::Library::aboutToWrite, this,
        [&](const QString &path) {
            seen << QFileInfo(path).fileName();
            bytesSeen << readBytes(path);
            if (nested) // a write of the receiver's own, as a backup might make
                store::writeValue(file("other.ini"), "x", "y", "z");
        },
        Qt::DirectConnection);
    if (operation == QLatin1String("writeValue") || nested)
        QVERIFY(store::writeValue(file("kj.ini"), "1", "2", "new"));
    else if (operation == QLatin1String("removeKey"))
        QVERIFY(store::removeKey(file("kj.ini"), "1", "9"));
    else if (operation == QLatin1String("exchange"))
        QVERIFY(store::exchangeCategories(file("set.ini"), file("kj.ini"), 1, 2));
    else
        QVERIFY(!store::writeValue(file("kj.ini"), "1", "2", "new"));
    // Removes the connection because `this` was given as its context object; the write further
    // down then has to leave the list as it is.
    folder.disconnect(this);

    QCOMPARE(seen, told);
    // Each time, before the file changed.
    for (int i = 0; i < seen.size(); ++i)
        COMPARE_BYTES(bytesSeen[i], seen[i] == QLatin1String("kj.ini") ? library : kSettings);
    if (nested)
        QCOMPARE(store::readValue(file("other.ini"), "x", "y", "-"), QStringLiteral("z"));
    // Disconnected, the receiver sees nothing more.
    if (operation != QLatin1String("kjFolder"))
        QVERIFY(store::writeValue(file("kj.ini"), "1", "3", "more"));
    QCOMPARE(seen, told);
}

void TestWriteSafety::libraryHearsOfItsFolderOnly()
{
    // A library is told of the files of its own folder, written on its own
    // thread; a folder inside it, another folder and another thread are not
    // its writes.
    QTemporaryDir other;
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("team")));
    store::Library folder(m_dir->path());
    QStringList announced, written;
    connect(
        &folder, &store::Library::aboutToWrite, this,
        [&](const QString &path) { announced << QDir(m_dir->path()).relativeFilePath(path); }, Qt::DirectConnection);
    // `written` also comes for a write that changed nothing, unlike aboutToWrite, so the two lists
    // differ in length at the end.
    connect(&folder, &store::Library::written, this,
            [&](const store::WriteStatus &status) { written << QDir(m_dir->path()).relativeFilePath(status.path); });
    QVERIFY(store::writeValue(file("team/kj.ini"), "1", "1", "a"));
    QVERIFY(store::writeValue(other.filePath(QStringLiteral("kj.ini")), "1", "1", "a"));
    // The file is in the library's own folder; only the thread is different. join() makes sure the
    // write is over before the lists are checked.
    std::thread([this] { QVERIFY(store::writeValue(file("set.ini"), "kj", "sun", "0")); }).join();
    QCOMPARE(announced, QStringList());
    QCOMPARE(written, QStringList());
    // Through another spelling of the folder's path, too.
    QVERIFY(store::writeValue(m_dir->path() + QStringLiteral("/team/../kj.ini"), "1", "1", "a"));
    QVERIFY(store::removeKey(file("kj.ini"), "1", "9")); // nothing to change: written, not announced
    QCOMPARE(announced, QStringList{QStringLiteral("kj.ini")});
    QCOMPARE(written, (QStringList{QStringLiteral("kj.ini"), QStringLiteral("kj.ini")}));
}

void TestWriteSafety::copyOnlyFromARegularFile_data()
{
    QTest::addColumn<QString>("source"); // what the source is
    QTest::addColumn<bool>("copied");
    QTest::newRow("a file of 3 MB") << QStringLiteral("file") << true;
    QTest::newRow("an empty file") << QStringLiteral("empty") << true;
    QTest::newRow("missing") << QStringLiteral("missing") << false;
    QTest::newRow("a folder") << QStringLiteral("folder") << false;
#ifdef Q_OS_UNIX // Windows has no named pipes among its files
    // Opening a pipe to read normally blocks until someone opens it for writing. Nobody does here,
    // so a copy that did not check the kind of file first could hang the test.
    QTest::newRow("a pipe, never waited on") << QStringLiteral("pipe") << false;
#endif
}

void TestWriteSafety::copyOnlyFromARegularFile()
{
    QFETCH(QString, source);
    QFETCH(bool, copied);
    const QString from = file(QStringLiteral("source"));
    QByteArray bytes;
    if (source == QLatin1String("file")) {
        // Adds whole lines until 3 MiB (3145728 bytes) are reached. arg() fills both %1 places, so
        // i = 12 gives 12="第12条", 13 bytes in GBK.
        for (int i = 0; bytes.size() < (3 << 20); ++i)
            bytes += store::encodeGbk(QStringLiteral("%1=\"第%1条\"\r\n").arg(i));
        writeBytes(from, bytes);
    } else if (source == QLatin1String("empty")) {
        writeBytes(from, bytes);
    } else if (source == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(from));
#ifdef Q_OS_UNIX
    } else if (source == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(from).constData(), 0600), 0);
#endif
    }
    const QString to = file(QStringLiteral("kj.ini"));
    // The target exists beforehand, so a refused copy has something to keep and a copy of the
    // empty file has something to empty.
    writeBytes(to, kSettings);
    QString error;
    QCOMPARE(store::copyFileAtomically(from, to, error), copied);
    // The error text is empty exactly when the copy was made; each refusal has to give a reason.
    QCOMPARE(error.isEmpty(), copied);
    COMPARE_BYTES(readBytes(to), copied ? bytes : kSettings);
    // No temporary file stays behind.
    const QStringList expected =
        source == QLatin1String("missing") ? QStringList{"kj.ini"} : QStringList{"kj.ini", "source"};
    // Lists folders and pipes too, as the source may be either. The lock file is not filtered out
    // here, so one left by the copy would fail the comparison.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             expected);
}

void TestWriteSafety::piecesReplaceTheFileOnCommit()
{
    const QString path = file(QStringLiteral("kj.ini"));
    writeBytes(path, kSettings);
    store::AtomicFileWriter writer(path);
    QVERIFY(writer.open());
    // Enough pieces that the disk is asked to start on them meanwhile.
    const QByteArray piece(1 << 20, 'x');
    // Nine pieces of 1 MiB. After each one the path still has to show the old content, so the
    // pieces gather elsewhere until commit().
    for (int i = 0; i < 9; ++i) {
        QVERIFY(writer.write(piece));
        COMPARE_BYTES(readBytes(path), kSettings);
    }
    QVERIFY(writer.commit());
    QCOMPARE(readBytes(path), piece.repeated(9));
    // A writer given up on before its commit leaves the file as it was.
    {
        // The inner block ends the writer's life without a commit; its destructor has to drop what
        // was written, including the temporary file.
        store::AtomicFileWriter abandoned(path);
        QVERIFY(abandoned.open());
        QVERIFY(abandoned.write("new"));
    }
    QCOMPARE(readBytes(path), piece.repeated(9));
    QCOMPARE(dataFiles(m_dir->path()), QStringList{"kj.ini"});
}

void TestWriteSafety::editInPiecesIsReadBack()
{
    // A line inserted in the middle, one replaced, one removed and a section
    // added at the end; every other line keeps its bytes, the lone CR too.
    const QString path = file(QStringLiteral("kj.ini"));
    // Three kinds of line end: after 1="a" a lone CR, after 2="b" a lone LF, elsewhere CRLF. The
    // last line has none.
    writeBytes(path, "[1]\r\n1=\"a\"\r2=\"b\"\n3=\"c\"\r\n[2]\r\n1=\"d\"");
    // Loading first puts the old content in the cache, so the load after the commit would show
    // whether a stale copy is handed out.
    QVERIFY(store::loadProfile(path).doc->bytes().startsWith("[1]")); // kept by the load cache
    store::ProfileTransaction transaction;
    QVERIFY(transaction.editInPieces(path, [](const store::ProfileDocument &, store::ProfileEdit &edit) {
        edit.insertBefore(2, "k=\"new\"");
        edit.replaceLine(3, "3=\"C\"");
        edit.removeLine(5);
        edit.insertBefore(6, "[3]\r\n1=\"e\"");
    }));
    QVERIFY(transaction.commit());
    // New lines get CRLF, the added last one too, while the untouched lines keep the CR or LF they
    // had.
    const QByteArray expected = "[1]\r\n1=\"a\"\rk=\"new\"\r\n2=\"b\"\n3=\"C\"\r\n[2]\r\n[3]\r\n1=\"e\"\r\n";
    COMPARE_BYTES(readBytes(path), expected);
    COMPARE_BYTES(store::loadProfile(path).doc->bytes(), expected);
    QCOMPARE(dataFiles(m_dir->path()), QStringList{"kj.ini"});
}

void TestWriteSafety::uncommittedTransactionChangesNothing()
{
    // A transaction left before its commit (a caller's early return) leaves
    // both files as they were and nothing staged beside them.
    const QString setPath = file(QStringLiteral("set.ini"));
    const QString kjPath = file(QStringLiteral("kj.ini"));
    writeBytes(setPath, kSettings);
    writeBytes(kjPath, "[1]\r\n1=\"a\"\r\n");
    {
        // Both edits must succeed, so that there is something to discard; the end of the block
        // then destroys the transaction without a commit.
        store::ProfileTransaction transaction;
        QVERIFY(transaction.edit(setPath, store::settingEntries(QStringLiteral("kj"), {{QStringLiteral("sun"), "3"}})));
        QVERIFY(transaction.edit(kjPath, [](const store::ProfileDocument &doc, store::ProfileEdit &edit) {
            // The number of lines used as an index means after the last line, so the new section
            // goes to the end.
            edit.insertBefore(static_cast<int>(doc.lines().size()), "[3]\r\n1=\"c\"");
        }));
    }
    COMPARE_BYTES(readBytes(setPath), kSettings);
    COMPARE_BYTES(readBytes(kjPath), QByteArray("[1]\r\n1=\"a\"\r\n"));
    QCOMPARE(dataFiles(m_dir->path()), (QStringList{"kj.ini", "set.ini"}));
}

// Runs with a QCoreApplication and needs no display; the tests here use files, processes and
// signals but no windows.
QTEST_GUILESS_MAIN(TestWriteSafety)
#include "test_writesafety.moc"
