// Reading a window property whose items are 32 bits wide (atoms, windows, cardinals).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

namespace x11 {

class Connection;

// The items of `property` on `window` (at most 1024): empty when the property is missing, of
// another type or not 32 bits wide, or the atom is none.
std::vector<std::uint32_t> read32BitProperty(Connection& connection, xcb_window_t window, xcb_atom_t property,
                                             xcb_atom_t type);

}  // namespace x11
