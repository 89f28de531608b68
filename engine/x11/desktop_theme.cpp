/*
 * Turns a settings manager's property bytes into the colours its theme asks for. The bytes are
 * fetched from the owner's window, the theme's name is looked up among the parsed strings, and the
 * name is searched for known fragments. A step that finds nothing leads to value-initialised
 * colours, which mean no high contrast. No state is kept between calls, so a caller that wants to
 * notice a change compares two results with sameColors.
 */
#include "x11/desktop_theme.h"

#include <algorithm>
#include <cctype>

#include "runtime/high_contrast_schemes.h"
#include "x11/xft_dpi.h"
#include "x11/xsettings.h"

namespace x11 {

namespace {

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    // std::tolower is undefined for negative values other than EOF, and a plain char can be
    // negative for bytes outside ASCII, hence the casts.
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

}  // namespace

std::optional<std::string> xsettingsThemeName(std::span<const std::uint8_t> data) {
    const std::optional<XSettings> settings = parseXSettings(data);
    if (!settings) return std::nullopt;
    const auto name = settings->strings.find("Net/ThemeName");
    if (name == settings->strings.end()) return std::nullopt;
    return name->second;
}

EngineSystemColors colorsForTheme(std::optional<std::string_view> themeName) {
    if (!themeName) return {};
    const std::string_view name = *themeName;
    if (!containsIgnoringCase(name, "highcontrast") && !containsIgnoringCase(name, "contrasthigh")) return {};
    // Reached only by high-contrast names: "Adwaita-dark" has already returned, while
    // "ContrastHighInverse" gets the black scheme.
    const bool dark = containsIgnoringCase(name, "inverse") || containsIgnoringCase(name, "dark");
    return dark ? runtime::highContrastBlack : runtime::highContrastWhite;
}

EngineSystemColors desktopColors(Connection& connection, xcb_window_t owner) {
    const std::string data = settingsBytes(connection, owner);
    const std::optional<std::string> name =
        xsettingsThemeName(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
    return colorsForTheme(name ? std::optional<std::string_view>(*name) : std::nullopt);
}

bool sameColors(const EngineSystemColors& a, const EngineSystemColors& b) {
    return a.highContrast == b.highContrast && a.window == b.window && a.windowText == b.windowText &&
           a.buttonFace == b.buttonFace && a.buttonText == b.buttonText && a.highlight == b.highlight &&
           a.highlightText == b.highlightText;
}

}  // namespace x11
