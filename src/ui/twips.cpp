#include "ui/twips.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

int roundEven(double value)
{
    // Converting a double outside int's range is undefined; such values
    // (a stored "1e300") are held at the range's ends, and NaN reads as 0.
    if (std::isnan(value))
        return 0;
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::nearbyint(std::clamp(value, lowest, highest)));
}

int toPixels(double twips)
{
    return roundEven(twips / kTwipsPerPixel);
}

int toTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

int pointToTwips(double pixels)
{
    return roundEven(pixels * kTwipsPerPixel);
}

QPoint pixelPoint(const TwipsPoint &point)
{
    return QPoint(toPixels(point.left), toPixels(point.top));
}

QRect pixelRect(const TwipsRect &rect)
{
    return QRect(toPixels(rect.left), toPixels(rect.top), toPixels(rect.width), toPixels(rect.height));
}

} // namespace ui
