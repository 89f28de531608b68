#include "ui/keyboard_window/fixed_window_size.h"

#include "toolkit/window_manager.h"

namespace ui {

toolkit::Task<void> resizeFixedWindow(toolkit::Size size, SizeChange change) {
    const auto& windows = toolkit::WindowManager::instance();
    co_await windows.setResizable(true);
    if (change == SizeChange::grow) {
        co_await windows.setMaximumSize(size);
        co_await windows.setMinimumSize(size);
    } else {
        co_await windows.setMinimumSize(size);
        co_await windows.setMaximumSize(size);
    }
    co_await windows.setSize(size);
}

}  // namespace ui
