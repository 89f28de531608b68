#include "ui/main/appliquer_taille_clavier.h"

#include "toolkit/window_manager.h"
#include "ui/keyboard_window/fixed_window_size.h"
#include "ui/keyboard_window/keyboard_window.h"

namespace ui {

toolkit::Task<void> appliquerTailleClavier() {
    co_await resizeFixedWindow(KeyboardWindow::keyboardSize, SizeChange::shrink);
    const auto& windows = toolkit::WindowManager::instance();
    co_await windows.setAlwaysOnTop(true);
    co_await windows.centre();
    // Last, so the user cannot resize the window by its border.
    co_await windows.setResizable(false);
}

}  // namespace ui
