#include "pointer_centring.h"

#include "monitor_centring.h"
#include "screen_info/win32_monitor_list.h"

bool centreOnPointerMonitor(HWND window) {
    POINT pointer{};
    RECT frame{};
    if (!GetCursorPos(&pointer) || !GetWindowRect(window, &frame)) return false;
    const std::optional<common::PhysicalPoint> target = centredOnPointerMonitor(
        plugins::allMonitors(), {pointer.x, pointer.y}, {frame.right - frame.left, frame.bottom - frame.top});
    if (!target) return false;
    return SetWindowPos(window, nullptr, static_cast<int>(target->x), static_cast<int>(target->y), 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER) != FALSE;
}
