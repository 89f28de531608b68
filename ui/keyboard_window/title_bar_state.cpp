/*
 * Draws the title bar and swaps its caption for a notice when the notifier reports a blocked
 * paste. A report sets `_notice` and starts a timer; the rebuild reads `_notice` for the text, its
 * colour and the spoken name, and the timer's end clears it. Hover flags take the same path from a
 * button's callback through a rebuild to its fill. The listener and the timer both capture `this`,
 * so dispose has to end both before the state goes away.
 */
#include "ui/keyboard_window/title_bar_state.h"

#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/box.h"
#include "toolkit/button.h"
#include "toolkit/flex.h"
#include "toolkit/gesture_detector.h"
#include "toolkit/padding.h"
#include "toolkit/semantics.h"
#include "toolkit/sized_box.h"
#include "toolkit/text.h"
#include "toolkit/text_style.h"
#include "toolkit/window_manager.h"
#include "ui/palette/palette.h"

namespace ui {

namespace {

// A short-lived bundle of arguments: it owns none of its text or colours, so it must not outlive
// the call it is built for.
struct ButtonLook {
    const char* label;
    double labelSize;
    // Refers to an entry of the palette local to build; captionButton copies the values out before
    // returning.
    const ButtonColors& colors;
    std::string_view name;  // for assistive technology
    std::string_view description;
    std::string_view pressVerb;
};

// One of the two caption buttons. The cursor is left to the bar (the arrow).
toolkit::WidgetPtr captionButton(const ButtonLook& look, std::function<void(bool)> onHover,
                                 std::function<void()> onTap) {
    toolkit::ButtonOptions button;
    button.label = look.label;
    button.labelStyle.size = look.labelSize;
    button.labelStyle.weight = toolkit::FontWeight::bold;
    button.labelStyle.color = look.colors.label;
    button.look.width = TitleBar::buttonWidth;
    button.look.height = TitleBar::buttonHeight;
    button.look.fill = look.colors.fill;
    button.look.borderWidth = look.colors.borderWidth;
    button.look.borderColor = look.colors.border;
    button.look.radius = toolkit::BorderRadius::circular(TitleBar::buttonRadius);
    button.look.alignment = toolkit::Alignment::center();
    button.transition = toolkit::AnimationSpec{TitleBar::buttonTransitionMs, toolkit::Curve::linear};
    button.onHover = std::move(onHover);
    button.onTap = std::move(onTap);
    // The views are turned into strings here, so the options own their text.
    button.semantics.name = std::string(look.name);
    button.semantics.description = std::string(look.description);
    // Both buttons share this order, which is lower than the caption's, so they are read before
    // it.
    button.semantics.order = TitleBar::buttonsReadingOrder;
    button.semantics.defaultAction = std::string(look.pressVerb);
    return toolkit::button(std::move(button));
}

}  // namespace

const char* TitleBarState::captionText() const {
    if (!_notice) return TitleBar::caption;
    switch (*_notice) {
        case BlockedPaste::noFreeKey:
            return noFreeKeyNotice;
        case BlockedPaste::noTarget:
            return noTargetNotice;
        // Leaves the switch for the return below it, which also gives the function a result for a
        // value outside the listed cases.
        case BlockedPaste::elevatedTarget:
            break;
    }
    return elevatedTargetNotice;
}

// Differs from captionText only while a notice shows and the language is not French. With
// `noTarget` and English, the bar draws "Cliquez d'abord dans votre texte" and this returns "Click
// in your text first".
const char* TitleBarState::spokenCaption() const {
    if (!_notice || widget().language == InterfaceLanguage::french) return captionText();
    switch (*_notice) {
        case BlockedPaste::noFreeKey:
            return noFreeKeyNoticeEnglish;
        case BlockedPaste::noTarget:
            return noTargetNoticeEnglish;
        case BlockedPaste::elevatedTarget:
            break;
    }
    return elevatedTargetNoticeEnglish;
}

void TitleBarState::initState() { listenTo(widget().blockedPaste); }

// Two weak pointers share an owner when neither is ordered before the other. This holds for
// expired pointers too, and two empty ones count as equal, so an ordinary rebuild keeps the
// present registration.
void TitleBarState::didUpdateWidget(const toolkit::StatefulWidget&) {
    // The keyboard screen keeps one notifier; should it hand over another, follow it.
    if (_listenedTo.owner_before(widget().blockedPaste) || widget().blockedPaste.owner_before(_listenedTo)) {
        // Must come first: it needs the old notifier and listener id, which listenTo overwrites.
        stopListening();
        listenTo(widget().blockedPaste);
    }
}

// Both callbacks hold a raw `this`; one left active could call setState on a destroyed state.
void TitleBarState::dispose() {
    stopListening();
    _noticeTimer.cancel();
}

void TitleBarState::listenTo(const std::weak_ptr<BlockedPasteNotifier>& notifier) {
    _listenedTo = notifier;
    // An empty or expired notifier is no error: the bar then works without notices and the id
    // stays 0.
    if (const auto shared = notifier.lock()) {
        _listenerId = shared->addListener([this](BlockedPaste why) { showNotice(why); });
    }
}

void TitleBarState::stopListening() {
    // The notifier may be gone already, and its listeners with it; then only the fields below need
    // resetting.
    if (const auto shared = _listenedTo.lock()) shared->removeListener(_listenerId);
    _listenedTo.reset();
    _listenerId = 0;
}

void TitleBarState::showNotice(BlockedPaste why) {
    // When the same reason comes again the value does not change, but the timer below is still
    // renewed.
    setStateIfChanged(_notice, std::optional<BlockedPaste>(why));
    // Replacing the timer restarts the count: blocks at 0 ms and 3000 ms keep a notice up until
    // 7000 ms. Without that, the first block's timer would cut the second notice short.
    _noticeTimer = toolkit::Timer(std::chrono::milliseconds(TitleBar::noticeDurationMs),
                                  [this] { setState([this] { _notice.reset(); }); });
}

void TitleBarState::setCloseHovered(bool hovered) { setStateIfChanged(_closeHovered, hovered); }

void TitleBarState::setHelpHovered(bool hovered) { setStateIfChanged(_helpHovered, hovered); }

toolkit::WidgetPtr TitleBarState::build(toolkit::BuildContext&) {
    const Palette palette = currentPalette();
    toolkit::TextStyle captionStyle;
    captionStyle.family = TitleBar::captionFamily;
    captionStyle.size = TitleBar::captionSize;
    captionStyle.weight = toolkit::FontWeight::bold;
    captionStyle.color = _notice ? palette.notice : palette.titleBar.label;
    const SpokenTexts& spoken = spokenTexts(widget().language);

    // The hover flag only selects the target colours; the transition set in captionButton carries
    // the fill from one to the other.
    auto help = captionButton(
        {"?", TitleBar::helpLabelSize, _helpHovered ? palette.helpHovered : palette.helpIdle, spoken.helpName,
         spoken.helpDescription, spoken.pressVerb},
        [this](bool hovered) { setHelpHovered(hovered); },
        [this] {
            // `onHelp` is looked up at the tap, so a replaced widget's callback is the one used.
            // Calling an empty std::function would throw, hence the test.
            if (widget().onHelp) widget().onHelp();
        });
    auto close = captionButton(
        {"X", TitleBar::closeLabelSize, _closeHovered ? palette.closeHovered : palette.closeIdle, spoken.closeName,
         spoken.closeDescription, spoken.pressVerb},
        [this](bool hovered) { setCloseHovered(hovered); },
        // A failure goes to the general report of uncaught errors.
        [] { toolkit::detach(toolkit::WindowManager::instance().close()); });

    // The buttons need 28 + 6 + 28 = 62 of the right half. In a bar 490 wide with margins of 10,
    // leaving aside any border, a caption wider than 470 - 2 × 62 = 346 would leave them too
    // little room; check this when lengthening a notice.
    toolkit::FlexOptions buttonsAtRight;
    buttonsAtRight.mainAxisAlignment = toolkit::MainAxisAlignment::end;

    // Two equal halves of the width the caption (or the notice) leaves free, so it stands centred.
    auto content = toolkit::row({
        toolkit::expanded(nullptr),
        // Read as the caption place reads: the notice while it shows.
        toolkit::semantics(
            {.role = toolkit::SemanticsRole::staticText,
             .name = spokenCaption(),
             .order = TitleBar::captionReadingOrder},
            toolkit::text(captionText(), captionStyle, toolkit::TextAlign::center, toolkit::TextWrap::none)),
        toolkit::expanded(toolkit::row(buttonsAtRight, {help, toolkit::gap(TitleBar::buttonGap), close})),
    });

    toolkit::BoxStyle bar;
    bar.height = TitleBar::height;
    bar.fill = palette.titleBar.fill;
    bar.borderWidth = palette.titleBar.borderWidth;
    bar.borderColor = palette.titleBar.border;
    bar.padding = toolkit::EdgeInsets::ltrb(TitleBar::horizontalMargin, 0, TitleBar::horizontalMargin, 0);
    bar.alignment = toolkit::Alignment::center();  // full width, the row centred vertically

    toolkit::GestureOptions drag;
    // Only the start of the pan is handled: one call hands the drag to the window manager, and
    // later moves need nothing from the bar.
    drag.onPanStart = [] { toolkit::detach(toolkit::WindowManager::instance().startDragging()); };

    return toolkit::gestureDetector(std::move(drag), toolkit::box(bar, content));
}

}  // namespace ui
