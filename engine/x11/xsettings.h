// The settings a settings manager (XSETTINGS) publishes in its _XSETTINGS_SETTINGS property:
// integers and strings by name (colours are read past). The property is another client's data,
// so it is read strictly: a property that does not follow the format counts as absent as a whole.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace x11 {

struct XSettings {
    std::map<std::string, std::int32_t, std::less<>> integers;
    std::map<std::string, std::string, std::less<>> strings;
};

// nullopt when `data` is malformed: unknown byte order or type, a length past its end, bytes
// left over, a name twice.
std::optional<XSettings> parseXSettings(std::span<const std::uint8_t> data);

}  // namespace x11
