// The twips arithmetic shared by the windows: rounding and the conversions
// between twips and pixels.
#include "ui/twips.h"

#include <QTest>

#include <cmath>
#include <limits>

using ui::TwipsPoint;
using ui::TwipsRect;

// Checks the rounding and the conversions between twips and pixels, at 15 twips to the pixel.
// Rounding goes to the nearest whole number with ties to even, and the conversions are expected to
// follow the same rule.
class TestTwips : public QObject
{
    Q_OBJECT
private slots:
    void roundEvenHoldsAnyValue_data();
    void roundEvenHoldsAnyValue();
    void pixelsFromTwips_data();
    void pixelsFromTwips();
    void twipsFromPixels();
};

void TestTwips::roundEvenHoldsAnyValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    constexpr int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    // clang-format off
    QTest::newRow("tie down to even") << 2.5 << 2;
    QTest::newRow("tie up to even") << -3.5 << -4;
    // Rounds to 2147483647, which still fits; the next row is one above that and has to be held at
    // the limit.
    QTest::newRow("just inside") << 2147483646.6 << highest;
    QTest::newRow("just above") << 2147483648.0 << highest;
    QTest::newRow("1e300") << 1e300 << highest;
    QTest::newRow("-1e300") << -1e300 << lowest;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << highest;
    QTest::newRow("NaN") << std::nan("") << 0;
    // clang-format on
}

void TestTwips::roundEvenHoldsAnyValue()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(ui::roundEven(value), rounded);
    // Scaling by the factor first must give the same result, so the limits and the NaN case hold
    // for toPixels() too. The tie survives: 2.5 * 15 = 37.5, and 37.5 / 15 is 2.5 again.
    QCOMPARE(ui::toPixels(value * ui::kTwipsPerPixel), rounded);
}

void TestTwips::pixelsFromTwips_data()
{
    QTest::addColumn<TwipsRect>("twips");
    QTest::addColumn<QRect>("pixels");
    // clang-format off
    QTest::newRow("whole pixels") << TwipsRect{15, 30, 450, 6000} << QRect(1, 2, 30, 400);
    // Width and height are rounded on their own, not derived from rounded edges: 22 / 15 = 1.47
    // gives 1, whereas the right edge at 29 twips would round to 2 and make the width 2.
    QTest::newRow("to the nearest pixel") << TwipsRect{7, 8, 22, 23} << QRect(0, 1, 1, 2);
    QTest::newRow("negative place") << TwipsRect{-180, -8, 0, 0} << QRect(-12, -1, 0, 0);
    // clang-format on
}

void TestTwips::pixelsFromTwips()
{
    QFETCH(TwipsRect, twips);
    QFETCH(QRect, pixels);
    QCOMPARE(ui::pixelRect(twips), pixels);
    QCOMPARE(ui::pixelPoint(TwipsPoint{twips.left, twips.top}), pixels.topLeft());
}

void TestTwips::twipsFromPixels()
{
    QCOMPARE(ui::toTwips(3), 45);
    QCOMPARE(ui::toTwips(-2), -30);
    // A mouse position between pixels, ties to even.
    QCOMPARE(ui::pointToTwips(1.5), 22);
    // 2.5 * 15 = 37.5 goes up to the even 38, while 1.5 * 15 = 22.5 above goes down to 22.
    QCOMPARE(ui::pointToTwips(2.5), 38);
    QCOMPARE(ui::pointToTwips(0.2), 3);
}

QTEST_APPLESS_MAIN(TestTwips)
#include "test_twips.moc"
