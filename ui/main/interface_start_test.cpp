/*
 * Drives the window's start-up against a fake engine that records each message sent to the host,
 * and checks the order, channel and arguments of those messages. A scripted window supplies the
 * replies and changes its own state as calls arrive, so a later question sees the effect of an
 * earlier call. The fixture starts the routine detached, answers until nothing is pending and then
 * pumps frames; the tests read the recorded messages, the drawn boxes and the collected errors
 * afterwards. The first test does these steps by hand, because it must look between one reply and
 * the next.
 */
#include "ui/main/interface_start.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ui/main/appliquer_taille_clavier.h"
#include "ui/quelm_key_button/quelm_key_button.h"
#include "ui/testing/ui_test_support.h"

namespace ui {
namespace {

using codec::EncodableMap;
using codec::EncodableValue;
using testing::FakeEngine;
using testing::FakeReply;
using testing::RecordedMessage;

// Appends the entries in the order written and does not merge duplicate keys.
EncodableValue map(std::initializer_list<std::pair<const char*, EncodableValue>> entries) {
    EncodableMap m;
    for (const auto& [k, v] : entries) m.emplace_back(EncodableValue(std::string(k)), v);
    return EncodableValue(std::move(m));
}

// A window and one 1920 × 1080 display as the plug-ins would answer; the window starts in the
// given states, and leaving a state clears it.
struct FakeWindow {
    bool fullScreen = false;
    bool maximized = false;
    bool minimized = false;
    std::string failOn;  // a method that answers with an error

    FakeReply answer(const RecordedMessage& m) {
        // Tested before anything else, so a refused call leaves the state as it was: a refused
        // "restore" keeps minimized true. The failure test searches the reports for this "<method>
        // refused" text.
        if (m.method == failOn) return FakeReply::error("failed", m.method + " refused");
        if (m.method == "isFullScreen") return FakeReply::success(fullScreen);
        if (m.method == "isMaximized") return FakeReply::success(maximized);
        if (m.method == "isMinimized") return FakeReply::success(minimized);
        // These three change the state and fall through to the plain success at the end. The
        // argument is not looked at here, so a test that cares about it must check the recorded
        // message.
        if (m.method == "setFullScreen") fullScreen = false;
        if (m.method == "unmaximize") maximized = false;
        if (m.method == "restore") minimized = false;
        if (m.method == "getSize") return FakeReply::success(map({{"width", 490.0}, {"height", 185.0}}));
        // The visible height is 40 less than the full height, so centring in the work area can be
        // told from centring on the display: y is (1040 − 185) / 2 = 427.5 for the first and (1080
        // − 185) / 2 = 447.5 for the second.
        const auto display = map({{"id", "1"},
                                  {"x", 0.0},
                                  {"y", 0.0},
                                  {"width", 1920.0},
                                  {"height", 1080.0},
                                  {"visibleX", 0.0},
                                  {"visibleY", 0.0},
                                  {"visibleWidth", 1920.0},
                                  {"visibleHeight", 1040.0},
                                  {"scaleFactor", 1.0}});
        if (m.method == "getAllDisplays") return FakeReply::success(codec::EncodableList{display});
        if (m.method == "getPrimaryDisplay") return FakeReply::success(display);
        // The cursor lies inside the only display.
        if (m.method == "getCursorScreenPoint") return FakeReply::success(map({{"x", 100.0}, {"y", 100.0}}));
        return FakeReply::success();
    }
};

std::vector<std::string> methods(const FakeEngine& engine) {
    std::vector<std::string> names;
    for (const auto& m : engine.messages()) names.push_back(m.method);
    return names;
}

// The calls of `all` that are among `subset`, in order.
std::vector<std::string> only(const std::vector<std::string>& all, const std::vector<std::string>& subset) {
    std::vector<std::string> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                 [&](const std::string& m) { return std::find(subset.begin(), subset.end(), m) != subset.end(); });
    return out;
}

// Expected twice in a full start: once for the start-up option `center`, once at the end of the
// keyboard geometry.
const std::vector<std::string> centring = {"getSize", "getAllDisplays", "getPrimaryDisplay", "getCursorScreenPoint",
                                           "setPosition"};

class InterfaceStartTest : public ::testing::Test {
protected:
    // Runs the start-up routine against a fresh engine and `initial` window until nothing is pending.
    void start(FakeWindow initial = {}) {
        // Assigning the new engine alone would build it while the old one was still alive; the
        // reset ends the old one first.
        _engine.reset();  // one binding at a time
        _engine = std::make_unique<FakeEngine>(490, 185);
        // Must be in place before the first reply, since the answers read and change this member.
        // After the run it holds the state the calls left behind.
        window = std::move(initial);
        toolkit::detach(runInterface());
        testing::answerAll(engine(), [this](const RecordedMessage& m) { return window.answer(m); });
        engine().pumpFrames();
    }
    FakeEngine& engine() { return *_engine; }
    // Gives the earliest message of that name, so for "setPosition" it is the start-up's centring,
    // not the geometry's. Throws when the method was not sent, which fails the test with its name.
    // The reference belongs to the current engine and ends with the next start().
    const RecordedMessage& first(const std::string& method) {
        for (const auto& m : engine().messages())
            if (m.method == method) return m;
        throw std::out_of_range(method);
    }

