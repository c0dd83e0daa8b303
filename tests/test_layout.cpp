// Layout rules of the main window, in twips.
#include "mainwin/layout.h"

#include <QSize>
#include <QTest>

using namespace mainwin;

// Makes the types known to Qt's meta-type system, through which addColumn() and QFETCH carry the
// values of a table. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(std::vector<ui::TwipsPoint>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(ui::TwipsRect)
Q_DECLARE_METATYPE(mainwin::StoredGeometry)

class TestLayout : public QObject
{
    Q_OBJECT
private slots:
    void tabFlow_data();
    void tabFlow();
    void manyTabsInNarrowWindow();
    void shownTabRows_data();
    void shownTabRows();
    void listShare_data();
    void listShare();
    void split_data();
    void split();
    void placeOnAxis_data();
    void placeOnAxis();
    void reorderColumnStacksButtons();
    void placeWindow_data();
    void placeWindow();
};

void TestLayout::tabFlow_data()
{
    // The expected numbers follow from rows 330 twips high, 5 twips between tabs, a Help tab 555
    // wide and a list that starts 20 below the last row.
    QTest::addColumn<std::vector<int>>("widths");
    QTest::addColumn<int>("window");
    QTest::addColumn<std::vector<TwipsPoint>>("tabs");
    QTest::addColumn<TwipsPoint>("help");
    QTest::addColumn<int>("listTop");
    // clang-format off
    QTest::newRow("no category") << std::vector<int>{} << 4000 << std::vector<TwipsPoint>{} << TwipsPoint{0, 0} << 350;
    // The second tab starts at 700 + 5 and Help at 705 + 800 + 5 = 1510. One row gives a list top
    // of 330 + 20.
    QTest::newRow("one row, 5 apart") << std::vector<int>{700, 800} << 4000
                                      << std::vector<TwipsPoint>{{0, 0}, {705, 0}} << TwipsPoint{1510, 0} << 350;
    // Help would start at 3010 and end at 3565, past 3500, so it alone goes to the second row and
    // the list starts at 660 + 20.
    QTest::newRow("help wraps first") << std::vector<int>{1500, 1500} << 3500
                                      << std::vector<TwipsPoint>{{0, 0}, {1505, 0}} << TwipsPoint{0, 330} << 680;
    QTest::newRow("then the last tab") << std::vector<int>{1500, 1500} << 3000
                                       << std::vector<TwipsPoint>{{0, 0}, {0, 330}} << TwipsPoint{1505, 330} << 680;
    // The second tab would end at 1005 + 1000 = 2005. With the 10 twips kept free that needs 2015,
    // one more than there is.
    QTest::newRow("tab within 10 twips of the edge wraps")
        << std::vector<int>{1000, 1000} << 2014 << std::vector<TwipsPoint>{{0, 0}, {0, 330}} << TwipsPoint{1005, 330} << 680;
    QTest::newRow("tab 10 twips from the edge stays") << std::vector<int>{1000, 1000} << 2015
                                                      << std::vector<TwipsPoint>{{0, 0}, {1005, 0}} << TwipsPoint{0, 330}
                                                      << 680;
    // Help ends at 1005 + 555 = 1560, exactly the window's width. The 10 twips kept free for
    // category tabs do not apply to it.
    QTest::newRow("help touching the edge stays") << std::vector<int>{1000} << 1560 << std::vector<TwipsPoint>{{0, 0}}
                                                  << TwipsPoint{1005, 0} << 350;
    QTest::newRow("help passing the edge wraps") << std::vector<int>{1000} << 1559 << std::vector<TwipsPoint>{{0, 0}}
                                                 << TwipsPoint{0, 330} << 680;
    // clang-format on
}

void TestLayout::tabFlow()
{
    QFETCH(std::vector<int>, widths);
    QFETCH(int, window);
    QFETCH(std::vector<TwipsPoint>, tabs);
    QFETCH(TwipsPoint, help);
    QFETCH(int, listTop);
    const TabFlow flow = flowTabs(widths, window);
    // Compared with == inside QVERIFY, so a failure names the row of the table but not the places
    // found.
    QVERIFY(flow.tabs == tabs);
    QVERIFY(flow.help == help);
    QCOMPARE(flow.listTop, listTop);
}

