// Layout arithmetic of the snippet editor, in twips: a plain function, so the
// rules can be checked without a window.
#pragma once

#include "ui/twips.h"

namespace dialogs {

// Outer size the snippet editor opens with, and the smallest it may become.
constexpr int kSnippetEditorDesignWidth = 6525;
constexpr int kSnippetEditorDesignHeight = 5235;
constexpr int kSnippetEditorMinWidth = 6000;
constexpr int kSnippetEditorMinHeight = 5500;

// Where the snippet editor's controls go.
struct SnippetEditorLayout {
    ui::TwipsRect text;        // the text box, and the picture box on the same place
    ui::TwipsRect ok;          // OK
    ui::TwipsRect cancel;      // Cancel
    ui::TwipsRect focusHolder; // wholly behind OK
    ui::TwipsRect textMode;    // the text mode button
    ui::TwipsRect pictureMode; // the picture mode button
    ui::TwipsRect hint;        // the picture hint, centred on the picture box
};

// Lays the controls out for a dialog of the given outer width and client
// height.
SnippetEditorLayout layOutSnippetEditor(int outerWidth, int clientHeight);

} // namespace dialogs
