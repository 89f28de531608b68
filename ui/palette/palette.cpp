/*
 * Fills a Palette either from the constants the elements declare or from the desktop's colours,
 * and chooses between the two by what the binding reports at that moment. For the desktop's
 * colours, each text and background pair first goes through a contrast check that may replace one
 * or both; every field is then built from the three resulting pairs. Nothing is kept between
 * calls.
 */
#include "ui/palette/palette.h"

#include "toolkit/binding.h"
#include "toolkit/contrast.h"
#include "ui/keyboard_window/help_view.h"
#include "ui/keyboard_window/keyboard_window.h"
#include "ui/keyboard_window/lang_button.h"
#include "ui/keyboard_window/title_bar.h"
#include "ui/quelm_key_button/quelm_key_button.h"

namespace ui {

namespace {

using toolkit::Color;

constexpr Color white = 0xFFFFFFFF;
constexpr Color black = 0xFF000000;

struct Pair {
    Color text;
    Color background;
};

// Sets the alpha byte and keeps the rest: 0x00808080 becomes 0xFF808080.
Color opaque(Color c) { return Color(c.argb | 0xFF000000u); }

// Changes as little as it can: the pair as given, then a new text, then a new background as well.
// White on 0xFF5DADE2 becomes black on the same blue. On 0xFF808080 black reaches about 5.3 and
// white about 3.9, so the result is black on white.
Pair readable(Color text, Color background) {
    // Alpha goes first, because a translucent colour's contrast would depend on what lies beneath
    // it.
    text = opaque(text);
    background = opaque(background);
    if (toolkit::contrastRatio(text, background) >= highContrastMinimum) return {text, background};
    const Color better = toolkit::contrastRatio(black, background) >= toolkit::contrastRatio(white, background) ? black
                                                                                                                : white;
    if (toolkit::contrastRatio(better, background) >= highContrastMinimum) return {better, background};
    return {better, better == black ? white : black};
}

}  // namespace

Palette defaultPalette() {
    using H = HelpView;
    using K = QuelmKeyButton;
    Palette p;
    p.screen = KeyboardWindow::background;
    // The order is fill, label, border, border width; all the colours share one type, so a swap
    // would still compile.
    p.titleBar = {TitleBar::fill, TitleBar::captionColor, {}, 0};
    p.notice = TitleBar::noticeColor;
    p.helpIdle = {TitleBar::helpIdleFill, white, {}, 0};
    p.helpHovered = {TitleBar::helpHoveredFill, white, {}, 0};
    p.closeIdle = {TitleBar::closeIdleFill, white, {}, 0};
    p.closeHovered = {TitleBar::closeHoveredFill, white, {}, 0};

    p.keyIdle = {K::idleFill, K::labelColor, {}, 0};
    p.keyHovered = {K::hoveredFill, K::labelColor, {}, 0};
    p.keyPressed = {K::pressedFill, K::labelColor, {}, 0};
    p.keyShadow = true;
    p.faultyKey = {KeyboardWindow::faultyKeyFill, white, {}, 0};

    p.helpBackground = H::background;
    p.helpText = H::textColor;
    p.helpDimText = H::dimTextColor;
    p.description = {H::descriptionTint, H::textColor, {}, 0};
    p.divider = H::dividerColor;
    p.languageSelected = {LangButton::selectedFill, white, white.withOpacity(LangButton::selectedBorderOpacity),
                          LangButton::borderWidth};
    p.languageUnselected = {LangButton::unselectedFill, white, white.withOpacity(LangButton::unselectedBorderOpacity),
                            LangButton::borderWidth};
    p.helpClose = {H::closeFill, H::textColor, {}, 0};
    p.scrollbarThumb = H::scrollbarThumb;
    p.scrollbarTrack = H::scrollbarTrack;
    return p;
}

Palette highContrastPalette(const toolkit::SystemColors& colors) {
    // Each pair is mended on its own, so a weak window pair leaves the button colours alone.
    const Pair window = readable(colors.windowText, colors.window);
    const Pair button = readable(colors.buttonText, colors.buttonFace);
    const Pair chosen = readable(colors.highlightText, colors.highlight);
    // The border takes the label's colour and so stands out from the fill as clearly as the text
    // does.
    const ButtonColors plainButton{button.background, button.text, button.text, highContrastBorder};
    const ButtonColors chosenButton{chosen.background, chosen.text, chosen.text, highContrastBorder};
    // Pressed: the window's colours the other way round, unlike both the idle and the hovered key.
    const ButtonColors inverse{window.text, window.background, window.text, highContrastBorder};

    Palette p;
    p.screen = window.background;
    p.titleBar = {window.background, window.text, window.text, 1};
    p.notice = window.text;
    p.helpIdle = p.closeIdle = plainButton;
    p.helpHovered = p.closeHovered = chosenButton;

    p.keyIdle = plainButton;
    p.keyHovered = chosenButton;
    // Contrast is the same either way round, so the swapped pair still meets the minimum.
    p.keyPressed = inverse;
    // Has to be set, since the field starts as true.
    p.keyShadow = false;
    p.faultyKey = inverse;

    p.helpBackground = window.background;
    p.helpText = window.text;
    p.helpDimText = window.text;  // no dimmer shade: it would read below the minimum
    p.description = {window.background, window.text, window.text, 1};
    p.divider = window.text;
    p.languageSelected = chosenButton;
    p.languageUnselected = plainButton;
    p.helpClose = plainButton;
    p.scrollbarThumb = window.text;
    p.scrollbarTrack = {};  // the thumb alone, in the text's colour
    return p;
}

// Asks the binding on each call, so a change of the desktop's setting shows in the next palette
// fetched.
Palette currentPalette() {
    const auto& highContrast = toolkit::Binding::instance().highContrast();
    return highContrast ? highContrastPalette(*highContrast) : defaultPalette();
}

}  // namespace ui
