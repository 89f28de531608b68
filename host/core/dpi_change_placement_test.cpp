#include "dpi_change_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using common::PhysicalRect;

// One 1920 x 1080 monitor with a 40-pixel task bar, and a second one to its right.
const std::vector<PhysicalRect> workAreas = {{0, 0, 1920, 1040}, {1920, 0, 3840, 1040}};
// The keyboard, 490 x 185 at 96 DPI.
constexpr PhysicalRect keyboardAt96{700, 400, 1190, 585};

TEST(DpiChangePlacementTest, OnlyAChangeTheSystemConfirmsMovesTheWindow) {
    const PhysicalRect keyboardAt144{612, 355, 1347, 632};  // 735 x 277, where Windows puts it at 150 %
    const struct {
        const char* name;
        unsigned messageDpi, systemDpi, currentDpi;
        PhysicalRect window, suggested;
        bool moves;
    } cases[] = {
        {"a real change to 150 %", 144, 144, 96, keyboardAt96, keyboardAt144, true},
        {"a real change back to 100 %", 96, 96, 144, keyboardAt144, keyboardAt96, true},
        {"a posted DPI the window does not have", 144, 96, 96, keyboardAt96, keyboardAt144, false},
        {"a posted DPI equal to the current one", 96, 96, 96, keyboardAt96, keyboardAt96, false},
        {"a DPI of zero", 0, 0, 96, keyboardAt96, keyboardAt144, false},
        // Xft.dpi 4800, 960 or 1 on X11, where the desktop's word is the only one: no screen's.
        {"4800, 5000 %", 4800, 4800, 96, keyboardAt96, PhysicalRect{0, 0, 24500, 9250}, false},
        {"960 (a typing error for 96)", 960, 960, 144, keyboardAt144, PhysicalRect{0, 0, 4900, 1850}, false},
        {"1", 1, 1, 96, keyboardAt96, PhysicalRect{0, 0, 5, 1}, false},
        {"95, below 100 %", 95, 95, 96, keyboardAt96, keyboardAt96, false},
        {"481, above 500 %", 481, 481, 96, keyboardAt96, PhysicalRect{0, 0, 2455, 927}, false},
        {"480, 500 %", 480, 480, 96, keyboardAt96, PhysicalRect{0, 0, 2450, 925}, true},
    };
    for (const auto& c : cases) {
        const DpiChange change{c.messageDpi, c.systemDpi, c.currentDpi, c.window, c.suggested};
        const std::optional<PhysicalRect> placed = placementForDpiChange(change, workAreas);
        EXPECT_EQ(placed.has_value(), c.moves) << c.name;
        if (placed && c.moves) {
            EXPECT_EQ(*placed, c.suggested) << c.name;
        }
    }
}

TEST(DpiChangePlacementTest, TrustsOnlyASuggestionOfTheRightSizeOnAWorkArea) {
    // The logical 490 x 185 at 150 %: 735 x 277 (truncated), centred on the old centre (945, 492).
    const PhysicalRect centred{578, 354, 1313, 631};
    const struct {
        const char* name;
        std::optional<PhysicalRect> suggested;
        PhysicalRect placed;
    } cases[] = {
        {"Windows' suggestion", PhysicalRect{612, 355, 1347, 632}, {612, 355, 1347, 632}},
        {"a suggestion a pixel larger (other rounding)", PhysicalRect{612, 355, 1348, 633}, {612, 355, 1348, 633}},
        {"a suggestion on the second monitor", PhysicalRect{2000, 100, 2735, 377}, {2000, 100, 2735, 377}},
        {"no rectangle (NULL, or not readable)", std::nullopt, centred},
        {"a rectangle of the old size", PhysicalRect{612, 355, 1102, 540}, centred},
        {"a rectangle of another size", PhysicalRect{0, 0, 100, 100}, centred},
        {"an empty rectangle", PhysicalRect{}, centred},
        {"the right size off every screen (another process's pointer)", PhysicalRect{32767, 0, 33502, 277}, centred},
        {"the right size, upside down", PhysicalRect{1347, 632, 612, 355}, centred},
    };
    for (const auto& c : cases) {
        const DpiChange change{144, 144, 96, keyboardAt96, c.suggested};
        EXPECT_EQ(placementForDpiChange(change, workAreas), std::optional<PhysicalRect>(c.placed)) << c.name;
    }
}

TEST(DpiChangePlacementTest, TheFallbackIsCentredAndFittedIntoTheWorkArea) {
    const struct {
        const char* name;
        PhysicalRect window;
        unsigned fromDpi, toDpi;
        PhysicalRect placed;
    } cases[] = {
        // 980 x 370 at 200 %: centred, it would reach 235 pixels onto the second monitor.
        {"growing at the right edge", {1420, 400, 1910, 585}, 96, 192, {940, 307, 1920, 677}},
        {"growing at the bottom edge", {700, 850, 1190, 1035}, 96, 192, {455, 670, 1435, 1040}},
        {"growing at the top-left corner", {0, 0, 490, 185}, 96, 192, {0, 0, 980, 370}},
        // 735 x 277 at 150 % is the logical 490 x 185: 612 x 231 at 125 %, around the same centre.
        {"shrinking", {600, 400, 1335, 677}, 144, 120, {661, 423, 1273, 654}},
        // 277 at 150 % came from 185, not 184: back at 100 % the keyboard is its own size again.
        {"back to 100 % without a suggestion", {273, 373, 1008, 650}, 144, 96, {395, 419, 885, 604}},
        // 2450 x 925 at 500 % is wider than the monitor: never shrunk below the keyboard's size,
        // it stands at the work area's left edge.
        {"500 %, wider than the monitor", {700, 400, 1190, 585}, 96, 480, {0, 30, 2450, 955}},
        // Help (520 x 640) at 200 % is 1040 x 1280: it takes the work area's height, as before.
        {"help at 200 %, taller than the monitor", {700, 100, 1220, 740}, 96, 192, {440, 0, 1480, 1040}},
    };
    for (const auto& c : cases) {
        const DpiChange change{c.toDpi, c.toDpi, c.fromDpi, c.window, std::nullopt};
        EXPECT_EQ(placementForDpiChange(change, workAreas), std::optional<PhysicalRect>(c.placed)) << c.name;
    }
}

}  // namespace
