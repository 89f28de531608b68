// The method table on a fake platform: which calls reach the platform with which values, which
// are refused before they reach it, and how the platform's answers come back.
#include "window_control_methods.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace plugins {

using common::LogicalPoint;
using common::LogicalSize;

namespace {

using codec::EncodableMap;
using codec::EncodableValue;
using Kind = codec::MethodReply::Kind;

// Shortens std::to_string's six decimals so that expected lines read naturally: 185.5 comes as
// "185.500000" and leaves as "185.5".
std::string number(double value) {
    std::string text = std::to_string(value);
    // The search stops at the decimal point at the latest, so zeros before it survive:
    // "490.000000" becomes "490." here and "490" after the next line.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// Writes down every request as a line; each step fails with `failure` once that is set.
class FakeWindowPlatform : public WindowPlatform {
public:
    // Set to false to act as a host that has no top-level window yet.
    bool window = true;
    // Empty means that steps and readings succeed; otherwise this is the error text they return.
    std::string failure;
    // In the order of arrival. Only changes are noted; readings leave no line, so a test can
    // expect an empty list after them.
    std::vector<std::string> requests;
    bool flags = false;  // every state reads as this
    // Counts callAnswered, which is kept out of the requests so that those hold nothing but what a
    // method asked for.
    int answeredCalls = 0;
    bool beforeFirstFrame = false;

    bool hasWindow() const override { return window; }
    bool showsWithFirstFrame() const override { return beforeFirstFrame; }

    Step setTitleBarHidden(bool hidden) override { return note("setTitleBarHidden", hidden); }
    Step setResizable(bool resizable) override { return note("setResizable", resizable); }
    bool isResizable() const override { return flags; }
    Step setTitle(const std::string& title) override { return note("setTitle " + title); }
    // The setter has no result, so the line is written down and a set failure goes nowhere.
    void setSkipTaskbar(bool skip) override { (void)note("setSkipTaskbar", skip); }
    Step setAlwaysOnTop(bool onTop) override { return note("setAlwaysOnTop", onTop); }
    bool isAlwaysOnTop() const override { return flags; }

    // The state asked for is ignored: one assignment to flags sets the answer for every state.
    bool isIn(State) const override { return flags; }
    // Recorded as the methods that ask for each change.
    Step setState(State state, bool on) override {
        switch (state) {
            case State::fullScreen:
                return note("setFullScreen", on);
            case State::maximized:
                // Entering a state returns the note's result, so a set failure reaches the reply;
                // leaving it falls through to the success at the end.
                if (on) return note("maximize");
                (void)note("unmaximize");  // as the platforms: leaving a state cannot fail
                break;
            case State::minimized:
                if (on) return note("minimize");
                (void)note("restore");
                break;
            case State::visible:
                (void)note(on ? "show" : "hide");
                break;
        }
        // Reached when a state is left and when the window is shown or hidden: the request is
        // recorded, but the step succeeds even while failure is set.
        return {};
    }

    Step setSizeLimit(SizeLimit limit, const LogicalSize& size) override {
        // Gives lines such as "minimum 490x185", so a mix-up of the two limits or of width and
        // height shows in the comparison.
        return note(std::string(limit == SizeLimit::minimum ? "minimum " : "maximum ") + number(size.width) + "x" +
                    number(size.height));
    }
    Step resize(const LogicalSize& size) override {
        return note("resize " + number(size.width) + "x" + number(size.height));
    }
    Step moveTo(const LogicalPoint& position) override {
        return note("moveTo " + number(position.x) + "," + number(position.y));
    }
    Reading<LogicalSize> size() const override {
        if (!failure.empty()) return common::Unexpected(failure);
        // A fixed size, independent of any resize requested before; the test of the readings
        // expects these numbers.
        return LogicalSize{490, 185};
    }
    Reading<LogicalPoint> position() const override {
        if (!failure.empty()) return common::Unexpected(failure);
        // Negative and fractional on purpose of the check: a reply that dropped the sign or
        // rounded the value would not match -30.5.
        return LogicalPoint{-30.5, 40};
    }

    void setBackground(std::uint32_t argb) override {
        // Room for eight hexadecimal digits and the terminating null. The padding keeps leading
        // zeros, so color 0 is written as "00000000".
        char text[16];
        std::snprintf(text, sizeof text, "%08X", argb);
        (void)note(std::string("setBackground ") + text);
    }
    Step startDragging() override { return note("startDragging"); }
    Step close() override { return note("close"); }
    void callAnswered() override { ++answeredCalls; }

private:
    // Spells the flag out, so that note("setResizable", false) records "setResizable off".
    Step note(const std::string& request, bool value) { return note(request + (value ? " on" : " off")); }
    Step note(const std::string& request) {
        // Recorded before the failure is looked at, so a request that fails still counts as having
        // reached the platform.
        requests.push_back(request);
        if (!failure.empty()) return common::Unexpected(failure);
        return {};
    }
};

// GoogleTest builds a new fixture for each test, so the platform starts with its defaults every
// time; loops inside one test share it and must reset what they compare.
class WindowControlMethodsTest : public ::testing::Test {
protected:
    // Sends one call through the real dispatcher and decodes the encoded reply, so the tests judge
    // what the interface would receive. Leaving the arguments out passes a default EncodableValue,
    // which the methods with required arguments refuse.
    codec::MethodReply call(const std::string& method, const EncodableValue& arguments = EncodableValue()) {
        std::vector<std::uint8_t> bytes;
        bool answered = false;
        {
            // The callback writes to bytes and answered by reference; both are declared outside
            // this scope and so outlive the result that holds it.
            messenger::MethodResult result(std::make_unique<messenger::BinaryReply>([&](std::vector<std::uint8_t> b) {
                bytes = std::move(b);
                answered = true;
            }));
            answerWindowControlCall(platform, {method, arguments}, result);
        }
        // Names the method that returned without replying, which would otherwise show only as a
        // decoding failure below.
        EXPECT_TRUE(answered) << method;
        auto reply = codec::decodeReply(bytes.data(), bytes.size());
        EXPECT_TRUE(reply.ok()) << method;
        // EXPECT_TRUE does not stop the test, so a reply that failed to decode must not be
        // dereferenced here.
        return reply.ok() ? *reply : codec::MethodReply{};
    }

    FakeWindowPlatform platform;
};

EncodableValue map(EncodableMap entries) { return EncodableValue(std::move(entries)); }

// Each row is a valid call and the one line it must leave on the platform. The rows also fix the
// edges of what is accepted: zero as a width, a negative x, integers where doubles are usual, and
// an extra key beside the style.
TEST_F(WindowControlMethodsTest, EachSetterHandsItsCheckedValueToThePlatform) {
    const struct {
        const char* method;
        EncodableValue args;
        const char* request;
    } cases[] = {
        {"setTitleBarStyle", map({{"style", "hidden"}, {"windowButtonVisibility", true}}), "setTitleBarHidden on"},
        {"setTitleBarStyle", map({{"style", "normal"}}), "setTitleBarHidden off"},
        {"setResizable", map({{"value", false}}), "setResizable off"},
        {"setFullScreen", map({{"value", true}}), "setFullScreen on"},
        {"setAlwaysOnTop", map({{"value", true}}), "setAlwaysOnTop on"},
        {"setSkipTaskbar", map({{"value", true}}), "setSkipTaskbar on"},
        {"setTitle", map({{"title", "Dorvanex ɓ"}}), "setTitle Dorvanex ɓ"},
        {"setMinimumSize", map({{"width", 490.0}, {"height", 185.0}}), "minimum 490x185"},
        // A whole number may come as an integer.
        {"setMaximumSize", map({{"width", std::int32_t{520}}, {"height", std::int64_t{640}}}), "maximum 520x640"},
        {"setSize", map({{"width", 0.0}, {"height", 185.5}}), "resize 0x185.5"},
        // Negative is a monitor left of or above the primary one.
        {"setPosition", map({{"x", -1366.0}, {"y", 40.25}}), "moveTo -1366,40.25"},
        {"setBackgroundColor", map({{"color", std::int64_t{0xFF1A2B3C}}}), "setBackground FF1A2B3C"},
        {"setBackgroundColor", map({{"color", std::int32_t{0}}}), "setBackground 00000000"},
        {"show", map({{"inactive", false}}), "show"},
        {"hide", EncodableValue(), "hide"},
        {"maximize", EncodableValue(), "maximize"},
        {"unmaximize", EncodableValue(), "unmaximize"},
        {"minimize", EncodableValue(), "minimize"},
        {"restore", EncodableValue(), "restore"},
        {"startDragging", EncodableValue(), "startDragging"},
        {"close", EncodableValue(), "close"},
    };
    for (const auto& c : cases) {
        // All rows share one platform, so the lines of the row before must go first.
        platform.requests.clear();
        const int answeredBefore = platform.answeredCalls;
        const codec::MethodReply reply = call(c.method, c.args);
        EXPECT_EQ(reply.kind, Kind::success) << c.method << ": " << reply.errorMessage;
        // Compares the whole list, so an extra request fails the row as much as a missing or wrong
        // one.
        EXPECT_EQ(platform.requests, std::vector<std::string>{c.request}) << c.method;
        // The platform hears of the answer, so that X11 sends what the call queued.
        EXPECT_EQ(platform.answeredCalls, answeredBefore + 1) << c.method;
    }
}

// The host shows the window with the interface's first frame: a show before it succeeds and
// leaves the window to the host, so that it never appears empty; other calls are not held.
TEST_F(WindowControlMethodsTest, AShowBeforeTheFirstFrameIsTheHosts) {
    // From here the fake reports that the window will appear with the first frame, and a show must
    // no longer be passed on.
    platform.beforeFirstFrame = true;
    EXPECT_EQ(call("show", map({{"inactive", false}})).kind, Kind::success);
    EXPECT_EQ(call("show", map({{"inactive", true}})).kind, Kind::success);
    EXPECT_EQ(call("show", EncodableValue()).errorCode, "bad-arguments") << "still checked";
    EXPECT_EQ(call("hide").kind, Kind::success);
    EXPECT_EQ(call("restore").kind, Kind::success);
    // The three shows left no line, while hide and restore came through in the order they were
    // called.
    EXPECT_EQ(platform.requests, (std::vector<std::string>{"hide", "restore"}));

    // The same call is now passed on, which shows that the platform is asked at each show and the
    // earlier answer is not remembered.
    platform.beforeFirstFrame = false;
    platform.requests.clear();
    EXPECT_EQ(call("show", map({{"inactive", false}})).kind, Kind::success);
    EXPECT_EQ(platform.requests, std::vector<std::string>{"show"}) << "once shown, the interface's own";
}

// Covers missing keys, wrong types and values out of range. Some rows are close calls: the integer
// 1 is no bool, 1e7 is finite but too large for a size, and 0x100000000 is one above the largest
// color.
TEST_F(WindowControlMethodsTest, WrongArgumentsAreRefusedBeforeThePlatformSeesThem) {
    const struct {
        const char* method;
        EncodableValue args;
        // Only a part of the message, so a row need not repeat the quoted arguments that follow
        // it.
        const char* expected;  // what the message says the method expects
    } cases[] = {
        {"setSize", map({{"width", "wide"}, {"height", 100.0}}), "{\"width\": double, \"height\": double}"},
        {"setSize", EncodableValue(), "{\"width\""},
        {"setMinimumSize", map({{"width", -5.0}, {"height", 10.0}}), "not negative"},
        {"setMaximumSize", map({{"width", 1e7}, {"height", 10.0}}), "{\"width\""},
        {"setSize", map({{"width", std::numeric_limits<double>::infinity()}, {"height", 10.0}}), "{\"width\""},
        {"setPosition", map({{"x", 1.0}}), "{\"x\": double, \"y\": double}"},
        {"setPosition", map({{"x", 1.0}, {"y", std::numeric_limits<double>::quiet_NaN()}}), "{\"x\""},
        {"setAlwaysOnTop", map({{"value", std::int32_t{1}}}), "{\"value\": bool}"},
        {"setResizable", EncodableValue(), "{\"value\": bool}"},
        {"setFullScreen", map({{"on", true}}), "{\"value\": bool}"},
        {"setSkipTaskbar", map({{"value", "yes"}}), "{\"value\": bool}"},
        {"setTitle", map({{"title", 3.0}}), "{\"title\": string}"},
        {"setTitleBarStyle", map({{"style", "sideways"}}), "\"hidden\" | \"normal\""},
        {"setTitleBarStyle", EncodableValue(), "\"hidden\" | \"normal\""},
        {"setBackgroundColor", map({{"color", "red"}}), "0xAARRGGBB"},
        {"setBackgroundColor", map({{"color", std::int64_t{0x100000000}}}), "0xAARRGGBB"},
        {"setBackgroundColor", map({{"color", std::int32_t{-1}}}), "0xAARRGGBB"},
        {"show", EncodableValue(), "{\"inactive\": bool}"},
    };
    for (const auto& c : cases) {
        const codec::MethodReply reply = call(c.method, c.args);
        // The method alone would not tell the rows apart, since several share one; the arguments
        // are added to every failure text.
        const std::string shown = std::string(c.method) + " " + codec::toDebugString(c.args);
        EXPECT_EQ(reply.kind, Kind::error) << shown;
        EXPECT_EQ(reply.errorCode, "bad-arguments") << shown;
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the method's name and " expects ".
        EXPECT_EQ(reply.errorMessage.rfind(std::string(c.method) + " expects ", 0), 0u) << reply.errorMessage;
        EXPECT_NE(reply.errorMessage.find(c.expected), std::string::npos) << reply.errorMessage;
    }
    // The list is not cleared between rows, so this one check at the end covers all of them.
    EXPECT_EQ(platform.requests, std::vector<std::string>{});
}

// The channel's decoder already refuses such a string; a title built in code is refused too
// (the refusal quotes the bytes, so it is not decoded here).
TEST_F(WindowControlMethodsTest, ATitleThatIsNotUtf8NeverReachesThePlatform) {
    std::vector<std::uint8_t> bytes;
    {
        messenger::MethodResult result(
            std::make_unique<messenger::BinaryReply>([&](std::vector<std::uint8_t> b) { bytes = std::move(b); }));
        // 0xC3 opens a two-byte UTF-8 sequence, and the string ends before the second byte. The
        // dispatcher is called directly because the fixture's call would decode the reply.
        answerWindowControlCall(platform, {"setTitle", map({{"title", std::string("ab\xC3")}})}, result);
    }
    // Shows only that some reply was sent; the empty request list below shows that the title went
    // no further.
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(platform.requests, std::vector<std::string>{});
}

TEST_F(WindowControlMethodsTest, ReadingsComeBackAsTheInterfaceNamesThem) {
    // The whole map is compared, so a renamed, missing or additional key fails as well as a wrong
    // number.
    EXPECT_EQ(call("getSize").result, map({{"width", 490.0}, {"height", 185.0}}));
    EXPECT_EQ(call("getPosition").result, map({{"x", -30.5}, {"y", 40.0}}));
    // Both values are tried, since a method that replied with a constant would pass for one of
    // them.
    for (const bool state : {false, true}) {
        platform.flags = state;
        for (const char* method :
             {"isResizable", "isFullScreen", "isMaximized", "isMinimized", "isVisible", "isAlwaysOnTop"}) {
            const codec::MethodReply reply = call(method);
            EXPECT_EQ(reply.kind, Kind::success) << method;
            EXPECT_EQ(reply.result, EncodableValue(state)) << method;
        }
    }
}

// The rows are requests the fake can fail, and both readings. Leaving a state, showing and hiding
// are absent because the fake lets them succeed whatever failure says.
TEST_F(WindowControlMethodsTest, APlatformFailureIsTheReplyInItsOwnWords) {
    platform.failure = "SetWindowPos failed: access denied";
    const struct {
        const char* method;
        EncodableValue args;
    } cases[] = {
        {"setSize", map({{"width", 490.0}, {"height", 185.0}})},
        {"setAlwaysOnTop", map({{"value", true}})},
        {"setFullScreen", map({{"value", true}})},
        {"maximize", EncodableValue()},
        {"startDragging", EncodableValue()},
        {"getSize", EncodableValue()},
        {"getPosition", EncodableValue()},
    };
    for (const auto& c : cases) {
        const codec::MethodReply reply = call(c.method, c.args);
        EXPECT_EQ(reply.kind, Kind::error) << c.method;
        EXPECT_EQ(reply.errorCode, "failed") << c.method;
        // The text must arrive unchanged, with no method name put before it as there is for bad
        // arguments.
        EXPECT_EQ(reply.errorMessage, platform.failure) << c.method;
    }
}

// Fixes the order of the dispatcher's checks: name first, then window, then arguments.
TEST_F(WindowControlMethodsTest, WithoutAWindowEveryKnownMethodFailsButInitialize) {
    platform.window = false;
    // Kept by hand beside the method table: a new method that needs the window is covered here
    // only once its name is added.
    const char* const known[] = {"waitUntilReadyToShow",
                                 "setTitleBarStyle",
                                 "isFullScreen",
                                 "isMaximized",
                                 "isMinimized",
                                 "isVisible",
                                 "isResizable",
                                 "isAlwaysOnTop",
                                 "setFullScreen",
                                 "maximize",
                                 "unmaximize",
                                 "minimize",
                                 "restore",
                                 "show",
                                 "hide",
                                 "setBackgroundColor",
                                 "setSkipTaskbar",
                                 "setTitle",
                                 "setResizable",
                                 "setMinimumSize",
                                 "setMaximumSize",
                                 "setSize",
                                 "getSize",
                                 "setPosition",
                                 "getPosition",
                                 "setAlwaysOnTop",
                                 "startDragging",
                                 "close"};
    for (const char* method : known) {
        // These arguments are wrong for many of the methods, such as setSize and setTitle. They
        // must still fail for the missing window and not as bad arguments, so the window is
        // checked first.
        const codec::MethodReply reply = call(method, map({{"value", true}}));
        EXPECT_EQ(reply.kind, Kind::error) << method;
        EXPECT_EQ(reply.errorCode, "failed") << method;
        EXPECT_EQ(reply.errorMessage, "there is no top-level window") << method;
    }
    EXPECT_EQ(call("initialize").kind, Kind::success);
    // An unknown name stays not implemented without a window, so the interface can tell a method
    // that does not exist from one that cannot run yet.
    EXPECT_EQ(call("teleport").kind, Kind::notImplemented);
    EXPECT_EQ(platform.requests, std::vector<std::string>{});
}

TEST_F(WindowControlMethodsTest, UnknownMethodIsNotImplemented) {
    EXPECT_EQ(call("teleport").kind, Kind::notImplemented);
    // Names are matched exactly: the lower-case "setsize" is unknown even though its arguments
    // would suit setSize.
    EXPECT_EQ(call("setsize", map({{"width", 1.0}, {"height", 1.0}})).kind, Kind::notImplemented);
    EXPECT_EQ(call("initialize").kind, Kind::success);
    EXPECT_EQ(call("waitUntilReadyToShow").kind, Kind::success);
    // Neither the unknown names nor the two methods that merely succeed ask the platform for a
    // change.
    EXPECT_EQ(platform.requests, std::vector<std::string>{});
}

}  // namespace
}  // namespace plugins
