// The colour the interface gives the window's background: what the client area is erased with
// until the engine's frame covers it. A transparent colour is never erased.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

namespace plugins {

class WindowBackground {
public:
    // 0xAARRGGBB; repaints the window with it.
    void set(HWND window, std::uint32_t color);
    // WM_ERASEBKGND: 1 when erased or nothing is to be erased; nullopt leaves it to the system
    // (no colour set yet, or no brush for it).
    std::optional<LRESULT> erase(HWND window, HDC dc) const;

private:
    std::optional<std::uint32_t> _color;
};

}  // namespace plugins
