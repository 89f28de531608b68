// The colours the keyboard and its help draw with: by default the ones each element names
// (KeyboardWindow, TitleBar, QuelmKeyButton, HelpView, LangButton); while the desktop asks for
// high contrast, the desktop's own colours, each text kept at 7:1 or more on what it stands on.
#pragma once

#include "toolkit/color.h"
#include "toolkit/system_colors.h"

namespace ui {

// A button's or a box's fill, the text on it and its border (none where borderWidth is 0).
struct ButtonColors {
    toolkit::Color fill;
    toolkit::Color label;
    toolkit::Color border;
    double borderWidth = 0;
};

struct Palette {
    toolkit::Color screen;  // behind the title bar, keys and help
    ButtonColors titleBar;  // its label is the caption
    toolkit::Color notice;  // the caption's notice when a letter was not typed
    ButtonColors helpIdle;
    ButtonColors helpHovered;
    ButtonColors closeIdle;
    ButtonColors closeHovered;

    ButtonColors keyIdle;
    ButtonColors keyHovered;
    ButtonColors keyPressed;
    bool keyShadow = true;
    ButtonColors faultyKey;

    toolkit::Color helpBackground;
    toolkit::Color helpText;
    toolkit::Color helpDimText;  // the month and year
    ButtonColors description;    // the tinted box around the description
    toolkit::Color divider;
    ButtonColors languageSelected;
    ButtonColors languageUnselected;
    ButtonColors helpClose;
    toolkit::Color scrollbarThumb;
    toolkit::Color scrollbarTrack;
};

// The least contrast of every text in high contrast (the enhanced level).
inline constexpr double highContrastMinimum = 7.0;
// High contrast draws borders this wide round keys and buttons, where shadows and shades of grey
// told them apart.
inline constexpr double highContrastBorder = 2;

// The elements' own colours.
Palette defaultPalette();
// Built from the desktop's colours. A pair of them that reads below highContrastMinimum (a
// user's own scheme may) is mended: its text turns black or white, whichever reads better, and
// where neither reaches it the background turns the other.
Palette highContrastPalette(const toolkit::SystemColors& colors);
// The palette for what the desktop asks now (toolkit::Binding::highContrast()).
Palette currentPalette();

}  // namespace ui
