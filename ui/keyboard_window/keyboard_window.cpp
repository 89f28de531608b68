/*
 * Gives the toolkit a fresh state object for the keyboard window, owned by the caller.
 */
#include "ui/keyboard_window/keyboard_window.h"

#include "ui/keyboard_window/keyboard_window_state.h"

namespace ui {

std::unique_ptr<toolkit::StateBase> KeyboardWindow::createState() const {
    return std::make_unique<KeyboardWindowState>();
}

}  // namespace ui
