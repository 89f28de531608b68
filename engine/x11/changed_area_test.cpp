#include "x11/changed_area.h"

#include <gtest/gtest.h>

namespace x11 {
namespace {

raster::Bitmap bitmap(int width, int height, std::uint32_t fill = 0xFF757575) {
    raster::Bitmap b;
    b.resize(width, height, fill);
    return b;
}

struct ChangeCase {
    const char* name;
    // Pixels set to another colour in the next frame.
    std::vector<std::pair<int, int>> changed;
    std::optional<PixelRect> expected;
};

class ChangedAreaTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedAreaTest, IsTheBoxAroundEveryChangedPixel) {
    const ChangeCase& c = GetParam();
    const raster::Bitmap shown = bitmap(10, 6);
    raster::Bitmap next = shown;
    for (auto [x, y] : c.changed) next.pixels[static_cast<std::size_t>(y) * 10 + x] = 0xFFFFFFFF;
    EXPECT_EQ(changedArea(shown, next), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedAreaTest,
    testing::Values(ChangeCase{"nothing", {}, std::nullopt},
                    ChangeCase{"onePixel", {{4, 2}}, PixelRect{4, 2, 1, 1}},
                    ChangeCase{"corners", {{0, 0}, {9, 5}}, PixelRect{0, 0, 10, 6}},
                    // The widest row is not the first: the box takes each side from any row.
                    ChangeCase{"leftAndRightOnDifferentRows", {{6, 1}, {2, 3}, {8, 4}}, PixelRect{2, 1, 7, 4}},
                    ChangeCase{"lastColumnOnly", {{9, 0}, {9, 5}}, PixelRect{9, 0, 1, 6}}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST(ChangedAreaTest, ANewSizeIsWhollyNew) {
    EXPECT_EQ(changedArea(bitmap(10, 6), bitmap(12, 6)), (PixelRect{0, 0, 12, 6}));
    EXPECT_EQ(changedArea(raster::Bitmap{}, bitmap(3, 2)), (PixelRect{0, 0, 3, 2}));
}

}  // namespace
}  // namespace x11
