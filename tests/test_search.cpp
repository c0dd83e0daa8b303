// Search over all snippets: the reading table, the matching rules (Chinese
// characters, full pinyin, initials, polyphonic characters, Latin case,
// picture file names), the ranking, and the index following the files.
#include "search/librarysearch.h"
#include "search/readingtable.h"
#include "search/searchindex.h"
#include "store/profile.h"
#include "usage/usagefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <random>

using search::Category;
using search::Hit;
using search::MatchKind;
using search::SearchIndex;

// Checks the search from the bottom up: the readings of single characters, then how one query
// matches one snippet, then the order of hits over a small library, and last the index that
// LibrarySearch builds from two ini files. The first three are table-driven, each _data slot
// filling the rows its partner fetches. Matching and ranking build a SearchIndex in memory, so
// only the last case touches the disk. Hits are compared in short forms, by outcomeOf as a kind of
// match and by places as "category.item".
Q_DECLARE_METATYPE(MatchKind)

namespace {

// How a snippet matched, or that it did not.
enum class Outcome { None, Substring, Initials, FullPinyin, Fuzzy };

// Looks at the first hit only, which is enough for an index of one snippet. No hit at all becomes
// None, a result MatchKind has no value for.
Outcome outcomeOf(const QList<Hit> &hits)
{
    if (hits.isEmpty())
        return Outcome::None;
    // There is no default label, so a compiler that checks enum switches can point out a kind
    // added later without an Outcome.
    switch (hits.first().kind) {
    case MatchKind::Substring:
        return Outcome::Substring;
    case MatchKind::Initials:
        return Outcome::Initials;
    case MatchKind::FullPinyin:
        return Outcome::FullPinyin;
    case MatchKind::Fuzzy:
        return Outcome::Fuzzy;
    }
    return Outcome::None;
}

// Builds a picture snippet: the marker, then the path. Searches are expected to match the file
// name at the end of it, not the marker or the folder.
QString picture(const QString &path)
{
    return QStringLiteral("`图`：") + path;
}

// The library of the ranking cases: category, item and text.
std::vector<Category> rankingLibrary()
{
    // Category 3 is empty on purpose: the hits after it must still be numbered 4.1 and 4.2. The
    // same text 您好 stands in categories 1 and 2, so that a full tie has to be settled by category.
    return {
        {1,
         QStringLiteral("常用问候"),
         {QStringLiteral("亲，您好"), QStringLiteral("宁静的湖"), QStringLiteral("您好"),
          QStringLiteral("订单NH-42已发出")}},
        {2,
         QStringLiteral("售前咨询"),
         {QStringLiteral("您好，欢迎光临"), QStringLiteral("您好"), QStringLiteral("你好，在吗"),
          QStringLiteral("NiHao"), QStringLiteral("你在这里好")}},
        {3, QStringLiteral("空类"), {}},
        {4, QStringLiteral("快递"), {QStringLiteral("快递到了，请查收"), QStringLiteral("好的，快递到")}},
    };
}

// "category.item" of each hit, in order.
QStringList places(const QList<Hit> &hits)
{
    // Items count from 1, so "1.4" is the fourth snippet of category 1.
    QStringList out;
    for (const Hit &hit : hits)
        out.append(QStringLiteral("%1.%2").arg(hit.category).arg(hit.item));
    return out;
}

} // namespace

// Lets Outcome serve as the type of a test column. The macro has to stand outside any namespace,
// hence its place below the unnamed one.
Q_DECLARE_METATYPE(Outcome)

class TestSearch : public QObject
{
    Q_OBJECT
private slots:
    void readings_data();
    void readings();
    void matching_data();
    void matching();
    void ranking_data();
    void ranking();
    void readingRanks_data();
    void readingRanks();
    void largeIndexSearchedInPartsFindsTheSame();
    void refundBeforeRareReadings();
    void hitCarriesCategoryAndDisplay();
    void limitKeepsTheBest();
    void indexFollowsTheFiles();
    void rankingWithUsage();
    void usageFollowsItsFile();
    void typingOnNarrowsToTheSameHits_data();
    void typingOnNarrowsToTheSameHits();
    void theBestFewAreTheFirstOfAllHits();
    void everyCharacterKeptAsStored();
};

