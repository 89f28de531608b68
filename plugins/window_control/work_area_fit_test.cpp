#include "work_area_fit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace common {
// Found by the test macros through the type's own namespace.
static void PrintTo(const PhysicalRect& r, std::ostream* out) {
    *out << "(" << r.left << ", " << r.top << ") " << r.width() << " x " << r.height();
}
}  // namespace common

namespace plugins {

using common::PhysicalRect;
using common::PhysicalSize;

namespace {

PhysicalRect at(int left, int top, int width, int height) {
    return PhysicalRect::fromOriginAndSize(left, top, width, height);
}

// The window sizes in physical pixels: the keyboard (490 x 185) and the help panel (520 x 640)
// at 100, 125 and 150 %.
constexpr PhysicalSize help100{520, 640}, help125{650, 800}, help150{780, 960};
constexpr PhysicalSize keyboard100{490, 185}, keyboard125{612, 231};

// Where the interface centres the keyboard on a work area.
PhysicalRect centred(const PhysicalRect& work, PhysicalSize size) {
    return at(work.left + (work.width() - size.width) / 2, work.top + (work.height() - size.height) / 2, size.width,
              size.height);
}

TEST(WorkAreaFit, TheGrownWindowEndsInsideItsWorkAreaMovedOnlyAsFarAsNeeded) {
    const PhysicalRect s1366{0, 0, 1366, 768}, s1280{0, 0, 1280, 720}, s1024{0, 0, 1024, 768}, s1920{0, 0, 1920, 1080};
    const PhysicalRect taskbarBottom{0, 0, 1366, 728}, taskbarTop{0, 40, 1366, 768}, taskbarLeft{60, 0, 1366, 768};
    const PhysicalRect fullHdTaskbar{0, 0, 1920, 1032};
    // A second monitor left of and higher than the primary, with its task bar at the bottom.
    const PhysicalRect leftMonitor{-1366, -200, 0, 528};

    struct Case {
        const char* name;
        std::vector<PhysicalRect> workAreas;
        PhysicalRect window;
        PhysicalSize wanted;
        PhysicalRect expected;
    } cases[] = {
        {"1366 x 768: up by 163", {s1366}, centred(s1366, keyboard100), help100, at(438, 128, 520, 640)},
        {"1280 x 720: up by 187", {s1280}, centred(s1280, keyboard100), help100, at(395, 80, 520, 640)},
        {"1024 x 768: up by 163", {s1024}, centred(s1024, keyboard100), help100, at(267, 128, 520, 640)},
        {"1920 x 1080 at 125 %: up by 144", {s1920}, centred(s1920, keyboard125), help125, at(654, 280, 650, 800)},
        {"1920 x 1080 at 150 %: up by 281", {s1920}, centred(s1920, {735, 277}), help150, at(592, 120, 780, 960)},
        {"1920 x 1080 at 125 % above a task bar",
         {fullHdTaskbar},
         centred(fullHdTaskbar, keyboard125),
         help125,
         at(654, 232, 650, 800)},
        {"a window that fits stays", {s1920}, at(100, 50, 490, 185), help100, at(100, 50, 520, 640)},
        {"task bar at the bottom",
         {taskbarBottom},
         centred(taskbarBottom, keyboard100),
         help100,
         at(438, 88, 520, 640)},
        {"task bar at the top: the fit stops below it",
         {taskbarTop},
         centred(taskbarTop, keyboard100),
         help100,
         at(438, 128, 520, 640)},
        {"keyboard dragged over a top task bar moves down off it",
         {taskbarTop},
         at(300, 10, 490, 185),
         help100,
         at(300, 40, 520, 640)},
        {"keyboard dragged over a left task bar moves right off it",
         {taskbarLeft},
         at(20, 100, 490, 185),
         help100,
         at(60, 100, 520, 640)},
        {"keyboard dragged near the bottom edge", {s1366}, at(100, 700, 490, 185), help100, at(100, 128, 520, 640)},
        {"keyboard dragged near the right edge moves left",
         {s1366},
         at(1000, 100, 490, 185),
         help100,
         at(846, 100, 520, 640)},
        {"keyboard dragged near the bottom edge, keyboard size",
         {s1366},
         at(100, 700, 490, 185),
         keyboard100,
         at(100, 583, 490, 185)},
        {"monitor at negative coordinates",
         {s1920, leftMonitor},
         at(-900, 200, 490, 185),
         help100,
         at(-900, -112, 520, 640)},
        // Mostly on the left monitor, its right edge just over the border: it moves left, not
        // onto the primary.
        {"across the border of two monitors",
         {s1920, leftMonitor},
         at(-480, -100, 490, 185),
         help100,
         at(-520, -112, 520, 640)},
        {"1366 x 768 at 125 %: the panel takes the work area's height",
         {s1366},
         centred(s1366, keyboard125),
         help125,
         at(377, 0, 650, 768)},
        {"1366 x 768 at 125 % above a task bar",
         {taskbarBottom},
         centred(taskbarBottom, keyboard125),
         help125,
         at(377, 0, 650, 728)},
        {"a work area narrower and shorter than the panel",
         {{0, 0, 600, 400}},
         at(50, 100, 490, 185),
         help150,
         at(0, 0, 600, 400)},
        {"off every screen: the nearest work area",
         {s1366, leftMonitor},
         at(1500, 900, 490, 185),
         help100,
         at(846, 128, 520, 640)},
        {"no work area known: only the size changes", {}, at(438, 291, 490, 185), help100, at(438, 291, 520, 640)},
        {"an empty work area counts for nothing",
         {{0, 0, 0, 0}, s1366},
         at(438, 291, 490, 185),
         help100,
         at(438, 128, 520, 640)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fitIntoWorkArea(c.window, c.wanted, c.workAreas), c.expected);
    }
}

TEST(WorkAreaFit, TheMinimumNeverExceedsTheWorkArea) {
    EXPECT_EQ(minimumWithinWorkArea(help125, {0, 0, 1366, 728}), (PhysicalSize{650, 728}));
    EXPECT_EQ(minimumWithinWorkArea(help150, {-600, 0, 0, 400}), (PhysicalSize{600, 400}));
    EXPECT_EQ(minimumWithinWorkArea(help100, {0, 0, 1366, 768}), help100);
    // Nor falls below the keyboard's own size.
    EXPECT_EQ(minimumWithinWorkArea(help125, {0, 0, 600, 200}, keyboard125), (PhysicalSize{612, 231}));
    EXPECT_EQ(minimumWithinWorkArea(keyboard100, {0, 0, 10, 10}, keyboard100), keyboard100);
}

// A work area that cannot hold the keyboard (a monitor of 10 x 10, or 1280 x 1024 at 500 %):
// the window shrinks no further than the keyboard's own size and stands at the area's start.
TEST(WorkAreaFit, TheWindowNeverShrinksBelowTheKeyboard) {
    const PhysicalSize keyboard150{735, 277}, keyboard500{2450, 925};
    const struct {
        const char* name;
        PhysicalRect workArea, window;
        PhysicalSize wanted, smallest;
        PhysicalRect expected;
    } cases[] = {
        {"the keyboard on a 10 x 10 monitor",
         {0, 0, 10, 10},
         at(0, 0, 490, 185),
         keyboard100,
         keyboard100,
         at(0, 0, 490, 185)},
        {"the keyboard at 500 % on 1280 x 1024",
         {0, 0, 1280, 1024},
         at(100, 50, 2450, 925),
         keyboard500,
         keyboard500,
         at(0, 50, 2450, 925)},
        {"help at 150 % on 600 x 400: down to the keyboard's width, the area's height",
         {0, 0, 600, 400},
         at(50, 100, 735, 277),
         help150,
         keyboard150,
         at(0, 0, 735, 400)},
        {"help at 125 % on 1366 x 768 takes the area's height, as without a floor",
         {0, 0, 1366, 768},
         centred({0, 0, 1366, 768}, keyboard125),
         help125,
         keyboard125,
         at(377, 0, 650, 768)},
        {"a floor never grows the window past what is wanted",
         {0, 0, 300, 100},
         at(0, 0, 490, 185),
         keyboard100,
         keyboard150,
         at(0, 0, 490, 185)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PhysicalRect> areas = {c.workArea};
        EXPECT_EQ(fitIntoWorkArea(c.window, c.wanted, areas, c.smallest), c.expected);
    }
    EXPECT_EQ(keyboardSizeAt(1.0), keyboard100);
    EXPECT_EQ(keyboardSizeAt(1.25), keyboard125);
    EXPECT_EQ(keyboardSizeAt(5.0), keyboard500);
}

// A resize as the window-management plug-in makes it: from where the window stands (or stood
// before the last fit), fitted into the work area.
struct Screen {
    std::vector<PhysicalRect> workAreas;
    PositionBeforeFit before;
    PhysicalRect window;
    void resize(PhysicalSize size) {
        const PhysicalRect start = before.startOf(window);
        window = fitIntoWorkArea(start, size, workAreas);
        before.resized(start, window);
    }
};

TEST(PositionBeforeFit, ShrinkingBackReturnsTheWindowWhereItStoodUnlessItWasMoved) {
    const PhysicalRect keyboard = at(438, 291, 490, 185);
    struct Case {
        const char* name;
        std::vector<PhysicalRect> workAreas;
        // Where the user drops the help window before closing it; none: left where it was put.
        std::optional<PhysicalRect> draggedTo;
        PhysicalRect afterOpen;
        PhysicalRect afterClose;
    } cases[] = {
        {"moved up to fit, then back", {{0, 0, 1366, 768}}, std::nullopt, at(438, 128, 520, 640), keyboard},
        {"no move needed", {{0, 0, 1920, 1080}}, std::nullopt, at(438, 291, 520, 640), keyboard},
        {"dragged: the keyboard keeps the help window's top-left",
         {{0, 0, 1366, 768}},
         at(100, 20, 520, 640),
         at(438, 128, 520, 640),
         at(100, 20, 490, 185)},
        {"dragged half off the bottom: the keyboard is fitted back",
         {{0, 0, 1366, 768}},
         at(100, 700, 520, 640),
         at(438, 128, 520, 640),
         at(100, 583, 490, 185)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen{c.workAreas, {}, keyboard};
        // The help sequence: the minimum grows the window, then the size asks for the same again.
        screen.resize(help100);
        screen.resize(help100);
        EXPECT_EQ(screen.window, c.afterOpen);
        if (c.draggedTo) screen.window = *c.draggedTo;
        // The close sequence: the maximum shrinks the window, then the size asks for the same again.
        screen.resize(keyboard100);
        screen.resize(keyboard100);
        EXPECT_EQ(screen.window, c.afterClose);
        // Nothing is remembered any more: dragging the keyboard and resizing keeps it there.
        screen.window = at(10, 10, 490, 185);
        screen.resize(keyboard100);
        EXPECT_EQ(screen.window, at(10, 10, 490, 185));
    }
}

TEST(PositionBeforeFit, ForgetKeepsTheWindowWhereItStands) {
    Screen screen{{{0, 0, 1366, 768}}, {}, at(438, 291, 490, 185)};
    screen.resize(help100);
    ASSERT_EQ(screen.window, at(438, 128, 520, 640));
    screen.before.forget();  // the interface placed the window itself
    screen.resize(keyboard100);
    EXPECT_EQ(screen.window, at(438, 128, 490, 185));
}

}  // namespace
}  // namespace plugins
