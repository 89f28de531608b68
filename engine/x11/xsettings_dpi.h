// The desktop's scale as a settings manager (XSETTINGS) publishes it: the "Xft/DPI" entry of the
// _XSETTINGS_SETTINGS property, in 1024ths of a DPI. The property is another client's data, so
// it is read strictly: a property that does not follow the format counts as absent as a whole.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace x11 {

// The DPI that the XSETTINGS property `data` gives for "Xft/DPI", rounded, as written (whether
// it is plausible is the caller's to judge); nullopt when the property is malformed (unknown byte
// order or type, a length past its end, bytes left over, a name twice) or the entry is absent,
// not an integer, -1 (the toolkit's default), zero or negative.
std::optional<unsigned> xsettingsDpi(std::span<const std::uint8_t> data);

// What the desktop's scale is, as GTK decides it: the settings manager's when one publishes
// it, else the resource database's Xft.dpi, else 96.
unsigned chosenDpi(std::optional<unsigned> settingsDpi, std::optional<unsigned> resourceDpi);

}  // namespace x11
