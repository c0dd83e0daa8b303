/*
 * Reads and writes the settings section, turning stored text into numbers and back. Number parsing
 * goes through numberLength, which finds how much text is a number, and toFinite, which converts
 * it. The category count accepts trailing text after its number, while the window geometry needs
 * the whole value to be one. Unusable values give defaults instead of errors; only
 * readCategoryCountChecked also reports the bad text.
 */
#include "store/settings.h"

#include "store/profile.h"
#include "store/snippets.h"

#include <charconv>
#include <cmath>

namespace store {
namespace {

// ASCII digits only; QChar::isDigit would also accept those of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Length of the number at text[from...]: sign, digits, fraction, exponent.
qsizetype numberLength(const QString &text, qsizetype from)
{
    qsizetype i = from;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    // Counts digits on both sides of the point, so "5." and ".5" are numbers while "-" and "."
    // give length 0.
    qsizetype digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        // The exponent is taken only if a digit follows: "12e+3" has length 5, but "12e" has
        // length 2 and reads as 12.
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i - from;
}

std::optional<double> toFinite(const QString &number)
{
    bool ok = false;
    // Text of the right shape can still be too large for a double, such as "1e999"; it counts as
    // no number.
    const double v = number.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString readSetting(const QString &setPath, const QString &key, const QString &fallback)
{
    return readValue(setPath, kSettingsSection, key, fallback);
}

} // namespace

QString categoryNameKey(int n)
{
    return QStringLiteral("h%1").arg(n);
}

std::optional<double> leadingNumber(const QString &text)
{
    qsizetype from = 0;
    while (from < text.size() && (text[from] == QLatin1Char(' ') || text[from] == QLatin1Char('\t')))
        ++from;
    const qsizetype n = numberLength(text, from);
    if (n == 0)
        return std::nullopt;
    return toFinite(text.mid(from, n));
}

std::optional<double> wholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    // The number must reach the end: "40x" has a number of length 2 in 3 characters and is
    // refused.
    if (t.isEmpty() || numberLength(t, 0) != t.size())
        return std::nullopt;
    return toFinite(t);
}

QString formatSingle(float value)
{
    // Ample for the shortest form of any float, so the result's error code isn't checked. Large
    // values may come out with an exponent, as 1e10 does in "1e+10", which numberLength accepts.
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, result.ptr - buf);
}

int readCategoryCount(const QString &setPath)
{
    const std::optional<double> v = leadingNumber(readSetting(setPath, kCategoryCountKey, QStringLiteral("0")));
    if (!v)
        return 0;
    const double rounded = std::nearbyint(*v); // to nearest, ties to even
    // Checked after rounding and before the cast: "2.5" gives 2, "3.5" gives 4, and "255.5" rounds
    // to 256 and so gives 0.
    if (rounded < 0 || rounded > kCategoryLimit)
        return 0;
    return static_cast<int>(rounded);
}

CategoryCount readCategoryCountChecked(const QString &setPath)
{
    // kNoData as the fallback tells a missing key, which is a valid count of 0, from a stored
    // value that is no number.
    const QString text = readSetting(setPath, kCategoryCountKey, kNoData);
    if (text == kNoData)
        return {};
    const std::optional<double> v = leadingNumber(text);
    const double rounded = v ? std::nearbyint(*v) : -1;
    if (v && rounded >= 0 && rounded <= kCategoryLimit)
        return {static_cast<int>(rounded), true, {}};
    CategoryCount result{0, false, text};
    // Stops at the first gap: with h1, h2 and h4 present the count is 2.
    while (result.count < kCategoryLimit && hasKey(setPath, kSettingsSection, categoryNameKey(result.count + 1)))
        ++result.count;
    return result;
}

QStringList readCategoryNames(const QString &setPath, int count)
{
    QStringList names;
    for (int n = 1; n <= count; ++n)
        names.append(readSetting(setPath, categoryNameKey(n), QStringLiteral("0")));
    return names;
}

WindowSettings readWindowSettings(const QString &setPath)
{
    WindowSettings s;
    s.width = wholeNumber(readSetting(setPath, QStringLiteral("width"), QStringLiteral("4000"))).value_or(4000);
    s.height = wholeNumber(readSetting(setPath, QStringLiteral("height"), QStringLiteral("8000"))).value_or(8000);
    // The fallback is not a number, so a missing key and an unreadable value both leave the
    // position empty.
    s.left = wholeNumber(readSetting(setPath, QStringLiteral("left"), kNoData));
    s.top = wholeNumber(readSetting(setPath, QStringLiteral("top"), kNoData));
    s.showPreview = readSetting(setPath, QStringLiteral("showTxt"), QStringLiteral("0")) == QLatin1String("True");
    return s;
}

bool writeWindowSettings(const QString &setPath, double width, double height, double left, double top, bool showPreview)
{
    // Narrowing to float keeps the text short: 4000.1 is stored as "4000.1".
    return writeValues(setPath, kSettingsSection,
                       {{QStringLiteral("width"), formatSingle(float(width))},
                        {QStringLiteral("height"), formatSingle(float(height))},
                        {QStringLiteral("left"), formatSingle(float(left))},
                        {QStringLiteral("top"), formatSingle(float(top))},
                        {QStringLiteral("showTxt"), showPreview ? QStringLiteral("True") : QStringLiteral("False")}});
}

} // namespace store
