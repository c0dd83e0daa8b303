// How often each reply was sent (usage.ini): counts kept across moves and
// renames of categories and replies, a reply edited in its place, the most
// used, and the report for a team lead.
#include "app/usagereport.h"
#include "store/categorychanges.h"
#include "store/datadir.h"
#include "store/profile.h"
#include "testutil.h"
#include "usage/usagefile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using usage::ReplyPlace;
using usage::UsageFile;

namespace {

QDateTime at(int minute)
{
    return QDateTime(QDate(2027, 1, 3), QTime(16, minute));
}

} // namespace

class TestUsage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void countsKeptAcrossMovesAndRenames();
    void editedReplyKeepsItsCountInItsPlace();
    void mostUsed();
    void fileOfItsOwn();
    void report();

private:
    // The reply at (category, item) as the library holds it now.
    ReplyPlace place(int category, int item) const;
    // Sends that reply once at `when`.
    void send(int category, int item, const QDateTime &when);
    // The count the library's reply at (category, item) has now.
    int countOf(int category, int item) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_kj, m_set;
};

void TestUsage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_kj = store::libraryPath(m_dir->path());
    m_set = store::settingsPath(m_dir->path());
    QVERIFY(store::writeValues(m_set, QStringLiteral("kj"),
                               {{QStringLiteral("sun"), QStringLiteral("2")},
                                {QStringLiteral("h1"), QStringLiteral("常用")},
                                {QStringLiteral("h2"), QStringLiteral("售后")}}));
    QVERIFY(store::writeValues(
        m_kj, QStringLiteral("1"),
        {{QStringLiteral("1"), QStringLiteral("亲，在的")}, {QStringLiteral("2"), QStringLiteral("请稍等")}}));
    QVERIFY(store::writeValues(m_kj, QStringLiteral("2"),
                               {{QStringLiteral("1"), QStringLiteral("退款流程[fh]第二行")},
                                {QStringLiteral("2"), QStringLiteral("`图`：pictures/a.png")}}));
}

ReplyPlace TestUsage::place(int category, int item) const
{
    for (const ReplyPlace &reply : usage::readLibraryReplies(m_dir->path()))
        if (reply.categoryNumber == category && reply.item == item)
            return reply;
    return {};
}

void TestUsage::send(int category, int item, const QDateTime &when)
{
    UsageFile file(m_dir->path());
    const QString dir = m_dir->path();
    QVERIFY2(file.recordSend(place(category, item), when, [dir] { return usage::readLibraryReplies(dir); }),
             qPrintable(file.error()));
}

int TestUsage::countOf(int category, int item) const
{
    UsageFile file(m_dir->path());
    if (!file.load())
        return -1;
    const std::vector<ReplyPlace> replies = usage::readLibraryReplies(m_dir->path());
    const std::vector<const usage::UsageRecord *> records = file.resolve(replies);
    for (std::size_t i = 0; i < replies.size(); ++i)
        if (replies[i].categoryNumber == category && replies[i].item == item)
            return records[i] ? records[i]->count : 0;
    return -1;
}

void TestUsage::countsKeptAcrossMovesAndRenames()
{
    send(1, 2, at(1));
    send(1, 2, at(2));
    send(2, 1, at(3));
    QCOMPARE(countOf(1, 2), 2);
    QCOMPARE(countOf(2, 1), 1);
    QCOMPARE(countOf(1, 1), 0);

    // The categories change places, and the one now first is renamed.
    QVERIFY(store::exchangeCategories(m_set, m_kj, 1, 2));
    QVERIFY(store::writeValue(m_set, QStringLiteral("kj"), QStringLiteral("h1"), QStringLiteral("售后服务")));
    QCOMPARE(countOf(2, 2), 2);
    QCOMPARE(countOf(1, 1), 1);
    QCOMPARE(countOf(1, 2), 0);

    // The replies of a category change places.
    QVERIFY(store::writeValues(
        m_kj, QStringLiteral("2"),
        {{QStringLiteral("1"), QStringLiteral("请稍等")}, {QStringLiteral("2"), QStringLiteral("亲，在的")}}));
    QCOMPARE(countOf(2, 1), 2);
    QCOMPARE(countOf(2, 2), 0);

    // A send there counts on the same entry.
    send(2, 1, at(4));
    QCOMPARE(countOf(2, 1), 3);
    UsageFile file(m_dir->path());
    QVERIFY(file.load());
    QCOMPARE(file.records().size(), std::size_t(2));
    QCOMPARE(file.records().front().category, QStringLiteral("常用"));
    QCOMPARE(file.records().front().categoryNumber, 2);
    QCOMPARE(file.records().front().lastUsed, at(4));
}

