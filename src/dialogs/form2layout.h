// Layout arithmetic of the item editor, in twips: a plain function, so the
// rules can be checked without a window.
#pragma once

#include "ui/twips.h"

namespace dialogs {

// Outer size the item editor opens with, and the smallest it may become.
constexpr int kForm2DesignWidth = 6525;
constexpr int kForm2DesignHeight = 5235;
constexpr int kForm2MinWidth = 6000;
constexpr int kForm2MinHeight = 5500;

// Where the item editor's controls go.
struct Form2Layout {
    ui::TwipsRect text;        // Text1, and Image1 on the same place
    ui::TwipsRect ok;          // Command1
    ui::TwipsRect cancel;      // Command2
    ui::TwipsRect focusHolder; // Command3, wholly behind Command1
    ui::TwipsRect option1;     // text mode
    ui::TwipsRect option2;     // picture mode
    ui::TwipsRect hint;        // Frame1, centred on the picture box
};

// Lays the controls out for a dialog of the given outer width and client
// height.
Form2Layout layoutForm2(int outerWidth, int clientHeight);

} // namespace dialogs
