// Twips, the unit every position and size of the windows is designed in:
// 1/1440 inch, so 15 twips are one device-independent pixel. Conversions to
// pixels, and a point and a rectangle in twips. Values are held in int: 255
// tabs in a narrow window or a position on a wide second screen stay far
// inside its range.
#pragma once

#include <QPoint>
#include <QRect>

namespace ui {

// Twips in one device-independent pixel.
constexpr int kTwipsPerPixel = 15;

// Rounds to the nearest whole number, ties to even; values beyond int's
// range are held at its ends and NaN reads as 0.
int roundEven(double value);
// Converts twips to pixels, to the nearest pixel.
int toPixels(double twips);
// Converts pixels to twips.
int toTwips(int pixels);
// A mouse position in pixels as whole twips, ties to even.
int pointToTwips(double pixels);

// A place in twips.
struct TwipsPoint {
    int left = 0;
    int top = 0;
    bool operator==(const TwipsPoint &o) const { return left == o.left && top == o.top; }
};

// A rectangle in twips.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipsRect &o) const
    {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

// A place given in twips, in pixels.
QPoint pixelPoint(const TwipsPoint &point);
// A rectangle given in twips, in pixels.
QRect pixelRect(const TwipsRect &rect);

} // namespace ui
