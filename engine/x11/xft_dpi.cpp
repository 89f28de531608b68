#include "x11/xft_dpi.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <string>

#include "common/dpi_scale.h"
#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"
#include "x11/xsettings_dpi.h"

namespace x11 {
namespace {

// Far beyond any setting, plausible or not: only keeps the rounding defined.
constexpr double largestNumber = 1e9;

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<unsigned> xftDpiFromResources(std::string_view resources) {
    std::optional<unsigned> dpi;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != "Xft.dpi") continue;
        const std::string_view value = trimmed(line.substr(colon + 1));
        double number = 0;
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        // The last entry wins, as in the resource database itself. Zero and below say nothing,
        // as for Xft itself; whether a positive value is a screen's is the reader's to judge.
        if (error != std::errc() || rest != value.data() + value.size() || !std::isfinite(number) || number <= 0) {
            dpi.reset();
            continue;
        }
        dpi = static_cast<unsigned>(std::llround(std::min(number, largestNumber)));
    }
    return dpi;
}

namespace {

// A property of `window` as bytes; empty when it is missing, of another type or width, or the
// window is gone. At most 64 K words: far beyond any real resource database or settings list.
std::string propertyBytes(Connection& connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    if (window == 0 || property == XCB_ATOM_NONE || type == XCB_ATOM_NONE) return {};
    xcb_connection_t* c = connection.get();
    const auto reply =
        takeReply(xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 65536), nullptr));
    if (reply == nullptr || reply->format != 8) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

}  // namespace

xcb_atom_t settingsSelection(Connection& connection) {
    return connection.atom("_XSETTINGS_S" + std::to_string(connection.screenNumber()));
}

xcb_window_t settingsOwner(Connection& connection) {
    const xcb_atom_t selection = settingsSelection(connection);
    if (selection == XCB_ATOM_NONE) return 0;
    xcb_connection_t* c = connection.get();
    const auto reply = takeReply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return reply == nullptr ? 0 : reply->owner;
}

std::string settingsBytes(Connection& connection, xcb_window_t owner) {
    const xcb_atom_t settings = connection.atom("_XSETTINGS_SETTINGS");
    return propertyBytes(connection, owner, settings, settings);
}

DesktopDpi desktopDpi(Connection& connection, xcb_window_t owner) {
    const std::string settingsData = settingsBytes(connection, owner);
    const std::string resources =
        propertyBytes(connection, connection.root(), connection.atom("RESOURCE_MANAGER"), XCB_ATOM_STRING);
    const std::optional<unsigned> settingsDpi =
        xsettingsDpi(std::span(reinterpret_cast<const std::uint8_t*>(settingsData.data()), settingsData.size()));
    const std::optional<unsigned> resourceDpi = xftDpiFromResources(resources);
    return {chosenDpi(settingsDpi, resourceDpi), settingsDpi ? "Xft/DPI" : resourceDpi ? "Xft.dpi" : "the default"};
}

unsigned screenDpi(Connection& connection) {
    const unsigned said = desktopDpi(connection, settingsOwner(connection)).dpi;
    return dpi::isPlausibleDpi(said) ? said : dpi::defaultDpi;
}

}  // namespace x11
