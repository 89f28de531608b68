#include "x11/xft_dpi.h"

#include <charconv>
#include <cmath>
#include <string>

#include "common/dpi_scale.h"
#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"

namespace x11 {
namespace {

constexpr double largestDpi = 4800;  // anything above is a typing error, not a screen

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
        // The last entry wins, as in the resource database itself.
        if (error != std::errc() || rest != value.data() + value.size() || !std::isfinite(number) || number < 1 ||
            number > largestDpi) {
            dpi.reset();
            continue;
        }
        dpi = static_cast<unsigned>(std::lround(number));
    }
    return dpi;
}

unsigned screenDpi(Connection& connection) {
    xcb_connection_t* c = connection.get();
    const xcb_atom_t resourceManager = connection.atom("RESOURCE_MANAGER");
    if (resourceManager == XCB_ATOM_NONE) return dpi::defaultDpi;
    // The database is a few kilobytes at most; 64 K words is far beyond any real one.
    const auto reply = takeReply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, connection.root(), resourceManager, XCB_ATOM_STRING, 0, 65536), nullptr));
    if (reply == nullptr) return dpi::defaultDpi;
    const std::string_view text(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    const std::optional<unsigned> resourceDpi = reply->format == 8 ? xftDpiFromResources(text) : std::nullopt;
    return resourceDpi.value_or(dpi::defaultDpi);
}

}  // namespace x11