void TestSearch::readings_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("customary"); // the first reading
    QTest::addColumn<QStringList>("common");
    QTest::addColumn<QStringList>("rare");

    // clang-format off
    QTest::newRow("single reading")   << QStringLiteral("您") << "nin"   << QStringList{}               << QStringList{};
    QTest::newRow("愉: tōu is rare")   << QStringLiteral("愉") << "yu"    << QStringList{}               << QStringList{"tou"};
    QTest::newRow("行: háng common")   << QStringLiteral("行") << "xing"  << QStringList{"hang", "heng"} << QStringList{};
    QTest::newRow("了: liǎo common")   << QStringLiteral("了") << "le"    << QStringList{"liao"}         << QStringList{};
    QTest::newRow("长: cháng common")  << QStringLiteral("长") << "zhang" << QStringList{"chang"}        << QStringList{};
    QTest::newRow("重: tóng rare")     << QStringLiteral("重") << "zhong" << QStringList{"chong"}        << QStringList{"tong"};
    QTest::newRow("款: xīn rare")      << QStringLiteral("款") << "kuan"  << QStringList{}               << QStringList{"xin"};
    QTest::newRow("呒: kMandarin first") << QStringLiteral("呒") << "wu"  << QStringList{"m"}            << QStringList{};
    QTest::newRow("ü as v")           << QStringLiteral("绿") << "lv"    << QStringList{}               << QStringList{};
    QTest::newRow("extension B")      << QStringLiteral("\U00020001") << "qi" << QStringList{}          << QStringList{};
    QTest::newRow("Latin has none")   << QStringLiteral("a")  << ""      << QStringList{}               << QStringList{};
    // clang-format on
}

// The generated table has every reading of a character with its rank: the
// customary one (kMandarin) first, the rare ones (the historical dictionary
// only) last.
void TestSearch::readings()
{
    QFETCH(QString, character);
    QFETCH(QString, customary);
    QFETCH(QStringList, common);
    QFETCH(QStringList, rare);
    using search::ReadingRank;
    const search::ReadingTable &table = search::ReadingTable::instance();
    const char32_t c = character.toUcs4().first();
    const QStringList all = table.readings(c);
    if (customary.isEmpty()) {
        QVERIFY(all.isEmpty());
        return;
    }
    QCOMPARE(all.value(0), customary);
    QCOMPARE(table.readings(c, ReadingRank::Customary).value(0), customary);
    const QStringList gotCommon = table.readings(c, ReadingRank::Common);
    const QStringList gotRare = table.readings(c, ReadingRank::Rare);
    for (const QString &reading : common)
        QVERIFY2(gotCommon.contains(reading), qPrintable(reading + QLatin1String(" not common: ") + all.join(u',')));
    QCOMPARE(gotRare, rare);
    // In order of rank.
    QCOMPARE(all, table.readings(c, ReadingRank::Customary) + gotCommon + gotRare);
}

