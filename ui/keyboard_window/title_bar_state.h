// The hover flags of the title bar's two buttons.
#pragma once

#include "toolkit/stateful_widget.h"
#include "ui/keyboard_window/title_bar.h"

namespace ui {

class TitleBarState final : public toolkit::State<TitleBar> {
public:
    bool closeHovered() const { return _closeHovered; }
    bool helpHovered() const { return _helpHovered; }

    toolkit::WidgetPtr build(toolkit::BuildContext& context) override;

private:
    void setCloseHovered(bool hovered);
    void setHelpHovered(bool hovered);

    bool _closeHovered = false;
    bool _helpHovered = false;
};

}  // namespace ui
