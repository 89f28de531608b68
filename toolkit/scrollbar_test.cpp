// The scrollbar beside a scroll region: shown only while the content overflows, its thumb's
// length and place, dragging the thumb, paging from the track, the wheel.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/testing/fake_engine.h"
#include "toolkit/toolkit.h"

using namespace toolkit;
using toolkit::testing::FakeEngine;
using toolkit::testing::rectOf;

namespace {

constexpr double header = 50;                                 // above the region
constexpr double viewport = 100;                              // the region's height
constexpr double barWidth = 20;                               // the bar stands at x 180..200
constexpr double barX = 200 - barWidth + (barWidth - 6) / 2;  // where its 6-wide thumb is drawn

// A view of a 100-high region over `content` px of content, with the bar at its right; taps
// that nothing inside takes reach an outer detector.
class ScrollbarTest : public ::testing::Test {
protected:
    FakeEngine engine{200, 300};
    std::shared_ptr<ScrollController> scroll = std::make_shared<ScrollController>();
    int outerTaps = 0;

    void show(double content) {
        FlexOptions stretched;
        stretched.crossAxisAlignment = CrossAxisAlignment::stretch;
        Binding::instance().runApp(gestureDetector(
            {.onTap = [this] { ++outerTaps; }},
            column({sizedBox(std::nullopt, header),
                    sizedBox(
                        std::nullopt, viewport,
                        row(stretched, {expanded(scrollView(keyed("content", sizedBox(std::nullopt, content)), scroll)),
                                        sizedBox(barWidth, std::nullopt, scrollbar(scroll))}))})));
        engine.pumpFrame();
    }

    // The bar's boxes in the last frame, in paint order (track, then thumb), as view rectangles.
    std::vector<Rect> barBoxes() {
        engine.pumpFrame();
        std::vector<Rect> boxes;
        for (const auto& captured : engine.lastFrame())
            if (captured.op.kind == ENGINE_OP_BOX && captured.op.x == barX)
                boxes.push_back({captured.op.x, captured.op.y, captured.op.width, captured.op.height});
        return boxes;
    }
    std::optional<Rect> thumb() {
        const auto boxes = barBoxes();
        if (boxes.size() != 2) return std::nullopt;
        return boxes[1];
    }
    double contentOffset() {
        engine.pumpFrame();
        return header - rectOf("content").y;
    }
    void press(double x, double y) {
        engine.down(x, y);
        engine.up(x, y);
    }
};

TEST_F(ScrollbarTest, NothingShowsOrTakesThePointerWhileTheContentFits) {
    for (const double content : {40.0, viewport}) {
        SCOPED_TRACE(content);
        outerTaps = 0;
        show(content);
        EXPECT_TRUE(barBoxes().empty());
        press(190, header + 50);
        EXPECT_EQ(outerTaps, 1) << "the press passes through to what lies below";
        engine.scroll(190, header + 50, 30);
        EXPECT_EQ(contentOffset(), 0);
    }
}

TEST_F(ScrollbarTest, TheThumbIsTheVisibleShareAndFollowsTheWheel) {
    struct Case {
        double content;
        double wheel;
        double thumbLength;
        double thumbTop;  // within the bar
    };
    for (const Case& c : {
             Case{400, 0, 25, 0},        // a quarter shows: a quarter of the track
             Case{400, 150, 25, 37.5},   // half-way: the thumb half-way along what it can travel
             Case{400, 1000, 25, 75},    // at the end
             Case{200, 100, 50, 50},     //
             Case{10000, 9900, 24, 76},  // a very long content keeps a thumb that can be caught
         }) {
        SCOPED_TRACE(c.content);
        show(c.content);
        engine.scroll(100, header + 50, -100000);  // back to the top
        engine.scroll(100, header + 50, c.wheel);
        const auto bar = barBoxes();
        ASSERT_EQ(bar.size(), 2u);
        EXPECT_EQ(bar[0].y, header);
        EXPECT_EQ(bar[0].height, viewport) << "the track runs the region's height";
        EXPECT_EQ(bar[1].height, c.thumbLength);
        EXPECT_DOUBLE_EQ(bar[1].y - header, c.thumbTop);
    }
}

TEST_F(ScrollbarTest, DraggingTheThumbMovesTheContentWithIt) {
    show(400);
    // The thumb (25 of 100) travels 75 px while the content travels 300: 4 px per px.
    engine.down(190, header + 10);
    engine.move(190, header + 20);
    EXPECT_EQ(contentOffset(), 40);
    engine.move(190, header + 200);  // far below the bar: held at the end
    EXPECT_EQ(contentOffset(), 300);
    engine.move(190, header + 5);  // back above where it was caught
    engine.up(190, header + 5);
    EXPECT_EQ(contentOffset(), 0);
    EXPECT_EQ(outerTaps, 0) << "a drag is no tap";
    ASSERT_TRUE(thumb());
    EXPECT_EQ(thumb()->y, header);
}

TEST_F(ScrollbarTest, APressOnTheTrackPagesTowardsIt) {
    show(400);
    press(190, header + 90);  // below the thumb
    EXPECT_EQ(contentOffset(), viewport);
    press(190, header + 90);
    press(190, header + 90);
    press(190, header + 95);  // the thumb is now at the end, under the press: nothing pages
    EXPECT_EQ(contentOffset(), 300);
    press(190, header + 2);  // above the thumb
    EXPECT_EQ(contentOffset(), 200);
    EXPECT_EQ(outerTaps, 0) << "a press on the bar is the bar's";
}

TEST_F(ScrollbarTest, TheWheelOverTheBarScrollsTheRegion) {
    show(400);
    engine.scroll(190, header + 50, 60);
    EXPECT_EQ(contentOffset(), 60);
}

}  // namespace