void TestLayout::manyTabsInNarrowWindow()
{
    // 255 wide tabs, one per row: far past what 16 bits would hold.
    const TabFlow flow = flowTabs(std::vector<int>(255, 2900), 3000);
    // The last tab is at 83820 twips. Help finds no room beside a tab 2900 wide and takes a row of
    // its own, the 256th, which the next two checks count in.
    QCOMPARE(flow.tabs.back().top, 254 * 330);
    QCOMPARE(flow.help.top, 255 * 330);
    QCOMPARE(flow.listTop, 255 * 330 + 350);
}

void TestLayout::shownTabRows_data()
{
    QTest::addColumn<int>("flowRows");
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("listRoom");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("scrolls");
    // Rows are 330 twips; the list starts 20 under the last one shown.
    // clang-format off
    QTest::newRow("one row, room to spare")         << 1   << 7000 << 1500 << 1  << false;
    // 16 rows need 16 * 330 + 20 + 1500 = 6800, exactly the height given. The row after it has 17,
    // which would need 7130, so 16 are shown and the rest is scrolled to.
    QTest::newRow("rows that just fit")             << 16  << 6800 << 1500 << 16 << false;
    QTest::newRow("one row more than fits")         << 17  << 6800 << 1500 << 16 << true;
    // 18 rows need 7460 of the 7500 twips, and 19 would need 7790.
    QTest::newRow("255 rows in the default window") << 256 << 7500 << 1500 << 18 << true;
    QTest::newRow("no room at all: one row stays")  << 40  << 1000 << 1500 << 1  << true;
    // clang-format on
}

void TestLayout::shownTabRows()
{
    QFETCH(int, flowRows);
    QFETCH(int, clientHeight);
    QFETCH(int, listRoom);
    QFETCH(int, shown);
    QFETCH(bool, scrolls);
    // The namespace is needed: inside this slot the plain name would find the slot itself, not the
    // function under test. The same goes for listShare, placeOnAxis and placeWindow below.
    const TabRows rows = mainwin::shownTabRows(flowRows, clientHeight, listRoom);
    QCOMPARE(rows.shown, shown);
    QCOMPARE(rows.scrolls, scrolls);
    // Checks the rule apart from the numbers: the rows shown leave the list its room, unless only
    // the one row that always stays is left.
    QVERIFY(rows.shown * 330 + 20 + listRoom <= clientHeight || rows.shown == 1);
}

void TestLayout::listShare_data()
{
    QTest::addColumn<int>("outer");
    QTest::addColumn<double>("share");
    // Screen 12000 twips high.
    // clang-format off
    QTest::newRow("over half") << 6001 << 0.8;
    // The limits, 6000 and 4000 of 12000, belong to the smaller share: only a window above them
    // gets the larger one.
    QTest::newRow("exactly half") << 6000 << 0.7;
    QTest::newRow("over a third") << 4001 << 0.7;
    QTest::newRow("exactly a third") << 4000 << 0.6;
    QTest::newRow("small") << 3000 << 0.6;
    // clang-format on
}

void TestLayout::listShare()
{
    QFETCH(int, outer);
    QFETCH(double, share);
    QCOMPARE(mainwin::listShare(outer, 12000), share);
}

