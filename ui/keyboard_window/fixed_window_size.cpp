/*
 * Queues the window calls for a size change; the Task overload fills its own sequence through the
 * other overload and awaits it.
 */
#include "ui/keyboard_window/fixed_window_size.h"

#include "toolkit/window_manager.h"

namespace ui {

toolkit::Task<void> resizeFixedWindow(toolkit::Size size, SizeChange change) {
    toolkit::CallSequence calls;
    resizeFixedWindow(calls, size, change);
    co_await calls.run();
}

void resizeFixedWindow(toolkit::CallSequence& calls, toolkit::Size size, SizeChange change) {
    const auto& windows = toolkit::WindowManager::instance();
    windows.setResizable(calls, true);
    // With both limits at 300, growing to 400 minimum-first would put the minimum above the
    // maximum.
    if (change == SizeChange::grow) {
        windows.setMaximumSize(calls, size);
        windows.setMinimumSize(calls, size);
    } else {
        windows.setMinimumSize(calls, size);
        windows.setMaximumSize(calls, size);
    }
    windows.setSize(calls, size);
}

}  // namespace ui
