// The root of the interface: the application settings around the keyboard screen.
#pragma once

#include "toolkit/stateless_widget.h"

namespace ui {

class QuelmKeyboardApp final : public toolkit::StatelessWidget {
public:
    static constexpr const char* title = "Dorvanex";
    static constexpr int themeChangeMs = 200;

    toolkit::WidgetPtr build(toolkit::BuildContext& context) const override;
};

}  // namespace ui
