// What a test does as an X client of its own: interns atoms, makes a bare window, reads a
// property whole.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

namespace x11::testing {

// The atom named `name`; None when the server does not answer.
xcb_atom_t intern(xcb_connection_t* connection, const std::string& name);

// An unmapped 1 x 1 window on the first screen's root, with `eventMask`.
xcb_window_t makeWindow(xcb_connection_t* connection, std::uint32_t eventMask);

struct Property {
    xcb_atom_t type = XCB_ATOM_NONE;  // None: the property does not exist
    std::uint8_t format = 0;
    std::string bytes;
};

// Reads `property` of `window` whole; `remove` deletes it in the same request, as a reader of a
// selection does.
Property readProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, bool remove);

// The atoms a property of format 32 holds.
std::vector<xcb_atom_t> atomsOf(const Property& property);

}  // namespace x11::testing