// Each row names the one kind reported, so a query that fits several ways shows which kind wins.
// The greeting reads qin, nin, hao. "nh" takes the initials of two neighbours; "qh" skips 您 and
// drops to Fuzzy. Whole syllables may skip: "qinhao" passes over 您 and is still FullPinyin, but
// "qihao" has only part of qin before the gap and is Fuzzy.
void TestSearch::matching_data()
{
    QTest::addColumn<QString>("snippet");
    QTest::addColumn<QString>("query");
    QTest::addColumn<Outcome>("outcome");

    const QString greeting = QStringLiteral("亲，您好！");
    const QString sizeChart = picture(QStringLiteral("D:\\客服图片\\尺码表_12.JPG"));
    // clang-format off
    QTest::newRow("characters")                 << greeting << QStringLiteral("您好")     << Outcome::Substring;
    QTest::newRow("characters with comma")      << greeting << QStringLiteral("亲，")     << Outcome::Substring;
    QTest::newRow("initials")                   << greeting << QStringLiteral("nh")       << Outcome::Initials;
    QTest::newRow("initials over punctuation")  << greeting << QStringLiteral("qnh")      << Outcome::Initials;
    QTest::newRow("initials typed in capitals") << greeting << QStringLiteral("QNH")      << Outcome::Initials;
    QTest::newRow("one initial")                << greeting << QStringLiteral("h")        << Outcome::Initials;
    QTest::newRow("full pinyin joined")         << greeting << QStringLiteral("qinhao")   << Outcome::FullPinyin;
    QTest::newRow("full pinyin in a row")       << greeting << QStringLiteral("qinninhao") << Outcome::FullPinyin;
    QTest::newRow("full pinyin with blanks")    << greeting << QStringLiteral("qin hao")  << Outcome::FullPinyin;
    // Only the last syllable may be cut short: "nin" is whole and "ha" begins "hao".
    QTest::newRow("full pinyin, last begun")    << greeting << QStringLiteral("ninha")    << Outcome::FullPinyin;
    QTest::newRow("one syllable begun")         << greeting << QStringLiteral("ni")       << Outcome::FullPinyin;
    QTest::newRow("character and pinyin")       << greeting << QStringLiteral("您hao")    << Outcome::FullPinyin;
    QTest::newRow("initials with a gap")        << greeting << QStringLiteral("qh")       << Outcome::Fuzzy;
    QTest::newRow("syllables, characters between") << QStringLiteral("亲爱的，好") << QStringLiteral("qinhao") << Outcome::FullPinyin;
    QTest::newRow("part of a syllable, a gap")  << greeting << QStringLiteral("qihao")    << Outcome::Fuzzy;
    QTest::newRow("characters with a gap")      << greeting << QStringLiteral("亲好")     << Outcome::Fuzzy;
    QTest::newRow("wrong order")                << greeting << QStringLiteral("hn")       << Outcome::None;
    QTest::newRow("one letter too many")        << greeting << QStringLiteral("qinhaoa")  << Outcome::None;
    QTest::newRow("tones are not typed")        << greeting << QStringLiteral("qin1")     << Outcome::None;
    QTest::newRow("银行 as yinhang")             << QStringLiteral("中国银行") << QStringLiteral("yinhang")    << Outcome::FullPinyin;
    // Any reading of a character counts, whatever the word: 行 is found as xing here although the
    // word is read yinhang.
    QTest::newRow("银行 as yinxing")             << QStringLiteral("中国银行") << QStringLiteral("yinxing")    << Outcome::FullPinyin;
    QTest::newRow("银行 initials yh")            << QStringLiteral("中国银行") << QStringLiteral("yh")         << Outcome::Initials;
    QTest::newRow("长 as chang")                 << QStringLiteral("长短")     << QStringLiteral("changduan")  << Outcome::FullPinyin;
    QTest::newRow("长 as zhang")                 << QStringLiteral("长短")     << QStringLiteral("zhangduan")  << Outcome::FullPinyin;
    QTest::newRow("长 initial c")                << QStringLiteral("长短")     << QStringLiteral("cd")         << Outcome::Initials;
    QTest::newRow("重 as chong")                 << QStringLiteral("重庆")     << QStringLiteral("chongqing")  << Outcome::FullPinyin;
    QTest::newRow("重 as zhong")                 << QStringLiteral("重量")     << QStringLiteral("zhongliang") << Outcome::FullPinyin;
    QTest::newRow("ü typed as v")               << QStringLiteral("女生")     << QStringLiteral("nvsheng")    << Outcome::FullPinyin;
    QTest::newRow("ü typed as u")               << QStringLiteral("女生")     << QStringLiteral("nusheng")    << Outcome::FullPinyin;
    QTest::newRow("Latin, other case")          << QStringLiteral("Hello World") << QStringLiteral("hello w") << Outcome::Substring;
    QTest::newRow("Latin, query in capitals")   << QStringLiteral("Hello World") << QStringLiteral("WORLD")   << Outcome::Substring;
    // The first letters of Latin words don't count as initials: "hw" is found only as letters with
    // a gap between them.
    QTest::newRow("Latin letters with gaps")    << QStringLiteral("Hello World") << QStringLiteral("hw")      << Outcome::Fuzzy;
    QTest::newRow("Latin letters absent")       << QStringLiteral("Hello World") << QStringLiteral("xyz")     << Outcome::None;
    // One query can mix both: "vip" matches the Latin letters and "hy" the initials of 会员 (hui,
    // yuan).
    QTest::newRow("Latin and initials")         << QStringLiteral("VIP会员专享") << QStringLiteral("viphy")   << Outcome::Initials;
    QTest::newRow("digits")                     << QStringLiteral("热线400-123") << QStringLiteral("400")     << Outcome::Substring;
    // The token [fh] is searched as one blank, so the text reads "第一行 第二行" and the query spans the
    // break.
    QTest::newRow("line break as a blank")      << QStringLiteral("第一行[fh]第二行") << QStringLiteral("行 第") << Outcome::Substring;
    QTest::newRow("line-break token not text")  << QStringLiteral("第一行[fh]第二行") << QStringLiteral("fh")  << Outcome::None;
    QTest::newRow("picture by file name")       << sizeChart << QStringLiteral("尺码表")  << Outcome::Substring;
    QTest::newRow("picture name, other case")   << sizeChart << QStringLiteral("_12.jpg") << Outcome::Substring;
    // The file name is matched like any other text: 尺码表 reads chi, ma, biao.
    QTest::newRow("picture name by initials")   << sizeChart << QStringLiteral("cmb")     << Outcome::Initials;
    QTest::newRow("picture folder not matched") << sizeChart << QStringLiteral("客服")    << Outcome::None;
    QTest::newRow("picture marker not matched") << sizeChart << QStringLiteral("图")      << Outcome::None;
    QTest::newRow("blank query")                << greeting << QStringLiteral("  ")       << Outcome::None;
    // clang-format on
}