void TestUsage::editedReplyKeepsItsCountInItsPlace()
{
    send(1, 2, at(1));
    send(1, 2, at(2));
    // Edited in its place (here or by another program): the count stays.
    QVERIFY(store::writeValue(m_kj, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("请稍等，马上查")));
    QCOMPARE(countOf(1, 2), 2);
    send(1, 2, at(3));
    QCOMPARE(countOf(1, 2), 3);
    UsageFile file(m_dir->path());
    QVERIFY(file.load());
    QCOMPARE(file.records().size(), std::size_t(1));
    QCOMPARE(file.records().front().key, usage::contentKey(QStringLiteral("请稍等，马上查")));

    // A value that is still elsewhere in the library keeps its count there:
    // the reply that took its old place starts from nothing.
    send(1, 1, at(4));
    QVERIFY(store::writeValue(m_kj, QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("亲，在的")));
    QVERIFY(store::writeValue(m_kj, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("亲，在的！")));
    QCOMPARE(countOf(2, 3), 1);
    QCOMPARE(countOf(1, 1), 0);
    // A reply with a count of its own keeps it: an old value's count does
    // not move onto it.
    QVERIFY(store::writeValues(
        m_kj, QStringLiteral("1"),
        {{QStringLiteral("1"), QStringLiteral("请稍等，马上查")}, {QStringLiteral("2"), QStringLiteral("新的回复")}}));
    QCOMPARE(countOf(1, 1), 3);
    QCOMPARE(countOf(1, 2), 0);
}

void TestUsage::mostUsed()
{
    // The same value twice: listed once, at its first place.
    QVERIFY(store::writeValue(m_kj, QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("亲，在的")));
    send(2, 3, at(1));
    send(1, 2, at(2));
    send(2, 1, at(3));
    send(2, 1, at(4));
    UsageFile file(m_dir->path());
    QVERIFY(file.load());
    const std::vector<ReplyPlace> replies = usage::readLibraryReplies(m_dir->path());
    std::vector<QString> contents;
    for (int i : file.mostUsed(replies, 20))
        contents.push_back(replies[std::size_t(i)].content);
    // 2 sends first; then of the two with one, the later last send.
    QCOMPARE(contents, (std::vector<QString>{"退款流程[fh]第二行", "请稍等", "亲，在的"}));
    QCOMPARE(file.mostUsed(replies, 1).size(), std::size_t(1));
}

void TestUsage::fileOfItsOwn()
{
    const QByteArray kj = testutil::readBytes(m_kj);
    const QByteArray set = testutil::readBytes(m_set);
    send(1, 1, at(1));
    QCOMPARE(testutil::readBytes(m_kj), kj);
    QCOMPARE(testutil::readBytes(m_set), set);
    const QByteArray written = testutil::readBytes(QDir(m_dir->path()).filePath(usage::kUsageFile));
    QVERIFY(written.contains("[" + usage::contentKey(QStringLiteral("亲，在的")) +
                             "]\ncount=1\nlast=2027-01-03T16:01:00\n"
                             "category=常用\nnumber=1\nitem=1\n"));
    // A write that fails is told, and the count stays as it was.
    const QString path = QDir(m_dir->path()).filePath(usage::kUsageFile);
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir(m_dir->path()).mkdir(usage::kUsageFile));
    UsageFile file(m_dir->path());
    QVERIFY(!file.recordSend(place(1, 1), at(2), {}));
    QVERIFY(!file.error().isEmpty());
}

void TestUsage::report()
{
    send(2, 1, at(1));
    send(2, 1, at(7));
    send(2, 2, at(5));
    const QString out = m_dir->filePath(QStringLiteral("report.csv"));
    QCOMPARE(app::usageReportFromCommandLine(m_dir->path(), out), app::ExchangeStatus::Done);
    COMPARE_BYTES(testutil::readBytes(out), QByteArray("\xEF\xBB\xBF"
                                                       "category,number,kind,content,count,last_used\r\n"
                                                       "常用,1,text,亲，在的,0,\r\n"
                                                       "常用,2,text,请稍等,0,\r\n"
                                                       "售后,1,text,\"退款流程\r\n第二行\",2,2027-01-03T16:07:00\r\n"
                                                       "售后,2,picture,pictures/a.png,1,2027-01-03T16:05:00\r\n"));
    // A report that can't be written says so.
    QCOMPARE(app::usageReportFromCommandLine(m_dir->path(), m_dir->filePath(QStringLiteral("no/such/dir/r.csv"))),
             app::ExchangeStatus::Failed);
}

QTEST_GUILESS_MAIN(TestUsage)
#include "test_usage.moc"
