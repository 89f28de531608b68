// The interned atoms that the CLIPBOARD selection, its INCR transfers and its hand-over to a
// clipboard manager speak in.
#pragma once

#include <xcb/xcb.h>

namespace x11 {

struct SelectionAtoms {
    xcb_atom_t clipboard = XCB_ATOM_NONE;
    xcb_atom_t targets = XCB_ATOM_NONE;
    xcb_atom_t timestamp = XCB_ATOM_NONE;
    xcb_atom_t multiple = XCB_ATOM_NONE;
    xcb_atom_t atomPair = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;
    xcb_atom_t text = XCB_ATOM_NONE;
    xcb_atom_t incr = XCB_ATOM_NONE;
    xcb_atom_t clipboardManager = XCB_ATOM_NONE;
    xcb_atom_t saveTargets = XCB_ATOM_NONE;
    xcb_atom_t timestampProperty = XCB_ATOM_NONE;    // ours: a zero-length append yields the server's time
    xcb_atom_t saveTargetsProperty = XCB_ATOM_NONE;  // ours: the targets we ask the manager to keep
};

}  // namespace x11