// One snippet, one query: whether and how it matches.
void TestSearch::matching()
{
    QFETCH(QString, snippet);
    QFETCH(QString, query);
    QFETCH(Outcome, outcome);
    // With a single snippet in the index the first hit, if there is one, belongs to it.
    const SearchIndex index({{1, QStringLiteral("c"), {snippet}}});
    QCOMPARE(outcomeOf(index.search(query, 10)), outcome);
}

// The rows fix the order of the kinds first, then the order inside a kind. For "nh" the shorter 您好
// (1.3, 2.2) comes before 你好，在吗 (2.3), while 亲，您好 (1.1) follows them all, as its match starts
// later. Among the fuzzy hits the five letters of NiHao (2.4) come before the four characters of
// 宁静的湖 (1.2), so length alone doesn't decide there. For 快递, 4.1 has eight characters and 4.2 only
// six, yet 4.1 leads because it begins with the query.
void TestSearch::ranking_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected"); // category.item, best first

    // clang-format off
    // Substring; initials at 1 (shorter first, then by category and item), at 3; fuzzy.
    QTest::newRow("nh") << QStringLiteral("nh") << QStringList{"1.4", "1.3", "2.2", "2.3", "2.1", "1.1", "2.4", "1.2", "2.5"};
    // Substring (any case); full pinyin; fuzzy ("ni" only begins 您's "nin").
    QTest::newRow("nihao") << QStringLiteral("nihao") << QStringList{"2.4", "2.3", "2.5", "1.3", "2.2", "2.1", "1.1"};
    // An earlier position counts before a shorter text.
    QTest::newRow("快递") << QStringLiteral("快递") << QStringList{"4.1", "4.2"};
    // clang-format on
}

// The order of hits across the kinds of match and within each kind.
void TestSearch::ranking()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    const SearchIndex index(rankingLibrary());
    // 100 is more than the eleven snippets of the library, so the limit cuts nothing and the whole
    // order is compared, including which snippets don't match.
    QCOMPARE(places(index.search(query, 100)), expected);
}

void TestSearch::readingRanks_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected"); // category.item, best first
    QTest::addColumn<int>("common");           // how many of them match through common readings

    // clang-format off
    // 退款 by common readings, then 他说可以 by them with gaps, before 愉快
    // by the rare tōu of 愉: a rare reading never outranks a common one,
    // not even by a better kind of match. Among the rare ones the earlier
    // match first, as everywhere.
    QTest::newRow("tk") << "tk" << QStringList{"1.2", "1.7", "2.1", "1.1"} << 2;
    QTest::newRow("tuikuan") << "tuikuan" << QStringList{"1.2"} << 1;
    QTest::newRow("tou only by a rare reading") << "tou" << QStringList{"2.1", "1.1"} << 0;
    // háng of 银行 and liǎo of 了 are common readings, not rare ones.
    QTest::newRow("yinhang") << "yinhang" << QStringList{"1.3"} << 1;
    QTest::newRow("yh") << "yh" << QStringList{"1.3", "1.4", "1.2"} << 3;
    QTest::newRow("liaojie") << "liaojie" << QStringList{"1.5"} << 1;
    QTest::newRow("le") << "le" << QStringList{"1.5"} << 1;
    QTest::newRow("changqi") << "changqi" << QStringList{"1.6"} << 1;
    QTest::newRow("zhangqi") << "zhangqi" << QStringList{"1.6"} << 1;
    // kuài of 会 and yuè of 说 are common: 一会 and 说可 are initials as 愉快 are.
    QTest::newRow("yk") << "yk" << QStringList{"2.1", "1.4", "1.7", "1.1", "1.3"} << 5;
    // clang-format on
}

// Ranking by how common the readings are that a match needs.
void TestSearch::readingRanks()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    QFETCH(int, common);
    const SearchIndex index({
        {1,
         QStringLiteral("售后"),
         {QStringLiteral("祝您生活愉快"), QStringLiteral("您好，您的退款已原路退回"), QStringLiteral("银行卡号"),
          QStringLiteral("一会儿就好"), QStringLiteral("了解一下"), QStringLiteral("长期有效"),
          QStringLiteral("他说可以")}},
        {2, QStringLiteral("常用"), {QStringLiteral("愉快")}},
    });
    const QList<Hit> hits = index.search(query, 100);
    QCOMPARE(places(hits).join(u' '), expected.join(u' '));
    for (int k = 0; k < hits.size(); ++k)
        QCOMPARE(hits[k].rareReading, k >= common);
}

