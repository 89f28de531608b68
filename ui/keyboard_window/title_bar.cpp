/*
 * Links the title bar widget to its state, which does the work.
 */
#include "ui/keyboard_window/title_bar.h"

#include "ui/keyboard_window/title_bar_state.h"

namespace ui {

std::unique_ptr<toolkit::StateBase> TitleBar::createState() const { return std::make_unique<TitleBarState>(); }

}  // namespace ui
