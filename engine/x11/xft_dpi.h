// The desktop's scale on X11 as GTK reads it: the "Xft/DPI" of the settings manager
// (XSETTINGS) while one runs and publishes it, else the "Xft.dpi" entry of the resource
// database (the RESOURCE_MANAGER property of the root window), else 96.
#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>
#include <string_view>

#include "common/dpi_scale.h"

namespace x11 {

class Connection;

// The DPI that `resources` (the text of the resource database) gives for "Xft.dpi", rounded, as
// written: whether it is plausible is for the caller to judge (dpi::isPlausibleDpi). nullopt when
// the entry is absent or holds no positive number.
std::optional<unsigned> xftDpiFromResources(std::string_view resources);

// The selection a settings manager owns for the connection's screen (_XSETTINGS_S<screen>).
xcb_atom_t settingsSelection(Connection& connection);
// The window of the running settings manager; 0 when none runs.
xcb_window_t settingsOwner(Connection& connection);

// The settings manager `owner`'s _XSETTINGS_SETTINGS property as bytes (x11/xsettings.h reads
// them); empty when there is none.
std::string settingsBytes(Connection& connection, xcb_window_t owner);

// The DPI the desktop asks for, plausible or not: the settings manager `owner`'s (0: none), else
// the resource database's, else 96; and which of them says so, for a report.
struct DesktopDpi {
    unsigned dpi = dpi::defaultDpi;
    const char* source = "";  // "Xft/DPI", "Xft.dpi" or "the default"
};
DesktopDpi desktopDpi(Connection& connection, xcb_window_t owner);

// The DPI a window opened now is laid out for: the desktop's (with the settings manager running
// now) when plausible, else 96. Silent: the display change watcher says what it ignores.
unsigned screenDpi(Connection& connection);

}  // namespace x11