// An index large enough to be searched in parts side by side finds what a
// small one finds, in the same order, however the matches fall into the
// parts: rare readings, substrings and the limit across them included, and
// typing on narrows to the same.
void TestSearch::largeIndexSearchedInPartsFindsTheSame()
{
    const QStringList replies{QStringLiteral("祝您生活愉快"), QStringLiteral("您好，您的退款已原路退回"),
                              QStringLiteral("tk 退款"),      QStringLiteral("愉快"),
                              QStringLiteral("银行卡号"),     QStringLiteral("提款机")};
    Category few{1, QStringLiteral("售后"), replies};
    // The same replies spread over 240,000 others that match nothing.
    Category many{1, QStringLiteral("售后"), {}};
    constexpr int kSpacing = 40000;
    for (const QString &reply : replies) {
        for (int n = 0; n < kSpacing - 1; ++n)
            many.items << QStringLiteral("再见");
        many.items << reply;
    }
    const SearchIndex small({few});
    const SearchIndex large({many});
    const auto inSmall = [&](const QList<Hit> &hits) {
        QStringList places;
        for (const Hit &hit : hits)
            places << QString::number(hit.item % kSpacing ? -1 : hit.item / kSpacing) + (hit.rareReading ? "r" : "");
        return places;
    };
    for (const QString &query :
         {QStringLiteral("tk"), QStringLiteral("yk"), QStringLiteral("k"), QStringLiteral("退")}) {
        for (const int limit : {2, 100}) {
            QStringList expected;
            for (const Hit &hit : small.search(query, limit))
                expected << QString::number(hit.item) + (hit.rareReading ? "r" : "");
            QCOMPARE(inSmall(large.search(query, limit)), expected);
        }
    }
    search::Found narrowing;
    large.search(QStringLiteral("t"), 100, &narrowing);
    QCOMPARE(inSmall(large.search(QStringLiteral("tk"), 100, &narrowing)),
             inSmall(large.search(QStringLiteral("tk"), 100)));
}

// The case users met: fifteen replies with 愉 and one of a refund; "tk"
// finds the refund first, the others after it in library order.
void TestSearch::refundBeforeRareReadings()
{
    Category category{1, QStringLiteral("售后"), {}};
    for (int n = 1; n <= 15; ++n)
        category.items << QStringLiteral("祝您生活愉快（第%1号话术）").arg(n);
    category.items << QStringLiteral("您好，您的退款已经原路退回，请注意查收。");
    const SearchIndex index({category});
    const QList<Hit> hits = index.search(QStringLiteral("tk"), 100);
    QCOMPARE(hits.size(), 16);
    QCOMPARE(hits.first().item, 16);
    QVERIFY(!hits.first().rareReading);
    for (int k = 1; k < 16; ++k) {
        QCOMPARE(hits[k].item, k);
        QVERIFY(hits[k].rareReading);
    }
}

// A hit names its category and carries the list's display form.
void TestSearch::hitCarriesCategoryAndDisplay()
{
    const QString chart = picture(QStringLiteral("D:\\图片\\Size.png"));
    // The only category carries the number 2, so a hit that gave the place in the list instead of
    // the number would be noticed.
    const SearchIndex index({{2, QStringLiteral("尺码推荐"), {QStringLiteral("Line one[fh]line TWO"), chart}}});
    const QList<Hit> hits = index.search(QStringLiteral("two"), 10);
    // A failed comparison leaves the function, so hits[0] below is not reached with an empty list.
    QCOMPARE(hits.size(), 1);
    QCOMPARE(hits[0].category, 2);
    QCOMPARE(hits[0].item, 1);
    QCOMPARE(hits[0].categoryName, QStringLiteral("尺码推荐"));
    // The content keeps the snippet as stored, token included; only the display form turns [fh]
    // into a blank.
    QCOMPARE(hits[0].content, QStringLiteral("Line one[fh]line TWO"));
    QCOMPARE(hits[0].display, QStringLiteral("Line one line TWO"));
    // Counted from 0 in the display form: "Line one line " is 14 characters long. In the stored
    // text, with its four-character token, the same word starts at 17.
    QCOMPARE(hits[0].position, 14);

    const QList<Hit> pictures = index.search(QStringLiteral("SIZE"), 10);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures[0].item, 2);
    QCOMPARE(pictures[0].content, chart);
    // The display form shows the file name and then the full path, although the folder can't be
    // searched.
    QCOMPARE(pictures[0].display, QStringLiteral("{图}:Size.png {地址}：D:\\图片\\Size.png"));
}

// The limit keeps the best hits, not the first found.
void TestSearch::limitKeepsTheBest()
{
    const SearchIndex index(rankingLibrary());
    // In library order 1.1, 1.2 and 1.3 would be found first. The substring hit 1.4 must still
    // lead, so the ranking has to come before the cut.
    QCOMPARE(places(index.search(QStringLiteral("nh"), 3)), (QStringList{"1.4", "1.3", "2.2"}));
    // A limit of 0 means no hits, not "no limit".
    QVERIFY(index.search(QStringLiteral("nh"), 0).isEmpty());
}

