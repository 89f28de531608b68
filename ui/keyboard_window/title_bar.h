// The keyboard's own title bar (the native caption is hidden): a pan on it drags the window, "?"
// runs the help action, "X" closes the window. When a paste was not typed (Windows dropped it, or
// on X11 no key could be had for the letter), a notice stands in place of the caption for a few
// seconds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "toolkit/stateful_widget.h"
#include "ui/quelm_key_button/blocked_paste_notifier.h"
#include "ui/spoken_texts/spoken_texts.h"

namespace ui {

class TitleBar final : public toolkit::StatefulWidget {
public:
    static constexpr double height = 32;
    static constexpr double horizontalMargin = 10;
    static constexpr std::uint32_t fill = 0xFF444444;
    static constexpr const char* caption = "Dorvanex";
    static constexpr const char* captionFamily = "Courier New";
    static constexpr double captionSize = 12;
    static constexpr std::uint32_t captionColor = 0xFFDDDDDD;
    // The notices (TitleBarState::elevatedTargetNotice, noFreeKeyNotice) in the caption's font, in
    // a warning yellow that the grey bar does not have, for long enough to read them twice.
    static constexpr std::uint32_t noticeColor = 0xFFF7DC6F;
    static constexpr int noticeDurationMs = 4000;

    static constexpr double buttonWidth = 28;
    static constexpr double buttonHeight = 22;
    static constexpr double buttonRadius = 3;
    static constexpr double buttonGap = 6;
    static constexpr int buttonTransitionMs = 120;
    static constexpr std::uint32_t helpHoveredFill = 0xFF5DADE2;
    static constexpr std::uint32_t helpIdleFill = 0xFF34495E;
    static constexpr double helpLabelSize = 14;
    static constexpr std::uint32_t closeHoveredFill = 0xFFE74C3C;
    static constexpr std::uint32_t closeIdleFill = 0xFFC0392B;
    static constexpr double closeLabelSize = 13;

    // What assistive technology is told (spoken_texts.h) comes in reading order after the
    // content (the keys are children 1 to 24): the buttons, then the caption.
    static constexpr int buttonsReadingOrder = 1;
    static constexpr int captionReadingOrder = 2;

    explicit TitleBar(std::function<void()> onHelp, std::weak_ptr<BlockedPasteNotifier> blockedPaste = {},
                      InterfaceLanguage language = InterfaceLanguage::french)
        : onHelp(std::move(onHelp)), blockedPaste(std::move(blockedPaste)), language(language) {}

    std::function<void()> onHelp;                      // the keyboard screen's _openHelp
    std::weak_ptr<BlockedPasteNotifier> blockedPaste;  // shows the notice; may be empty
    InterfaceLanguage language;                        // what assistive technology is told in

    std::unique_ptr<toolkit::StateBase> createState() const override;
};

}  // namespace ui
