#include "pointer_centring.h"

#include "monitor_centring.h"
#include "screen_info/win32_monitor_list.h"

bool summonToPointerMonitor(HWND window) {
    POINT pointer{};
    RECT frame{};
    if (!GetCursorPos(&pointer) || !GetWindowRect(window, &frame)) return false;
    const std::optional<common::PhysicalPoint> target =
        summonedPosition(plugins::allMonitors(), {pointer.x, pointer.y},
                         common::PhysicalRect{frame.left, frame.top, frame.right, frame.bottom});
    if (!target) return true;
    return SetWindowPos(window, nullptr, static_cast<int>(target->x), static_cast<int>(target->y), 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER) != FALSE;
}