// The index is built from kj.ini and set.ini, and built again after either
// changes, but not while neither does.
void TestSearch::indexFollowsTheFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString kj = dir.filePath(QStringLiteral("kj.ini"));
    const QString set = dir.filePath(QStringLiteral("set.ini"));
    QVERIFY(store::writeValue(set, "kj", "sun", "2"));
    QVERIFY(store::writeValue(set, "kj", "h1", "问候"));
    QVERIFY(store::writeValue(set, "kj", "h2", "退换"));
    QVERIFY(store::writeValue(kj, "1", "1", "亲，您好"));
    QVERIFY(store::writeValue(kj, "2", "1", "七天无理由退换货"));

    search::LibrarySearch library(kj, set);
    QCOMPARE(places(library.search(QStringLiteral("nh"), 10)), QStringList{"1.1"});
    QVERIFY(library.search(QStringLiteral("tuikuan"), 10).isEmpty());
    QCOMPARE(library.buildCount(), 1);
    QVERIFY(!library.refresh());
    QCOMPARE(library.buildCount(), 1);

    QVERIFY(store::writeValue(kj, "2", "2", "退款三天内到账"));
    const QList<Hit> refund = library.search(QStringLiteral("tuikuan"), 10);
    QCOMPARE(places(refund), QStringList{"2.2"});
    QCOMPARE(refund[0].categoryName, QStringLiteral("退换"));
    QCOMPARE(library.buildCount(), 2);

    QVERIFY(store::writeValue(set, "kj", "h2", "售后"));
    QCOMPARE(library.search(QStringLiteral("tuikuan"), 10).value(0).categoryName, QStringLiteral("售后"));
    QCOMPARE(library.buildCount(), 3);

    // Rewritten in place by another program, same size: seen.
    QFile file(kj);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const QByteArray express = QByteArray("\xbf\xec\xb5\xdd"); // 快递 in GBK
    QVERIFY(bytes.contains(QByteArray("\xcd\xcb\xbf\xee")));   // 退款 in GBK
    bytes.replace(QByteArray("\xcd\xcb\xbf\xee"), express);
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QCOMPARE(places(library.search(QStringLiteral("kuaidi"), 10)), QStringList{"2.2"});
    QCOMPARE(library.buildCount(), 4);

    // A file that can't be read keeps the index as it was built.
    QVERIFY(QFile::rename(kj, kj + QStringLiteral(".away")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("kj.ini")));
    QCOMPARE(places(library.search(QStringLiteral("kuaidi"), 10)), QStringList{"2.2"});
    QCOMPARE(library.buildCount(), 4);
    QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("kj.ini")));
    QVERIFY(QFile::rename(kj + QStringLiteral(".away"), kj));
    QCOMPARE(places(library.search(QStringLiteral("kuaidi"), 10)), QStringList{"2.2"});
}

// After the reading rank, the snippets sent most often come first; the rest
// keep their order.
void TestSearch::rankingWithUsage()
{
    const SearchIndex index(rankingLibrary());
    const QStringList plain = places(index.search(QStringLiteral("nh"), 20));
    std::vector<int> sends(std::size_t(index.snippetCount()), 0);
    sends[4] = 3; // 2.1 您好，欢迎光临
    sends[0] = 1; // 1.1 亲，您好
    QStringList expected = plain;
    expected.removeAll(QStringLiteral("2.1"));
    expected.removeAll(QStringLiteral("1.1"));
    expected.prepend(QStringLiteral("1.1"));
    expected.prepend(QStringLiteral("2.1"));
    QCOMPARE(places(index.search(QStringLiteral("nh"), 20, nullptr, sends)), expected);
    // The limit keeps the most sent.
    QCOMPARE(places(index.search(QStringLiteral("nh"), 2, nullptr, sends)), (QStringList{"2.1", "1.1"}));

    // A match that needs a rare reading stays after those that don't, however
    // often it was sent.
    Category category{1, QStringLiteral("售后"), {}};
    for (int n = 1; n <= 3; ++n)
        category.items << QStringLiteral("祝您生活愉快（第%1号话术）").arg(n);
    category.items << QStringLiteral("退款已经原路退回");
    const SearchIndex refunds({category});
    QCOMPARE(places(refunds.search(QStringLiteral("tk"), 10, nullptr, {0, 9, 0, 1})),
             (QStringList{"1.4", "1.2", "1.1", "1.3"}));
}

