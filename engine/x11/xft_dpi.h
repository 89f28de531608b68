// The desktop's scale on X11: the "Xft.dpi" entry of the resource database (the
// RESOURCE_MANAGER property of the root window), 96 when it is absent, as GTK and Qt read it.
#pragma once

#include <optional>
#include <string_view>

namespace x11 {

class Connection;

// The DPI that `resources` (the text of the resource database) gives for "Xft.dpi", rounded;
// nullopt when the entry is absent or holds no positive number of a sane size.
std::optional<unsigned> xftDpiFromResources(std::string_view resources);

// The screen's DPI from its resource database; 96 when none is set.
unsigned screenDpi(Connection& connection);

}  // namespace x11
