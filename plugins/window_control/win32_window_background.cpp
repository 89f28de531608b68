#include "win32_window_background.h"

namespace plugins {

void WindowBackground::set(HWND window, std::uint32_t color) {
    _color = color;
    InvalidateRect(window, nullptr, TRUE);
}

std::optional<LRESULT> WindowBackground::erase(HWND window, HDC dc) const {
    if (!_color) return std::nullopt;
    const std::uint32_t color = *_color;
    // The engine's frame covers a transparent background.
    if ((color >> 24) == 0) return 1;
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
    if (!brush) return std::nullopt;
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    return 1;
}

}  // namespace plugins