// LibrarySearch reads usage.ini beside kj.ini, again when it changes, without
// building the index again.
void TestSearch::usageFollowsItsFile()
{
    QTemporaryDir dir;
    const QString kj = dir.filePath(QStringLiteral("kj.ini"));
    const QString set = dir.filePath(QStringLiteral("set.ini"));
    QVERIFY(store::writeValues(
        set, QStringLiteral("kj"),
        {{QStringLiteral("sun"), QStringLiteral("1")}, {QStringLiteral("h1"), QStringLiteral("问候")}}));
    QVERIFY(store::writeValues(kj, QStringLiteral("1"),
                               {{QStringLiteral("1"), QStringLiteral("您好")},
                                {QStringLiteral("2"), QStringLiteral("您好呀")},
                                {QStringLiteral("3"), QStringLiteral("你好")}}));
    search::LibrarySearch library(kj, set);
    QCOMPARE(places(library.search(QStringLiteral("nh"), 10)), (QStringList{"1.1", "1.3", "1.2"}));
    const auto send = [&](int item, const QString &value) {
        usage::UsageFile file(dir.path());
        QVERIFY(file.recordSend({QStringLiteral("问候"), 1, item, value}, QDateTime::currentDateTime(), {}));
    };
    send(2, QStringLiteral("您好呀"));
    QCOMPARE(places(library.search(QStringLiteral("nh"), 10)), (QStringList{"1.2", "1.1", "1.3"}));
    send(3, QStringLiteral("你好"));
    send(3, QStringLiteral("你好"));
    QCOMPARE(places(library.search(QStringLiteral("nh"), 10)), (QStringList{"1.3", "1.2", "1.1"}));
    QCOMPARE(library.buildCount(), 1);
}

void TestSearch::typingOnNarrowsToTheSameHits_data()
{
    QTest::addColumn<QStringList>("keystrokes"); // the query after each keystroke

    // clang-format off
    QTest::newRow("initials letter by letter")   << QStringList{"n", "nh", "nhq"};
    QTest::newRow("full pinyin letter by letter") << QStringList{"k", "ku", "kua", "kuai", "kuaid", "kuaidi"};
    QTest::newRow("Latin in capitals")            << QStringList{"N", "Ni", "NiH", "NiHao"};
    QTest::newRow("digits after letters")         << QStringList{"n", "nh", "nh4", "nh42"};
    QTest::newRow("heteronyms, then a file name") << QStringList{"c", "ch", "chi", "chim", "chima"};
    QTest::newRow("back, then on again")          << QStringList{"nh", "n", "ni", "nih", "ni"};
    QTest::newRow("a character, then letters")    << QStringList{"您", "您h", "n"};
    QTest::newRow("nothing found, then more")     << QStringList{"x", "xq", "xqz", "xq"};
    QTest::newRow("a blank between")              << QStringList{"ni", "ni ", "ni h", "nih"};
    // clang-format on
}

// Narrowing from the keystroke before finds exactly what a search over
// every snippet finds, in the same order.
void TestSearch::typingOnNarrowsToTheSameHits()
{
    QFETCH(QStringList, keystrokes);
    std::vector<Category> library = rankingLibrary();
    library.push_back({5,
                       QStringLiteral("杂项"),
                       {QStringLiteral("长短不一，重庆银行"), picture(QStringLiteral("D:\\客服图片\\尺码表_12.JPG")),
                        QStringLiteral("绿色 Hello NIHAO 你好"), QStringLiteral("快点哦")}});
    const SearchIndex index(library);
    search::Found found;
    for (const QString &query : keystrokes) {
        const QList<Hit> narrowed = index.search(query, 1000, &found);
        const QList<Hit> full = index.search(query, 1000);
        QCOMPARE(places(narrowed), places(full));
        for (qsizetype i = 0; i < full.size(); ++i) {
            QCOMPARE(narrowed[i].kind, full[i].kind);
            QCOMPARE(narrowed[i].position, full[i].position);
        }
    }
}

