// The help panel that replaces the key grid: a language row, the scrolling explanation and
// credits, and a close button. Its texts start in French each time it opens. While the
// explanation and credits do not fit (a screen too short for the panel at its scale), a thin
// scrollbar in the right margin beside them says so and moves them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "toolkit/stateful_widget.h"
#include "ui/spoken_texts/spoken_texts.h"

namespace ui {

class HelpView final : public toolkit::StatefulWidget {
public:
    static constexpr std::uint32_t background = 0xFF757575;  // the keyboard screen's grey
    static constexpr double horizontalMargin = 18;
    static constexpr double verticalMargin = 14;
    static constexpr double languageGap = 8;
    static constexpr double sectionGap = 10;  // between the language row, the scroll region and the close button
    static constexpr double itemGap = 6;

    static constexpr double closeWidth = 120;
    static constexpr double closeHeight = 30;
    static constexpr double closeRadius = 4;
    static constexpr std::uint32_t closeFill = 0xFFC0392B;
    static constexpr double closeLabelSize = 13;

    static constexpr const char* titleFamily = "Courier New";
    static constexpr double titleSize = 20;
    static constexpr double smallSize = 12;
    static constexpr double bodySize = 14;
    static constexpr std::uint32_t textColor = 0xFFFFFFFF;
    static constexpr std::uint32_t dimTextColor = 0xB3FFFFFF;
    static constexpr std::uint32_t descriptionTint = 0x1FFFFFFF;
    static constexpr double descriptionRadius = 6;
    static constexpr double descriptionPadding = 10;
    static constexpr std::uint32_t dividerColor = 0x4DFFFFFF;
    // In the right margin, centred in it; drawn only while the content overflows.
    static constexpr double scrollbarThickness = 6;
    static constexpr double scrollbarMinThumb = 24;
    static constexpr std::uint32_t scrollbarThumb = 0xCCFFFFFF;
    static constexpr std::uint32_t scrollbarTrack = 0x33000000;

    explicit HelpView(std::function<void()> onClose, InterfaceLanguage language = InterfaceLanguage::french)
        : onClose(std::move(onClose)), language(language) {}

    std::function<void()> onClose;  // the keyboard screen's _closeHelp
    // The language of the buttons' default actions for assistive technology; their names and
    // the panel's texts follow the panel's own language.
    InterfaceLanguage language;

    std::unique_ptr<toolkit::StateBase> createState() const override;
};

}  // namespace ui
