// Client messages about one of our windows: to the window manager (ICCCM 4.1.4, EWMH), which
// hears them on the root through substructure redirection, or to a window itself.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>

namespace x11 {

class Connection;

using ClientMessageData = std::array<std::uint32_t, 5>;

// A 32-bit client message of `type` about `window`, sent to `destination` for the clients that
// select `eventMask` there.
void sendClientMessage(Connection& connection, xcb_window_t destination, std::uint32_t eventMask, xcb_window_t window,
                       xcb_atom_t type, const ClientMessageData& data);

// The same, waiting for the server's answer: false when it refused, as when `destination` is gone.
bool sendClientMessageChecked(Connection& connection, xcb_window_t destination, std::uint32_t eventMask,
                              xcb_window_t window, xcb_atom_t type, const ClientMessageData& data);

// Asks the window manager to act on `window`.
void sendToWindowManager(Connection& connection, xcb_window_t window, xcb_atom_t type, const ClientMessageData& data);

}  // namespace x11
