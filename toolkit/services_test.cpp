// The platform clients: clipboard, window management, screen information and centring.
#include <gtest/gtest.h>

#include "toolkit/testing/fake_engine.h"
#include "toolkit/toolkit.h"

using namespace toolkit;
using codec::EncodableList;
using codec::EncodableMap;
using codec::EncodableValue;
using toolkit::testing::FakeEngine;
using toolkit::testing::FakeReply;

namespace {

Display display(std::string id, Rect bounds, Rect visible) { return {std::move(id), bounds, visible, 1}; }

// The flat map a host reply holds for one display, with both rectangles spelled out field by
// field.
EncodableValue encode(const Display& d) {
    return methodArguments({{"id", d.id},
                            {"x", d.bounds.x},
                            {"y", d.bounds.y},
                            {"width", d.bounds.width},
                            {"height", d.bounds.height},
                            {"visibleX", d.visible.x},
                            {"visibleY", d.visible.y},
                            {"visibleWidth", d.visible.width},
                            {"visibleHeight", d.visible.height},
                            {"scaleFactor", d.scaleFactor}});
}

// The expected position is the centre of the chosen display's visible area minus half the window,
// which is 245 by 92.5. On the primary that gives 960 - 245 = 715 and 520 - 92.5 = 427.5; the
// visible height 1040 counts, not the full 1080.
TEST(CentredPosition, PicksTheDisplayUnderThePointerElseThePrimary) {
    const Size window{490, 185};
    const Display main = display("1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040});
    const Display right = display("2", {1920, 0, 1280, 1024}, {1920, 0, 1280, 984});
    const Display left = display("3", {-1600, -200, 1600, 900}, {-1600, -160, 1600, 860});
    struct Case {
        const char* name;
        std::vector<Display> displays;
        Offset pointer;
        Offset expected;
    };
    // A display's right edge is outside it, so x = 1920 belongs to the second display. For the
    // pointer at (-5, 735), the left display's bounds and visible area both end at y = 700, and
    // only the visible origin with the full height, -160 + 900 = 740, still contains it.
    const Case cases[] = {
        {"one monitor", {main}, {100, 100}, {960 - 245, 520 - 92.5}},
        {"two monitors, pointer on the second", {main, right}, {2000, 500}, {1920 + 640 - 245, 492 - 92.5}},
        {"three monitors, negative coordinates", {main, right, left}, {-10, 0}, {-800 - 245, -160 + 430 - 92.5}},
        {"pointer on no display", {main, right}, {5000, 5000}, {960 - 245, 520 - 92.5}},
        {"pointer on the right edge belongs to the next one",
         {main, right},
         {1920, 10},
         {1920 + 640 - 245, 492 - 92.5}},
        // The test rectangle is the visible origin with the full size: (-1600, -160) to (0, 740).
        {"below the visible origin's full-size rectangle", {left, main}, {-5, 735}, {-800 - 245, -160 + 430 - 92.5}},
        {"no displays at all", {}, {10, 10}, {960 - 245, 520 - 92.5}},
    };
    for (const Case& c : cases) {
        const Offset p = centredPosition(c.displays, main, c.pointer, window);
        EXPECT_NEAR(p.x, c.expected.x, 1e-9) << c.name;
        EXPECT_NEAR(p.y, c.expected.y, 1e-9) << c.name;
    }
}

// Each test gets its own engine and plays the host by hand: a call leaves a recorded message, and
// the test decides when and how it is answered.
class ServicesTest : public ::testing::Test {
protected:
    FakeEngine engine;
    std::vector<std::string> logs;
    const toolkit::testing::RecordedMessage& last() { return engine.messages().back(); }
    // Replies to the newest message only, so a call has to be answered before the next one goes
    // out.
    void answer(FakeReply reply) { engine.reply(engine.messages().size() - 1, std::move(reply)); }
};

TEST_F(ServicesTest, ClipboardSendsTheTextAndCompletesOnTheReply) {
    bool done = false;
    // The lambda stays in a named variable because its coroutine reaches the captures through the
    // closure object, which has to outlive the coroutine.
    auto set = [&]() -> Task<void> {
        co_await Clipboard::setText("ɓ");
        done = true;
    };
    // detach() runs the body up to its first suspension, so the message can be checked at once
    // without pumping a frame.
    detach(set());
    EXPECT_EQ(last().channel, "engine/clipboard");
    EXPECT_EQ(last().method, "setText");
    EXPECT_EQ(last().arguments, methodArguments({{"text", "ɓ"}}));
    EXPECT_FALSE(done);
    // The reply resumes the coroutine before answer() returns, which is why `done` can be read on
    // the next line.
    answer(FakeReply::success());
    EXPECT_TRUE(done);
}

TEST_F(ServicesTest, WindowCallsCarryTheDocumentedArguments) {
    const WindowManager& wm = WindowManager::instance();
    struct Case {
        std::function<Task<void>()> call;
        std::string method;
        EncodableValue arguments;
    };
    // Sizes and positions are expected as doubles and the colour as a 64-bit integer, because the
    // comparison is between encoded values. Calls without parameters carry a default
    // EncodableValue, not an empty map.
    const Case cases[] = {
        {[&] {
             return wm.setSize({490, 185});
         },
         "setSize", methodArguments({{"width", 490.0}, {"height", 185.0}})},
        {[&] {
             return wm.setMinimumSize({520, 640});
         },
         "setMinimumSize", methodArguments({{"width", 520.0}, {"height", 640.0}})},
        {[&] {
             return wm.setMaximumSize({520, 640});
         },
         "setMaximumSize", methodArguments({{"width", 520.0}, {"height", 640.0}})},
        {[&] { return wm.setResizable(false); }, "setResizable", methodArguments({{"value", false}})},
        {[&] { return wm.setAlwaysOnTop(true); }, "setAlwaysOnTop", methodArguments({{"value", true}})},
        {[&] { return wm.setTitleBarStyle(TitleBarStyle::hidden, true); }, "setTitleBarStyle",
         methodArguments({{"style", "hidden"}, {"windowButtonVisibility", true}})},
        {[&] { return wm.setBackgroundColor(0x00000000); }, "setBackgroundColor",
         methodArguments({{"color", std::int64_t{0}}})},
        {[&] { return wm.show(false); }, "show", methodArguments({{"inactive", false}})},
        {[&] { return wm.setTitle("Dorvanex"); }, "setTitle", methodArguments({{"title", "Dorvanex"}})},
        {[&] {
             return wm.setPosition({10, 20});
         },
         "setPosition", methodArguments({{"x", 10.0}, {"y", 20.0}})},
        {[&] { return wm.startDragging(); }, "startDragging", EncodableValue()},
        {[&] { return wm.close(); }, "close", EncodableValue()},
    };
    for (const Case& c : cases) {
        // Tasks start lazily, so calling the function alone would send nothing; detaching it does.
        // The reply below lets the task finish before the next case looks at last().
        detach(c.call());
        EXPECT_EQ(last().channel, "window_control");
        EXPECT_EQ(last().method, c.method);
        EXPECT_EQ(last().arguments, c.arguments) << c.method << ": " << codec::toDebugString(last().arguments);
        answer(FakeReply::success());
    }
    EXPECT_TRUE(engine.logs().empty());
}

TEST_F(ServicesTest, QueriesDecodeTheirRepliesAndRejectMalformedOnes) {
    const WindowManager& wm = WindowManager::instance();
    std::optional<bool> maximized;
    std::optional<Size> size;
    std::string error;
    auto run = [&]() -> Task<void> {
        maximized = co_await wm.isMaximized();
        size = co_await wm.getSize();
        // The error is caught inside the coroutine because the task is detached and no awaiting
        // code could receive it.
        try {
            co_await wm.isMinimized();
        } catch (const PlatformError& e) {
            error = e.code();
        }
    };
    detach(run());
    // Each answer resumes run(), which sends its next query before answer() returns. The three
    // replies in a row therefore go to isMaximized, getSize and isMinimized.
    answer(FakeReply::success(true));
    answer(FakeReply::success(methodArguments({{"width", 490.0}, {"height", 185.0}})));
    answer(FakeReply::success("yes"));  // not a bool
    EXPECT_EQ(maximized, true);
    EXPECT_EQ(size, (Size{490, 185}));
    EXPECT_EQ(error, "bad-reply");
}

TEST_F(ServicesTest, CentreAsksSizeDisplaysPrimaryAndPointerThenSetsThePosition) {
    const Display main = display("1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040});
    const Display second = display("2", {1920, 0, 1280, 1024}, {1920, 0, 1280, 984});
    detach(WindowManager::instance().centre());
    // The pointer's y is an integer among doubles, so the decoder has to take both kinds of
    // number. The pointer at (2500, 300) selects the second display.
    const std::vector<std::pair<std::string, FakeReply>> steps = {
        {"getSize", FakeReply::success(methodArguments({{"width", 490.0}, {"height", 185.0}}))},
        {"getAllDisplays", FakeReply::success(EncodableList{encode(main), encode(second)})},
        {"getPrimaryDisplay", FakeReply::success(encode(main))},
        {"getCursorScreenPoint", FakeReply::success(methodArguments({{"x", 2500.0}, {"y", std::int32_t{300}}}))},
    };
    for (const auto& [method, reply] : steps) {
        // Exactly one pending call shows that the queries go out one after another, each waiting
        // for the reply before it.
        ASSERT_EQ(engine.pendingCount(), 1u);
        EXPECT_EQ(last().method, method);
        answer(reply);
    }
    EXPECT_EQ(last().channel, "window_control");
    EXPECT_EQ(last().method, "setPosition");
    // The second display's visible area gives 2560 - 245 = 2315 across and 492 - 92.5 = 399.5
    // down.
    EXPECT_EQ(last().arguments, methodArguments({{"x", 1920 + 640 - 245.0}, {"y", 492 - 92.5}}));
}

TEST_F(ServicesTest, AMalformedDisplayIsAPlatformErrorNotACrash) {
    // The replies go wrong at different depths: no list, an entry that is no map, missing fields,
    // an id that is a number, and a negative width.
    const EncodableValue bad[] = {
        EncodableValue("not a list"),
        EncodableList{EncodableValue(1)},
        EncodableList{methodArguments({{"x", 0.0}})},  // fields missing
        EncodableList{methodArguments({{"id", 3}, {"x", 0.0}})},
        EncodableList{methodArguments({{"id", "1"},
                                       {"x", 0.0},
                                       {"y", 0.0},
                                       {"width", -5.0},
                                       {"height", 10.0},
                                       {"visibleX", 0.0},
                                       {"visibleY", 0.0},
                                       {"visibleWidth", 1.0},
                                       {"visibleHeight", 1.0}})},
    };
    for (const EncodableValue& reply : bad) {
        // The starting value makes the check fail both when the call returns normally and when it
        // never finishes.
        std::string outcome = "no error";
        auto run = [&]() -> Task<void> {
            try {
                co_await ScreenInfo::instance().getAllDisplays();
            } catch (const PlatformError& e) {
                outcome = e.code();
            }
        };
        detach(run());
        answer(FakeReply::success(reply));
        EXPECT_EQ(outcome, "bad-reply") << codec::toDebugString(reply);
    }
}

// Options that are set to false differ in effect: `center` sends no positioning calls, while
// `skipTaskbar` still sends setSkipTaskbar.
TEST_F(ServicesTest, StartUpOptionsAreAppliedInOrderSkippingStatesTheWindowIsNotIn) {
    detach(WindowManager::instance().waitUntilReadyToShow({.titleBarStyle = TitleBarStyle::hidden,
                                                           .center = false,
                                                           .backgroundColor = Color(0),
                                                           .skipTaskbar = false,
                                                           .title = "Dorvanex"}));
    std::vector<std::string> methods;
    // Ends when a reply brings no further call, so the test need not know the number of steps
    // beforehand.
    while (engine.pendingCount() == 1) {
        methods.push_back(last().method);
        const std::string& m = last().method;
        // isMaximized is tested first because it also begins with "is". Its true reply leads to
        // unmaximize, while the false replies to isFullScreen and isMinimized lead to no call. `m`
        // refers to the engine's record, and the reply is chosen from it before answer() can add
        // another message.
        answer(m == "isMaximized"      ? FakeReply::success(true)
               : m.rfind("is", 0) == 0 ? FakeReply::success(false)
                                       : FakeReply::success());
    }
    EXPECT_EQ(methods, (std::vector<std::string>{"waitUntilReadyToShow", "setTitleBarStyle", "isFullScreen",
                                                 "isMaximized", "unmaximize", "isMinimized", "setBackgroundColor",
                                                 "setSkipTaskbar", "setTitle"}));
}

TEST_F(ServicesTest, DebugLogWritesOneLine) {
    debugLog("Erreur: x");
    // Stops the test here if nothing was logged, since the next line indexes the list.
    ASSERT_EQ(engine.logs().size(), 1u);
    EXPECT_EQ(engine.logs()[0], "Erreur: x");
}

}  // namespace
