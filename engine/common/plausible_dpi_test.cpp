#include "common/plausible_dpi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dpi {
namespace {

TEST(PlausibleDpi, OnlyOneHundredToFiveHundredPercentCount) {
    const struct {
        unsigned dpi;
        bool plausible;
    } cases[] = {{96, true}, {120, true}, {144, true},  {192, true},  {480, true},  {0, false},
                 {1, false}, {95, false}, {481, false}, {960, false}, {4800, false}};
    for (const auto& c : cases) EXPECT_EQ(isPlausibleDpi(c.dpi), c.plausible) << c.dpi;
}

// Xft.dpi as a desktop rewrites it while the keyboard runs: each value, and what is followed and said.
TEST(PlausibleDpi, KeepsTheLastPlausibleDpiAndSaysEachIgnoredValueOnce) {
    std::vector<std::string> lines;
    PlausibleDpi plausible([&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(plausible.dpi(), 96u) << "before any setting";
    const struct {
        unsigned said;
        unsigned followed;
        std::size_t lines;
    } steps[] = {
        {4800, 96, 1},                 // at start: the default stays
        {144, 144, 1}, {960, 144, 2},  // a typing error for 96 while running
        {960, 144, 2},                 // said again (another setting of the desktop changed): not said again
        {1, 144, 3},   {4800, 144, 3}, {480, 480, 3},  // 500 %
        {96, 96, 3},   {0, 96, 4},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(plausible.follow(step.said, "Xft.dpi"), step.followed) << step.said;
        EXPECT_EQ(plausible.dpi(), step.followed) << step.said;
        EXPECT_EQ(lines.size(), step.lines) << "after " << step.said;
    }
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "Xft.dpi 4800 is ignored: only 96 to 480 DPI (100 % to 500 %) are followed; the scale stays at 96 DPI");
    EXPECT_EQ(lines[1],
              "Xft.dpi 960 is ignored: only 96 to 480 DPI (100 % to 500 %) are followed; the scale stays at 144 DPI");
}

}  // namespace
}  // namespace dpi
