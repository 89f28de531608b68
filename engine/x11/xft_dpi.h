// The desktop's scale on X11 as GTK reads it: the "Xft/DPI" of the settings manager
// (XSETTINGS) while one runs and publishes it, else the "Xft.dpi" entry of the resource
// database (the RESOURCE_MANAGER property of the root window), else 96.
#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string_view>

namespace x11 {

class Connection;

// The DPI that `resources` (the text of the resource database) gives for "Xft.dpi", rounded;
// nullopt when the entry is absent or holds no positive number of a sane size.
std::optional<unsigned> xftDpiFromResources(std::string_view resources);

// The selection a settings manager owns for the connection's screen (_XSETTINGS_S<screen>).
xcb_atom_t settingsSelection(Connection& connection);
// The window of the running settings manager; 0 when none runs.
xcb_window_t settingsOwner(Connection& connection);

// The screen's DPI: the settings manager `owner`'s (0: none), else the resource database's, else 96.
unsigned screenDpi(Connection& connection, xcb_window_t owner);
unsigned screenDpi(Connection& connection);  // with the settings manager running now

}  // namespace x11