void TestLayout::split_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("client");
    QTest::addColumn<int>("tabsBottom");
    QTest::addColumn<int>("minList");
    QTest::addColumn<int>("minPreview");
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("textTop");
    QTest::addColumn<int>("text");
    // Screen 12000 high; the list starts 20 under the tabs.
    // clang-format off
    QTest::newRow("hidden: list to the bottom") << false << 8000 << 7500 << 330 << 0 << 0 << 7150 << 0 << 0;
    // The list gets 0.8 of the outer height without the tabs: (8000 - 330) * 0.8 = 6136. The text
    // starts at 350 + 6136 = 6486 and keeps 20 twips free below it: 7500 - 6486 - 20 = 994.
    QTest::newRow("80 %") << true << 8000 << 7500 << 330 << 0 << 0 << 6136 << 6486 << 994;
    QTest::newRow("70 %, two rows") << true << 6000 << 5500 << 660 << 0 << 0 << 3738 << 4418 << 1062;
    QTest::newRow("60 %") << true << 3000 << 2500 << 330 << 0 << 0 << 1602 << 1952 << 528;
    QTest::newRow("little room for text") << true << 3000 << 2200 << 330 << 0 << 0 << 1602 << 1952 << 228;
    // Only 20 twips are left under the top of the text, and the gap takes them all, so the height
    // is 0 and not negative.
    QTest::newRow("room of 40 gives 0") << true << 3000 << 1972 << 330 << 0 << 0 << 1602 << 1952 << 0;
    // The share of 1602 would end below the window, so the list is cut to 1500 - 350 - 20 = 1130
    // and the text has no height.
    QTest::newRow("list ends at the window's foot") << true << 3000 << 1500 << 330 << 0 << 0 << 1130 << 1480 << 0;
    // By its share the list would leave the text 994, less than the 1100 asked for, so it gives
    // way: 7500 - 350 - 20 - 1100 = 6030.
    QTest::newRow("preview keeps two lines") << true << 8000 << 7500 << 330 << 1500 << 1100 << 6030 << 6380 << 1100;
    // Both minimums do not fit. Keeping 300 for the text would leave the list 1330, so the list's
    // 1500 wins and the text gets the remaining 130.
    QTest::newRow("list keeps five entries") << true << 8000 << 7500 << 5830 << 1500 << 300 << 1500 << 7350 << 130;
    QTest::newRow("many rows: both keep theirs") << true << 8000 << 7500 << 5200 << 1500 << 700 << 1560 << 6780 << 700;
    QTest::newRow("hidden, many rows") << false << 8000 << 7500 << 5500 << 1500 << 700 << 1980 << 0 << 0;
    // clang-format on
}

void TestLayout::split()
{
    QFETCH(bool, shown);
    QFETCH(int, outer);
    QFETCH(int, client);
    QFETCH(int, tabsBottom);
    QFETCH(int, minList);
    QFETCH(int, minPreview);
    QFETCH(int, list);
    QFETCH(int, textTop);
    QFETCH(int, text);
    // The values go in by position: the 12000 is the screen's height, and the list's top is always
    // given as 20 below the tabs.
    const ListSplit s =
        splitListAndPreview({shown, outer, client, 12000, tabsBottom, tabsBottom + 20, minList, minPreview});
    QCOMPARE(s.listHeight, list);
    // With the preview hidden only the list's height counts; the zeros in those rows of the table
    // are not compared.
    if (shown) {
        QCOMPARE(s.textTop, textTop);
        QCOMPARE(s.textHeight, text);
    }
}

void TestLayout::placeOnAxis_data()
{
    QTest::addColumn<std::optional<double>>("stored");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("place");
    // Screen 12000 twips.
    // clang-format off
    QTest::newRow("none: centred") << std::optional<double>() << 4000 << 4000;
    QTest::newRow("negative: centred") << std::optional<double>(-15) << 4000 << 4000;
    QTest::newRow("zero: left edge") << std::optional<double>(0) << 4000 << 0;
    QTest::newRow("inside") << std::optional<double>(7500) << 4000 << 7500;
    // A place equal to the screen's size is still kept; only a larger one is replaced.
    QTest::newRow("at the edge stays") << std::optional<double>(12000) << 4000 << 12000;
    QTest::newRow("beyond the screen: centred") << std::optional<double>(20000) << 4000 << 4000;
    QTest::newRow("wider than the screen") << std::optional<double>() << 14000 << -1000;
    // The same sizes as in the row above give 1000 and not -1000: for a place beyond the screen
    // the difference is taken as positive.
    QTest::newRow("beyond, wider than the screen") << std::optional<double>(20000) << 14000 << 1000;
    QTest::newRow("far on a second screen") << std::optional<double>(60000) << 4000 << 4000;
    // clang-format on
}

void TestLayout::placeOnAxis()
{
    QFETCH(std::optional<double>, stored);
    QFETCH(int, window);
    QFETCH(int, place);
    QCOMPARE(mainwin::placeOnAxis(stored, 12000, window), place);
}

