#include "x11/xsettings_dpi.h"

#include <cmath>

#include "common/dpi_scale.h"
#include "x11/xsettings.h"

namespace x11 {

std::optional<unsigned> xsettingsDpi(std::span<const std::uint8_t> data) {
    const std::optional<XSettings> settings = parseXSettings(data);
    if (!settings) return std::nullopt;
    const auto dpi = settings->integers.find("Xft/DPI");  // only an integer entry counts
    // -1 is the toolkit's default; zero and below say nothing either.
    if (dpi == settings->integers.end() || dpi->second <= 0) return std::nullopt;
    return static_cast<unsigned>(std::lround(dpi->second / 1024.0));
}

unsigned chosenDpi(std::optional<unsigned> settingsDpi, std::optional<unsigned> resourceDpi) {
    return settingsDpi.value_or(resourceDpi.value_or(dpi::defaultDpi));
}

}  // namespace x11
