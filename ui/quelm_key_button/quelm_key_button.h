// One key of the keyboard: shows its label and, on a completed tap, puts its character on the
// clipboard and asks the host to paste it into the focused application.
#pragma once

#include <memory>
#include <string>

#include "toolkit/color.h"
#include "toolkit/stateful_widget.h"
#include "ui/quelm_key_button/blocked_paste_notifier.h"
#include "ui/spoken_texts/spoken_texts.h"

namespace ui {

class QuelmKeyButton final : public toolkit::StatefulWidget {
public:
    // Golden-ratio key: 33 high, 33 × 1.61803398875 wide.
    static constexpr double width = 53.39512162875;
    static constexpr double height = 33;
    static constexpr double cornerRadius = 4;
    static constexpr std::uint32_t pressedFill = 0xFF888888;
    static constexpr std::uint32_t hoveredFill = 0xFFE0E0E0;
    static constexpr std::uint32_t idleFill = 0xFFCCCCCC;
    static constexpr double shadowOpacity = 0.35;
    static constexpr double shadowOffsetY = 2;
    static constexpr double shadowBlur = 3;
    static constexpr const char* labelFamily = "Courier New";
    static constexpr double labelSize = 20;
    static constexpr int labelWeight = 600;
    static constexpr std::uint32_t labelColor = 0xDE000000;
    static constexpr int transitionMs = 80;

    QuelmKeyButton(std::string label, std::string character, std::weak_ptr<BlockedPasteNotifier> blockedPaste = {},
                   std::string description = {}, InterfaceLanguage language = InterfaceLanguage::french)
        : label(std::move(label)),
          character(std::move(character)),
          blockedPaste(std::move(blockedPaste)),
          description(std::move(description)),
          language(language) {}

    std::string label;
    std::string character;  // what the key inserts
    // Told when the host refuses the paste because Windows would drop the keys; may be empty.
    std::weak_ptr<BlockedPasteNotifier> blockedPaste;
    std::string description;  // how a screen reader says the letter; may be empty
    // The language of what assistive technology is told: the verb of the key's default action.
    InterfaceLanguage language;

    std::unique_ptr<toolkit::StateBase> createState() const override;
};

}  // namespace ui
