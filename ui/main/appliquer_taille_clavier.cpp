#include "ui/main/appliquer_taille_clavier.h"

#include "toolkit/window_manager.h"
#include "ui/keyboard_window/keyboard_window.h"

namespace ui {

toolkit::Task<void> appliquerTailleClavier() {
    const auto& windows = toolkit::WindowManager::instance();
    const toolkit::Size size = KeyboardWindow::keyboardSize;
    co_await windows.setResizable(true);
    co_await windows.setMinimumSize(size);
    co_await windows.setMaximumSize(size);
    co_await windows.setSize(size);
    co_await windows.setAlwaysOnTop(true);
    co_await windows.centre();
    // Last, so the user cannot resize the window by its border.
    co_await windows.setResizable(false);
}

}  // namespace ui
