/*
 * Creates the state object that builds the panel and holds its language.
 */
#include "ui/keyboard_window/help_view.h"

#include "ui/keyboard_window/help_view_state.h"

namespace ui {

std::unique_ptr<toolkit::StateBase> HelpView::createState() const { return std::make_unique<HelpViewState>(); }

}  // namespace ui
