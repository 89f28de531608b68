// Frames put on a window of a private Xvfb and read back with GetImage: what the window shows
// after each present is the frame, whichever way each rectangle went, with or without shared
// memory, and after the segment was let go of.
#include "x11/frame_presenter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "x11/testing/private_xvfb.h"
#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"

namespace x11 {
namespace {

constexpr int width = 490;
constexpr int height = 185;

class FramePresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_xvfb.valid()) << _xvfb.problem();
        auto opened = Connection::open(_xvfb.display().c_str());
        ASSERT_TRUE(opened.ok()) << opened.error();
        _connection = std::move(opened).value();
        xcb_connection_t* c = _connection->get();
        _window = xcb_generate_id(c);
        const std::uint32_t noBackground = XCB_BACK_PIXMAP_NONE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, _window, _connection->root(), 0, 0, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, _connection->screen()->root_visual, XCB_CW_BACK_PIXMAP,
                          &noBackground);
        xcb_map_window(c, _window);
        sync();
        _frame.resize(width, height);
    }

    void sync() {
        takeReply(xcb_get_input_focus_reply(_connection->get(), xcb_get_input_focus(_connection->get()), nullptr));
    }

    // Paints `rect` of the frame with a pattern of its own, presents it and checks the whole window.
    void paintAndPresent(FramePresenter& presenter, const common::PhysicalRect& rect, std::uint32_t seed) {
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                _frame.pixels[static_cast<std::size_t>(y) * width + x] =
                    0xff000000u | ((seed * 2654435761u + static_cast<std::uint32_t>(x * 7 + y * 13)) & 0xffffffu);
            }
        }
        presenter.present(_frame, rect);
        sync();
        expectWindowShowsFrame();
    }

    void expectWindowShowsFrame() {
        xcb_connection_t* c = _connection->get();
        const auto image = takeReply(xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, _window, 0, 0, width, height, ~0u), nullptr));
        ASSERT_NE(image, nullptr);
        const auto* words = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
        ASSERT_EQ(xcb_get_image_data_length(image.get()), width * height * 4);
        int wrong = 0;
        for (std::size_t i = 0; i < _frame.pixels.size(); ++i) {
            if ((words[i] & 0xffffffu) != (_frame.pixels[i] & 0xffffffu)) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "pixels that differ from the frame";
    }

    testing::PrivateXvfb _xvfb;
    std::unique_ptr<Connection> _connection;
    xcb_window_t _window = 0;
    raster::Bitmap _frame;
};

// A whole frame, a key's change, a narrow tall band (gathered rows, large), whole rows (small).
const common::PhysicalRect rectangles[] = {
    common::PhysicalRect::fromOriginAndSize(0, 0, width, height),
    common::PhysicalRect::fromOriginAndSize(10, 48, 53, 33),
    common::PhysicalRect::fromOriginAndSize(200, 0, 120, height),
    common::PhysicalRect::fromOriginAndSize(0, 90, width, 20),
};

TEST_F(FramePresenterTest, TheWindowShowsTheFrameWhicheverWayEachRectangleGoes) {
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared memory allowed" : "PutImage only");
        auto created = FramePresenter::create(*_connection, _window, PresenterOptions{shared});
        ASSERT_TRUE(created.ok()) << created.error();
        FramePresenter& presenter = **created;
        presenter.prepare(width, height);
        EXPECT_EQ(presenter.path(), shared ? PresentPath::sharedMemory : PresentPath::putImage);
        std::uint32_t seed = shared ? 1 : 100;
        for (const common::PhysicalRect& rect : rectangles) paintAndPresent(presenter, rect, seed++);
        EXPECT_EQ(presenter.holdsSegment(), shared);
    }
}

TEST_F(FramePresenterTest, TheSegmentGoesOnceLargeRectanglesStopAndComesBackForTheNext) {
    auto created = FramePresenter::create(*_connection, _window);
    ASSERT_TRUE(created.ok()) << created.error();
    FramePresenter& presenter = **created;
    ASSERT_EQ(presenter.path(), PresentPath::sharedMemory) << "Xvfb shares memory with a local client";
    EXPECT_FALSE(presenter.releaseTime()) << "nothing held before the first frame";
    // Asked for ahead of the first frame, it lives until then (and its idle life after).
    presenter.prepare(width, height);
    ASSERT_TRUE(presenter.holdsSegment());
    presenter.releaseIdleSegment(FramePresenter::Clock::now());
    EXPECT_TRUE(presenter.holdsSegment()) << "a segment just asked for is not idle";

    paintAndPresent(presenter, rectangles[0], 1);
    ASSERT_TRUE(presenter.holdsSegment());
    const auto due = *presenter.releaseTime();
    // Small rectangles neither need the segment nor keep it.
    paintAndPresent(presenter, rectangles[1], 2);
    EXPECT_EQ(*presenter.releaseTime(), due);
    presenter.releaseIdleSegment(due - std::chrono::milliseconds(1));
    EXPECT_TRUE(presenter.holdsSegment()) << "not before its time";
    presenter.releaseIdleSegment(due);
    EXPECT_FALSE(presenter.holdsSegment());
    EXPECT_FALSE(presenter.releaseTime());

    paintAndPresent(presenter, rectangles[1], 3);
    EXPECT_FALSE(presenter.holdsSegment()) << "a key's change goes without it";
    paintAndPresent(presenter, rectangles[2], 4);
    EXPECT_TRUE(presenter.holdsSegment()) << "a large rectangle brings it back";
}

}  // namespace
}  // namespace x11
