#include "x11_window_frame.h"

#include <algorithm>
#include <cstdint>

#include "x11/x11_connection.h"

namespace plugins {
namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr std::uint32_t motifDecorationsFlag = 2;

}  // namespace

void X11WindowFrame::setTitleBarHidden(bool hidden) {
    const xcb_atom_t motif = _connection.atom("_MOTIF_WM_HINTS");
    if (hidden) {
        const std::uint32_t hints[5] = {motifDecorationsFlag, 0, 0, 0, 0};
        xcb_change_property(_connection.get(), XCB_PROP_MODE_REPLACE, _window, motif, motif, 32, 5, hints);
    } else {
        xcb_delete_property(_connection.get(), _window, motif);
    }
}

void X11WindowFrame::setTitle(const std::string& title) {
    const auto length = static_cast<std::uint32_t>(title.size());
    xcb_change_property(_connection.get(), XCB_PROP_MODE_REPLACE, _window, _connection.atom("_NET_WM_NAME"),
                        _connection.atom("UTF8_STRING"), 8, length, title.data());
    // The old property is Latin-1 by definition; a UTF-8 title read as that would be garbled,
    // so it carries the title only where both readings agree.
    const bool ascii =
        std::all_of(title.begin(), title.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    const std::string plain = ascii ? title : std::string("Dorvanex");
    xcb_change_property(_connection.get(), XCB_PROP_MODE_REPLACE, _window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(plain.size()), plain.data());
}

}  // namespace plugins
