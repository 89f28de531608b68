#include "x11_window_background.h"

#include "x11/x11_connection.h"

namespace plugins {

void X11WindowBackground::set(std::uint32_t argb) {
    // A transparent background is no background: the view covers the window.
    const bool opaque = (argb >> 24) != 0;
    const std::uint32_t value = opaque ? (argb & 0x00FFFFFF) : std::uint32_t{XCB_BACK_PIXMAP_NONE};
    xcb_change_window_attributes(_connection.get(), _window, opaque ? XCB_CW_BACK_PIXEL : XCB_CW_BACK_PIXMAP, &value);
}

}  // namespace plugins
