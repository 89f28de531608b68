// One of the help panel's two language buttons.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "toolkit/stateless_widget.h"

namespace ui {

// Holds only what its owner passes in. A tap changes nothing here; the button looks selected once
// the owner supplies a widget with `selected` true.
class LangButton final : public toolkit::StatelessWidget {
public:
    static constexpr double width = 92;
    static constexpr double height = 28;
    static constexpr double cornerRadius = 4;
    static constexpr double borderWidth = 1;
    static constexpr double selectedBorderOpacity = 0.70;
    static constexpr double unselectedBorderOpacity = 0.24;
    static constexpr std::uint32_t selectedFill = 0xFF5DADE2;
    static constexpr std::uint32_t unselectedFill = 0xFF34495E;
    static constexpr double labelSize = 12;

    // `pressVerb` comes as a view and is copied into the member string, so the caller's text need
    // only last through this call. `label` and `onTap` are taken by value and moved in.
    LangButton(std::string label, bool selected, std::function<void()> onTap, std::string_view pressVerb)
        : label(std::move(label)), selected(selected), onTap(std::move(onTap)), pressVerb(pressVerb) {}

    std::string label;
    bool selected;
    std::function<void()> onTap;
    std::string pressVerb;  // the default action, for assistive technology

    toolkit::WidgetPtr build(toolkit::BuildContext& context) const override;
};

}  // namespace ui
