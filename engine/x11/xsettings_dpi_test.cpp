#include "x11/xsettings_dpi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "x11/testing/settings_bytes.h"

namespace x11 {
namespace {

using testing::SettingsBytes;

constexpr std::int32_t dpi144 = 144 * 1024;

TEST(XsettingsDpiTest, ReadsXftDpiFromAWellFormedProperty) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> data;
        std::optional<unsigned> dpi;
    } cases[] = {
        {"alone, LSB first", SettingsBytes().integer("Xft/DPI", dpi144).done(), 144u},
        {"alone, MSB first", SettingsBytes(true).integer("Xft/DPI", dpi144).done(), 144u},
        {"among strings and colours",
         SettingsBytes()
             .string("Net/ThemeName", "Adwaita")
             .colour("Gtk/Color")
             .integer("Xft/DPI", 98304)
             .integer("Xft/Antialias", 1)
             .done(),
         96u},
        {"a fraction rounded", SettingsBytes().integer("Xft/DPI", 143 * 1024 + 700).done(), 144u},
        {"absent", SettingsBytes().string("Net/ThemeName", "Adwaita").done(), std::nullopt},
        {"no settings at all", SettingsBytes().done(), std::nullopt},
        {"-1, the toolkit's default", SettingsBytes().integer("Xft/DPI", -1).done(), std::nullopt},
        {"zero", SettingsBytes().integer("Xft/DPI", 0).done(), std::nullopt},
        {"negative", SettingsBytes().integer("Xft/DPI", -144 * 1024).done(), std::nullopt},
        // Read as written: the display change watcher refuses it (dpi::isPlausibleDpi).
        {"absurdly large", SettingsBytes().integer("Xft/DPI", 96000 * 1024).done(), 96000u},
        {"a string, not an integer", SettingsBytes().string("Xft/DPI", "144").done(), std::nullopt},
        {"a name that only starts alike", SettingsBytes().integer("Xft/DPIScale", dpi144).done(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(xsettingsDpi(c.data), c.dpi) << c.name;
}

TEST(XsettingsDpiTest, AMalformedPropertyCountsAsAbsentAsAWhole) {
    const std::vector<std::uint8_t> good =
        SettingsBytes().string("Net/ThemeName", "Adwaita").integer("Xft/DPI", dpi144).done();
    ASSERT_EQ(xsettingsDpi(good), 144u);
    auto truncated = [&](std::size_t size) { return std::vector<std::uint8_t>(good.begin(), good.begin() + size); };
    std::vector<std::uint8_t> badOrder = good;
    badOrder[0] = 2;
    std::vector<std::uint8_t> unknownType = good;
    unknownType[12] = 3;  // the first setting's type
    std::vector<std::uint8_t> hugeString = good;
    hugeString[12 + 4 + 16 + 4 + 3] = 0x7f;  // the theme name's value length, its top byte (LSB first)
    std::vector<std::uint8_t> trailing = good;
    trailing.insert(trailing.end(), {0, 0, 0, 0});
    const struct {
        const char* name;
        std::vector<std::uint8_t> data;
    } cases[] = {
        {"empty", {}},
        {"only the byte order", {0}},
        {"an unknown byte order", badOrder},
        {"an unknown setting type", unknownType},
        {"cut inside the header", truncated(8)},
        {"cut inside a name", truncated(20)},
        {"cut inside the DPI's value", truncated(good.size() - 2)},
        {"cut before the padding of a string", truncated(12 + 4 + 16 + 4 + 4 + 7)},
        {"a string longer than the property", hugeString},
        {"more settings announced than present", SettingsBytes().integer("Xft/DPI", dpi144).done(2)},
        {"an announced count near 2^32", SettingsBytes().integer("Xft/DPI", dpi144).done(0xffffffff)},
        {"bytes left over", trailing},
        {"fewer settings announced than present", SettingsBytes().integer("A", 1).integer("Xft/DPI", dpi144).done(1)},
        {"the DPI twice", SettingsBytes().integer("Xft/DPI", dpi144).integer("Xft/DPI", 96 * 1024).done()},
        {"an empty name", SettingsBytes().integer("", 1).integer("Xft/DPI", dpi144).done()},
    };
    for (const auto& c : cases) EXPECT_EQ(xsettingsDpi(c.data), std::nullopt) << c.name;
}

TEST(XsettingsDpiTest, TheSettingsManagerComesBeforeTheResourceDatabase) {
    EXPECT_EQ(chosenDpi(144u, 120u), 144u);
    EXPECT_EQ(chosenDpi(std::nullopt, 120u), 120u);
    EXPECT_EQ(chosenDpi(std::nullopt, std::nullopt), 96u);
}

}  // namespace
}  // namespace x11