void TestLayout::reorderColumnStacksButtons()
{
    // One height differs from the rest, so a top worked out from the wrong button's height shows.
    const int heights[4] = {765, 735, 765, 765};
    const ReorderColumn col = reorderColumn(4000, 0, 350, heights);
    QCOMPARE(col.listWidth, 3000);
    QCOMPARE(col.left, 3090);
    QCOMPARE(col.tops[0], 550);
    // The first button starts 200 below the 350 passed in. The gap after it is 200, and the two
    // after that are 400 each, giving 1515, 2650 and 3815.
    QCOMPARE(col.tops[1], 550 + 765 + 200);
    QCOMPARE(col.tops[2], 1515 + 735 + 400);
    QCOMPARE(col.tops[3], 2650 + 765 + 400);
}

void TestLayout::placeWindow_data()
{
    using G = StoredGeometry;
    using D = std::optional<double>;
    // The stored values stand in the order width, height, left, top, each of them optional; the
    // rectangles have left and top first.
    QTest::addColumn<StoredGeometry>("stored");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<TwipsRect>("available");
    QTest::addColumn<TwipsRect>("place");
    // A screen of 12000 x 9000 twips, whole or with a panel along the top;
    // and 1280 x 800 pixels scaled by 2.
    const QSize screen(12000, 9000), scaled(9600, 6000);
    const TwipsRect whole{0, 0, 12000, 9000}, panel{0, 600, 12000, 8400}, small{0, 0, 9600, 6000};
    // clang-format off
    QTest::newRow("defaults, centred") << G{4000, 8000, D(), D()} << screen << whole << TwipsRect{4000, 500, 4000, 8000};
    // Centring goes by the whole screen and gives a top of 500, which lies under the panel, so the
    // window moves down to 600.
    QTest::newRow("centred below the panel") << G{4000, 8000, D(), D()} << screen << panel << TwipsRect{4000, 600, 4000, 8000};
    QTest::newRow("a billion twips") << G{1e9, 1e9, D(), D()} << screen << panel << TwipsRect{0, 600, 12000, 8400};
    // No int can hold 1e300, so such values have to be limited while they are still doubles.
    QTest::newRow("1e300 everywhere") << G{1e300, 1e300, 1e300, -1e300} << screen << whole << TwipsRect{0, 0, 12000, 9000};
    // A size below zero counts as none and gives the default 4000 x 8000, while the stored left of
    // 100 is kept and the top is moved below the panel.
    QTest::newRow("negative size: defaults") << G{-4000, -1, 100, 100} << screen << panel << TwipsRect{100, 600, 4000, 8000};
    QTest::newRow("no size: defaults") << G{D(), D(), 0, 0} << screen << whole << TwipsRect{0, 0, 4000, 8000};
    QTest::newRow("too small: smallest") << G{2000, 3000, 0, 0} << screen << whole << TwipsRect{0, 0, 3000, 6000};
    // The window is moved and not made smaller: 12000 - 4000 = 8000 and 9000 - 8000 = 1000.
    QTest::newRow("past the bottom right") << G{4000, 8000, 11000, 8500} << screen << whole << TwipsRect{8000, 1000, 4000, 8000};
    // The available area wins over the smallest size of 3000 x 6000.
    QTest::newRow("area below the smallest") << G{4000, 8000, D(), D()} << screen << TwipsRect{0, 0, 2500, 5000} << TwipsRect{0, 0, 2500, 5000};
    QTest::newRow("scaled small screen") << G{4000, 8000, D(), D()} << scaled << small << TwipsRect{2800, 0, 4000, 6000};
    // clang-format on
}

void TestLayout::placeWindow()
{
    QFETCH(StoredGeometry, stored);
    QFETCH(QSize, screen);
    QFETCH(TwipsRect, available);
    QFETCH(TwipsRect, place);
    const TwipsRect got = mainwin::placeWindow(stored, screen.width(), screen.height(), available);
    // The message spells out the rectangle found, since QVERIFY2 by itself would only say that the
    // comparison was false.
    QVERIFY2(got == place,
             qPrintable(QStringLiteral("got %1,%2 %3x%4").arg(got.left).arg(got.top).arg(got.width).arg(got.height)));
}

// These are plain calculations, so no application object is created; a test that needs an event
// loop or a window does not belong here.
QTEST_APPLESS_MAIN(TestLayout)
#include "test_layout.moc"
