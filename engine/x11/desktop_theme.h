// Whether the Linux desktop asks for high contrast, as its settings manager announces it: the
// theme it names in XSETTINGS' "Net/ThemeName" (the GTK theme: GNOME's "HighContrast" and
// "HighContrastInverse", MATE's "ContrastHigh..." and other themes named so). The settings carry
// no colours, so a high-contrast theme gets the scheme of Windows' matching one
// (runtime/high_contrast_schemes.h).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine_api.h"

namespace x11 {

class Connection;

// The theme's name in the XSETTINGS property `data`; nullopt when malformed or absent.
std::optional<std::string> xsettingsThemeName(std::span<const std::uint8_t> data);

// The colours a theme of this name asks for: high contrast (white on black for an inverse or
// dark one, else black on white) when its name says so, whatever its case; none otherwise.
EngineSystemColors colorsForTheme(std::optional<std::string_view> themeName);

// The colours the running settings manager `owner` (0: none) asks for now.
EngineSystemColors desktopColors(Connection& connection, xcb_window_t owner);

// Two readings say the same.
bool sameColors(const EngineSystemColors& a, const EngineSystemColors& b);

}  // namespace x11
