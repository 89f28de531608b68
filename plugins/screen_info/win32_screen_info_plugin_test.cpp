// The "screen_info" channel against the real (Wine or Windows) desktop at 96 DPI.
#include "win32_screen_info_plugin.h"

#include <gtest/gtest.h>

#include "win32_fake_plugin_registrar.h"

namespace plugins {
namespace {

using Kind = codec::MethodReply::Kind;

// Gives -1 for a missing key and for a value that is not a double, an integer included. The scale
// factor is checked to be above 0 before anything is divided by it.
double number(const codec::EncodableValue& map, const char* key) {
    const codec::EncodableValue* value = map.find(key);
    return value && value->is<double>() ? *value->get<double>() : -1;
}

class ScreenInfoPluginTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the channel is installed afresh on that
    // test's own registrar.
    void SetUp() override { registerScreenInfoPlugin(registrar); }
    FakePluginRegistrar registrar;
};

TEST_F(ScreenInfoPluginTest, PrimaryDisplayCoversTheScreenAndIsListed) {
    const codec::MethodReply primary = registrar.call("screen_info", "getPrimaryDisplay");
    ASSERT_EQ(primary.kind, Kind::success) << primary.errorMessage;
    const double scale = number(primary.result, "scaleFactor");
    ASSERT_GT(scale, 0);
    EXPECT_DOUBLE_EQ(number(primary.result, "x"), 0);
    // The system metrics are in pixels and the channel's sizes are logical: 1920 pixels at a scale
    // of 1.25 would be 1536.
    EXPECT_DOUBLE_EQ(number(primary.result, "width"), GetSystemMetrics(SM_CXSCREEN) / scale);
    EXPECT_DOUBLE_EQ(number(primary.result, "height"), GetSystemMetrics(SM_CYSCREEN) / scale);
    EXPECT_LE(number(primary.result, "visibleHeight"), number(primary.result, "height"));

    const codec::MethodReply all = registrar.call("screen_info", "getAllDisplays");
    ASSERT_EQ(all.kind, Kind::success) << all.errorMessage;
    const auto* list = all.result.get<codec::EncodableList>();
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->empty());
    bool listed = false;
    // Whole values are compared, so the primary display must be described the same way by both
    // methods, not merely share an id.
    for (const codec::EncodableValue& display : *list) listed = listed || display == primary.result;
    EXPECT_TRUE(listed);
}

TEST_F(ScreenInfoPluginTest, CursorPointIsWhereThePointerWas) {
    ASSERT_TRUE(SetCursorPos(123, 234));
    const codec::MethodReply reply = registrar.call("screen_info", "getCursorScreenPoint");
    ASSERT_EQ(reply.kind, Kind::success) << reply.errorMessage;
    // The pixels set come back unchanged because at 96 DPI the scale is 1.
    EXPECT_DOUBLE_EQ(number(reply.result, "x"), 123);
    EXPECT_DOUBLE_EQ(number(reply.result, "y"), 234);
}

TEST_F(ScreenInfoPluginTest, UnknownMethodIsNotImplemented) {
    EXPECT_EQ(registrar.call("screen_info", "getDisplayNear").kind, Kind::notImplemented);
}

}  // namespace
}  // namespace plugins