// A search for the best few passes over the snippets that cannot rank among
// them; on a library of random replies (characters of several readings,
// rare ones too, Latin letters in both cases, digits, punctuation, line
// breaks, pictures) it finds exactly the first few of all hits, in order,
// typing on too, and every hit carries its stored value.
void TestSearch::theBestFewAreTheFirstOfAllHits()
{
    std::mt19937 dice(29);
    const auto below = [&dice](int n) { return int(dice() % unsigned(n)); };
    const QString pool = QStringLiteral("重长行乐还愉快好您亲发货时间退款订单号尺码参差和了说角色地的得朝阳银 ，。！-"
                                        "ABCxyzNiHaoPhone0123456789");
    std::vector<Category> library;
    for (int c = 1; c <= 3; ++c) {
        Category category{c, QStringLiteral("类%1").arg(c), {}};
        for (int n = 0; n < 700; ++n) {
            QString reply;
            for (int i = below(40); i > 0; --i)
                reply += below(30) ? QString(pool[below(int(pool.size()))]) : QStringLiteral("[fh]");
            category.items << (below(12) ? reply : picture(QStringLiteral("D:\\客服图片\\") + reply + ".PNG"));
        }
        library.push_back(category);
    }
    const SearchIndex index(library);

    // Queries that match in every way: initials, full pinyin and letters
    // with gaps of a run of characters, and the run itself.
    const search::ReadingTable &table = search::ReadingTable::instance();
    QStringList queries{QStringLiteral("h"),  QStringLiteral("ch"),   QStringLiteral("zhang"),
                        QStringLiteral("yk"), QStringLiteral("nh42"), QStringLiteral("Phone")};
    while (queries.size() < 60) {
        const QString reply = library[std::size_t(below(3))].items[below(700)];
        if (reply.size() < 6)
            continue;
        const int at = below(int(reply.size()) - 5);
        QString initials, spelled, gapped;
        for (int i = at; i < at + 2 + below(4); ++i) {
            const QStringList readings = table.readings(reply[i].unicode());
            const QString reading = readings.isEmpty() ? reply[i].toLower() : readings[below(int(readings.size()))];
            initials += reading.left(1);
            spelled += reading;
            gapped += reading.left(1 + below(int(reading.size())));
        }
        queries << initials << spelled.chopped(below(2)) << gapped << reply.mid(at, 3);
    }

    const auto described = [](const QList<Hit> &hits) {
        QStringList out;
        for (const Hit &hit : hits)
            out << QStringLiteral("%1.%2 %3@%4%5")
                       .arg(hit.category)
                       .arg(hit.item)
                       .arg(int(hit.kind))
                       .arg(hit.position)
                       .arg(hit.rareReading ? "r" : "");
        return out;
    };
    // Never sent, and a few sent up to five times (ranked right after the
    // readings).
    std::vector<int> none;
    std::vector<int> some(std::size_t(index.snippetCount()), 0);
    for (int &count : some)
        count = below(8) ? 0 : 1 + below(5);
    int matched = 0;
    for (const std::vector<int> *sends : {&none, &some}) {
        for (const QString &query : queries) {
            const QList<Hit> all = index.search(query, 1 << 20, nullptr, *sends);
            matched += all.isEmpty() ? 0 : 1;
            for (const Hit &hit : all)
                QCOMPARE(hit.content, library[std::size_t(hit.category - 1)].items[hit.item - 1]);
            for (const int limit : {1, 4, 30}) {
                QCOMPARE(described(index.search(query, limit, nullptr, *sends)), described(all.mid(0, limit)));
                search::Found found;
                for (qsizetype typed = 1; typed <= query.size(); ++typed)
                    QCOMPARE(described(index.search(query.left(typed), limit, &found, *sends)),
                             described(index.search(query.left(typed), 1 << 20, nullptr, *sends).mid(0, limit)));
            }
        }
    }
    QVERIFY(matched > queries.size());
}

// Replies of more different characters than the index numbers (beyond the
// Basic Multilingual Plane too) keep their stored values, and a character
// the index numbers late is found where it is.
void TestSearch::everyCharacterKeptAsStored()
{
    Category category{1, QStringLiteral("生僻字"), {}};
    constexpr int kReplies = 64;
    constexpr int kLength = 1000;
    char32_t next = 0x4E00;
    for (int n = 0; n < kReplies; ++n) {
        QString reply = QStringLiteral("<%1>").arg(n);
        for (int i = 0; i < kLength; ++i, ++next) {
            if (next == 0xA000)
                next = 0x20000;
            reply += QString::fromUcs4(&next, 1);
        }
        category.items << reply + QStringLiteral("[fh]End");
    }
    const SearchIndex index({category});
    for (int n = 0; n < kReplies; ++n) {
        const QList<Hit> hits = index.search(QStringLiteral("<%1>").arg(n), 1);
        QCOMPARE(places(hits), QStringList{QStringLiteral("1.%1").arg(n + 1)});
        QCOMPARE(hits[0].content, category.items[n]);
    }
    const QString late = category.items[20].mid(4 + 700, 2); // about the 20,700th character
    const QList<Hit> found = index.search(late, 10);
    QCOMPARE(places(found), QStringList{"1.21"});
    QCOMPARE(found[0].position, 4 + 700);
}

// Creates only a QCoreApplication: nothing in these cases needs a window or a clipboard.
QTEST_GUILESS_MAIN(TestSearch)
#include "test_search.moc"
