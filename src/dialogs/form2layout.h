// Layout arithmetic of the item editor, in twips: a plain function, so the
// rules can be checked without a window.
#pragma once

namespace dialogs {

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

// Outer size the item editor opens with, and the smallest it may become.
constexpr int kForm2DesignWidth = 6525;
constexpr int kForm2DesignHeight = 5235;
constexpr int kForm2MinWidth = 6000;
constexpr int kForm2MinHeight = 5500;

// Where the item editor's controls go.
struct Form2Layout {
    TwipsRect text;        // Text1, and Image1 on the same place
    TwipsRect ok;          // Command1
    TwipsRect cancel;      // Command2
    TwipsRect focusHolder; // Command3, wholly behind Command1
    TwipsRect option1;     // text mode
    TwipsRect option2;     // picture mode
    TwipsRect hint;        // Frame1, centred on the picture box
};

// Lays the controls out for a dialog of the given outer width and client
// height.
Form2Layout layoutForm2(int outerWidth, int clientHeight);

} // namespace dialogs
