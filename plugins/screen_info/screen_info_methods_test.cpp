// The "screen_info" method table on a fake platform: what each method answers from the
// platform's readings, and a failed reading answered in the platform's own words.
#include "screen_info_methods.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display_conversion.h"

namespace plugins {
namespace {

using Kind = codec::MethodReply::Kind;

class FakeScreenInfo : public ScreenInfoPlatform {
public:
    std::vector<MonitorDescription> screens;
    PointerReading at;
    std::string monitorsFailure;  // the readings fail with these words once set
    std::string pointerFailure;

    Reading<std::vector<MonitorDescription>> monitors() override {
        if (!monitorsFailure.empty()) return common::Unexpected(monitorsFailure);
        return screens;
    }
    Reading<PointerReading> pointer() override {
        if (!pointerFailure.empty()) return common::Unexpected(pointerFailure);
        return at;
    }
};

const MonitorDescription left{"left", {-1920, 0, 0, 1080}, {-1920, 0, 0, 1040}, 96, false};
const MonitorDescription main150{"main", {0, 0, 2880, 1620}, {0, 0, 2880, 1560}, 144, true};

class ScreenInfoMethodsTest : public ::testing::Test {
protected:
    codec::MethodReply call(const std::string& method) {
        std::vector<std::uint8_t> bytes;
        {
            messenger::MethodResult result(
                std::make_unique<messenger::BinaryReply>([&](std::vector<std::uint8_t> b) { bytes = std::move(b); }));
            answerScreenInfoCall(platform, {method, codec::EncodableValue()}, result);
        }
        auto reply = codec::decodeReply(bytes.data(), bytes.size());
        EXPECT_TRUE(reply.ok()) << method;
        return reply.ok() ? *reply : codec::MethodReply{};
    }

    FakeScreenInfo platform;
};

TEST_F(ScreenInfoMethodsTest, DisplaysAreEveryMonitorInOrderAndThePrimaryOne) {
    platform.screens = {left, main150};
    const codec::MethodReply all = call("getAllDisplays");
    ASSERT_EQ(all.kind, Kind::success) << all.errorMessage;
    EXPECT_EQ(all.result, codec::EncodableValue(codec::EncodableList{displayToValue(left), displayToValue(main150)}));

    const codec::MethodReply primary = call("getPrimaryDisplay");
    ASSERT_EQ(primary.kind, Kind::success) << primary.errorMessage;
    EXPECT_EQ(primary.result, displayToValue(main150));
}

TEST_F(ScreenInfoMethodsTest, ThePointerIsInLogicalPixelsOfItsMonitor) {
    platform.at = {{300, 150}, 144};
    const codec::MethodReply reply = call("getCursorScreenPoint");
    ASSERT_EQ(reply.kind, Kind::success) << reply.errorMessage;
    EXPECT_EQ(reply.result, codec::EncodableValue(codec::EncodableMap{{"x", 200.0}, {"y", 100.0}}));
}

TEST_F(ScreenInfoMethodsTest, AFailedReadingIsAFailureInItsOwnWords) {
    struct Case {
        const char* name;
        std::vector<MonitorDescription> screens;
        const char* monitorsFailure;
        const char* pointerFailure;
        const char* method;
        const char* message;
    };
    const Case cases[] = {
        {"no monitors read", {}, "no display found", "", "getAllDisplays", "no display found"},
        {"no monitors: no primary", {}, "no display found", "", "getPrimaryDisplay", "no display is marked primary"},
        {"none marked primary", {left}, "", "", "getPrimaryDisplay", "no display is marked primary"},
        {"no pointer", {left}, "", "the pointer is elsewhere", "getCursorScreenPoint", "the pointer is elsewhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.screens = c.screens;
        platform.monitorsFailure = c.monitorsFailure;
        platform.pointerFailure = c.pointerFailure;
        const codec::MethodReply reply = call(c.method);
        EXPECT_EQ(reply.kind, Kind::error);
        EXPECT_EQ(reply.errorCode, "failed");
        EXPECT_EQ(reply.errorMessage, c.message);
    }
}

TEST_F(ScreenInfoMethodsTest, AMethodOutsideTheTableIsNotImplemented) {
    EXPECT_EQ(call("getDisplayNear").kind, Kind::notImplemented);
}

}  // namespace
}  // namespace plugins
