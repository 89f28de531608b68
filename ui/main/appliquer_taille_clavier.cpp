#include "ui/main/appliquer_taille_clavier.h"

#include "toolkit/call_sequence.h"
#include "toolkit/window_manager.h"
#include "ui/keyboard_window/fixed_window_size.h"
#include "ui/keyboard_window/keyboard_window.h"

namespace ui {

toolkit::Task<void> appliquerTailleClavier() {
    toolkit::CallSequence calls;
    resizeFixedWindow(calls, KeyboardWindow::keyboardSize, SizeChange::shrink);
    const auto& windows = toolkit::WindowManager::instance();
    windows.setAlwaysOnTop(calls, true);
    windows.centre(calls);
    // Last, so the user cannot resize the window by its border.
    windows.setResizable(calls, false);
    co_await calls.run();
}

}  // namespace ui
