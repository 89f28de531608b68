/*
 * Checks the two steps of the theme lookup that need no X server: from property bytes to a theme's
 * name, and from a name to its colour scheme. Each test walks a table of cases and names the
 * current one with SCOPED_TRACE, so that a failure tells which row broke.
 */
#include "x11/desktop_theme.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/high_contrast_schemes.h"
#include "x11/testing/settings_bytes.h"

namespace x11 {
namespace {

using testing::SettingsBytes;

// The name must match the whole key and be a string. "Net/IconThemeName" alone gives nothing, and
// neither does an integer called "Net/ThemeName", since the lookup goes through the parsed strings
// only.
TEST(DesktopThemeTest, ReadsTheThemeNameFromTheSettings) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> data;
        std::optional<std::string> theme;
    } cases[] = {
        {"GNOME's", SettingsBytes().integer("Xft/DPI", 96 * 1024).string("Net/ThemeName", "HighContrast").done(),
         "HighContrast"},
        {"most significant byte first", SettingsBytes(true).string("Net/ThemeName", "Adwaita").done(), "Adwaita"},
        {"among colours and other strings",
         SettingsBytes()
             .colour("Gtk/Color")
             .string("Net/IconThemeName", "HighContrast")
             .string("Net/ThemeName", "Arc")
             .done(),
         "Arc"},
        {"none named", SettingsBytes().string("Net/IconThemeName", "HighContrast").done(), std::nullopt},
        {"an integer by that name", SettingsBytes().integer("Net/ThemeName", 1).done(), std::nullopt},
        {"announcing a setting more than it holds", SettingsBytes().string("Net/ThemeName", "HighContrast").done(2),
         std::nullopt},
        {"no property", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xsettingsThemeName(c.data), c.theme);
    }
}

// The second word matters only once the first has matched: "Adwaita-HighContrast-dark" is black,
// "Adwaita-dark" is nothing.
TEST(DesktopThemeTest, AHighContrastThemeAsksForTheMatchingScheme) {
    const EngineSystemColors none{};
    const struct {
        std::optional<std::string_view> theme;
        // A reference, so the schemes and `none` have to outlive the table.
        const EngineSystemColors& colors;
    } cases[] = {
        {"HighContrast", runtime::highContrastWhite},
        {"HighContrastInverse", runtime::highContrastBlack},
        {"highcontrast", runtime::highContrastWhite},
        {"Adwaita-HighContrast-dark", runtime::highContrastBlack},
        {"ContrastHigh", runtime::highContrastWhite},  // MATE's
        {"ContrastHighInverse", runtime::highContrastBlack},
        {"ContrastHighLargePrint", runtime::highContrastWhite},
        {"Adwaita", none},
        {"Adwaita-dark", none},   // dark, but no high contrast
        {"High Contrast", none},  // not a theme's name
        {"", none},
        {std::nullopt, none},
    };
    for (const auto& c : cases) {
        // The case without a theme has no text to trace, so it gets a label of its own.
        SCOPED_TRACE(std::string(c.theme.value_or("(none)")));
        EXPECT_TRUE(sameColors(colorsForTheme(c.theme), c.colors));
    }
}

}  // namespace
}  // namespace x11