    FakeWindow window;
    std::unique_ptr<FakeEngine> _engine;
    // Gathers the errors of detached tasks over the whole test. start() does not empty it, so a
    // test with several starts has to compare counts.
    testing::UncaughtErrors uncaught;
};

// The host shows the window at the first frame it is handed: no frame may come before the
// start-up has placed the window, however often the view's size arrives or a frame is asked for.
TEST_F(InterfaceStartTest, NoFrameIsDrawnBeforeTheWindowIsPlaced) {
    // start() would answer everything in one go; here each reply is given by hand so that frames
    // can be tried in between.
    _engine = std::make_unique<FakeEngine>(490, 185);
    toolkit::detach(runInterface());
    // The title is the last of the start-up calls and follows "setPosition", so once it has been
    // sent the window has its place.
    const auto placed = [this] {
        for (const auto& m : engine().messages())
            if (m.method == "setTitle") return true;
        return false;
    };
    // Each turn offers a new view size and a chance to draw, then answers just the newest message,
    // which lets the sequence send its next one. The loop ends with "setTitle" sent but not yet
    // answered; answerAll below replies to it and to what follows.
    while (!placed()) {
        engine().metrics(490, 185);
        engine().pumpFrames();
        EXPECT_EQ(engine().submittedFrames(), 0) << "a frame before the window was placed";
        // Guards the subtraction below: with no messages, size() - 1 would wrap round to a huge
        // index.
        ASSERT_FALSE(engine().messages().empty());
        const std::size_t last = engine().messages().size() - 1;
        engine().reply(last, window.answer(engine().messages()[last]));
        engine().runPendingTasks();
    }
    testing::answerAll(engine(), [this](const RecordedMessage& m) { return window.answer(m); });
    engine().pumpFrames();
    EXPECT_GT(engine().submittedFrames(), 0) << "the keys are drawn once the window stands";
}

TEST_F(InterfaceStartTest, ConfiguresShowsAndSizesTheWindowInOrder) {
    start();
    const auto all = methods(engine());
    for (const auto& m : engine().messages()) {
        // rfind with position 0 matches only at the start of the name. "getSize" is the exception
        // among the questions, as it asks about the window and not the screens.
        const bool screens = m.method.rfind("get", 0) == 0 && m.method != "getSize";
        EXPECT_EQ(m.channel, screens ? "screen_info" : "window_control") << m.method;
    }
    // The start-up options, up to the title: everything before the show step and the geometry.
    std::vector<std::string> startUp(all.begin(), std::find(all.begin(), all.end(), "setTitle") + 1);
    // The three state questions are answered with false, so no recovery call stands between them
    // and the centring.
    std::vector<std::string> expected = {"initialize",   "waitUntilReadyToShow", "setTitleBarStyle",
                                         "isFullScreen", "isMaximized",          "isMinimized"};
    expected.insert(expected.end(), centring.begin(), centring.end());
    expected.insert(expected.end(), {"setBackgroundColor", "setSkipTaskbar", "setTitle"});
    EXPECT_EQ(startUp, expected);

    EXPECT_EQ(first("setTitleBarStyle").arguments, map({{"style", "hidden"}, {"windowButtonVisibility", true}}));
    EXPECT_EQ(first("setBackgroundColor").arguments, map({{"color", std::int64_t{0}}}));
    EXPECT_EQ(first("setSkipTaskbar").arguments, map({{"value", false}}));
    EXPECT_EQ(first("setTitle").arguments, map({{"title", "Dorvanex"}}));
    // x is (1920 − 490) / 2 = 715 and y is (1040 − 185) / 2 = 427.5.
    EXPECT_EQ(first("setPosition").arguments, map({{"x", 715.0}, {"y", 427.5}})) << "centred in the work area";

    // After the title: the show step and the keyboard geometry run side by side.
    const std::vector<std::string> rest(all.begin() + static_cast<std::ptrdiff_t>(startUp.size()), all.end());
    // The two sequences may interleave, so each is picked out and compared on its own. The window
    // is not minimised, hence no "restore".
    EXPECT_EQ(only(rest, {"isMinimized", "restore", "show"}), (std::vector<std::string>{"isMinimized", "show"}));
    EXPECT_EQ(first("show").arguments, map({{"inactive", false}}));
    std::vector<std::string> geometry = {"setResizable", "setMinimumSize", "setMaximumSize", "setSize",
                                         "setAlwaysOnTop"};
    geometry.insert(geometry.end(), centring.begin(), centring.end());
    geometry.push_back("setResizable");
    std::vector<std::string> restGeometry = rest;
    restGeometry.erase(std::remove_if(restGeometry.begin(), restGeometry.end(),
                                      [](const std::string& m) { return m == "isMinimized" || m == "show"; }),
                       restGeometry.end());
    EXPECT_EQ(restGeometry, geometry);

    std::vector<EncodableValue> geometryArguments;
    // `all` was built one name per message, so the length of the start-up part is also the index
    // of the first message after it.
    for (std::size_t i = startUp.size(); i < engine().messages().size(); ++i) {
        const auto& m = engine().messages()[i];
        // The search for "Size" finds the minimum, maximum and plain size calls but not
        // "setResizable", which has no capital S there and is therefore named.
        if (m.method == "setResizable" || m.method == "setAlwaysOnTop" ||
            (m.method.find("Size") != std::string::npos && m.method != "getSize"))
            geometryArguments.push_back(m.arguments);
    }
    // Minimum, maximum and actual size are equal, which pins the window to 490 × 185. Resizing is
    // on while they are set and off at the end.
    const auto fixed = testing::sizeArguments(490, 185);
    EXPECT_EQ(geometryArguments, (std::vector<EncodableValue>{map({{"value", true}}), fixed, fixed, fixed,
                                                              map({{"value", true}}), map({{"value", false}})}));

    // The root runs the keyboard screen.
    EXPECT_EQ(testing::boxesOfSize(engine(), QuelmKeyButton::width, QuelmKeyButton::height).size(), 24u);
    EXPECT_TRUE(uncaught.messages().empty());
}

TEST_F(InterfaceStartTest, BringsTheWindowBackToNormalBeforeTheGeometry) {
    struct Case {
        const char* name;
        bool fullScreen, maximized, minimized;
        std::vector<std::string> recovery;
    };
    // With all three states set, "restore" is still expected only once: the start-up clears the
    // minimised state, so the show step's own question is answered with false.
    const Case cases[] = {
        {"full screen", true, false, false, {"setFullScreen"}},
        {"maximised", false, true, false, {"unmaximize"}},
        {"minimised", false, false, true, {"restore"}},
        {"all three", true, true, true, {"setFullScreen", "unmaximize", "restore"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(FakeWindow{c.fullScreen, c.maximized, c.minimized, {}});
        const auto all = methods(engine());
        const auto recovered = only(all, {"setFullScreen", "unmaximize", "restore"});
        // Equality also rules out needless calls, such as "unmaximize" for a window that was only
        // full screen.
        EXPECT_EQ(recovered, c.recovery);
        // Every recovery call comes before the first geometry call.
        const auto firstGeometry = std::find(all.begin(), all.end(), "setMinimumSize");
        // A call that was not sent gives end(), which is not before the first geometry call, so
        // absence fails too.
        for (const auto& r : c.recovery) EXPECT_LT(std::find(all.begin(), all.end(), r), firstGeometry) << r;
        if (c.fullScreen) {
            for (const auto& m : engine().messages()) {
                if (m.method == "setFullScreen") {
                    EXPECT_EQ(m.arguments, map({{"value", false}}));
                }
            }
        }
        EXPECT_FALSE(window.fullScreen || window.maximized || window.minimized);
    }
}

TEST_F(InterfaceStartTest, AFailedCallEndsItsSequenceAndReachesTheGeneralReportWhileTheKeysRun) {
    struct Case {
        const char* failOn;
        const char* lastCall;
    };
    // The first two fail inside the window's set-up, the last two inside appliquerTailleClavier;
    // both ways must end in one report.
    const Case cases[] = {
        {"initialize", "initialize"},
        {"setTitle", "setTitle"},
        {"setMinimumSize", "setMinimumSize"},
        {"setAlwaysOnTop", "setAlwaysOnTop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failOn);
        // Reports pile up over the cases, so the count is taken before each start: the fourth case
        // begins with three.
        const std::size_t reports = uncaught.messages().size();
        FakeWindow failing;
        failing.failOn = c.failOn;
        start(failing);
        ASSERT_EQ(uncaught.messages().size(), reports + 1);
        EXPECT_NE(uncaught.messages().back().find(std::string(c.failOn) + " refused"), std::string::npos);
        // Nothing of the failed sequence after the failure (the show step may still run beside it).
        const auto all = methods(engine());
        auto afterFailure = std::vector<std::string>(std::find(all.begin(), all.end(), c.lastCall) + 1, all.end());
        afterFailure.erase(std::remove_if(afterFailure.begin(), afterFailure.end(),
                                          [](const std::string& m) { return m == "isMinimized" || m == "show"; }),
                           afterFailure.end());
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(afterFailure.empty()) << "first call after the failure: " << afterFailure.front();
        // The keys are drawn all the same: the host shows the window at their first frame.
        EXPECT_FALSE(testing::boxesOfSize(engine(), QuelmKeyButton::width, QuelmKeyButton::height).empty());
    }
}

// Without the root and the show step nothing interleaves, so the whole list of calls is compared
// unfiltered.
TEST_F(InterfaceStartTest, AppliquerTailleClavierOnItsOwn) {
    _engine = std::make_unique<FakeEngine>(490, 185);
    toolkit::detach(appliquerTailleClavier());
    testing::answerAll(engine(), [this](const RecordedMessage& m) { return window.answer(m); });
    std::vector<std::string> expected = {"setResizable", "setMinimumSize", "setMaximumSize", "setSize",
                                         "setAlwaysOnTop"};
    expected.insert(expected.end(), centring.begin(), centring.end());
    expected.push_back("setResizable");
    EXPECT_EQ(methods(engine()), expected);
}

}  // namespace
}  // namespace ui
