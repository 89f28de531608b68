// The "window_control" channel on a real window under Wine (or Windows), at 96 DPI.
#include "win32_window_control_plugin.h"

#include <gtest/gtest.h>

#include <vector>

#include "win32_fake_plugin_registrar.h"

namespace plugins {
namespace {

using codec::EncodableMap;
using codec::EncodableValue;
using Kind = codec::MethodReply::Kind;

class WindowControlPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(registrar.topLevelWindow(), nullptr);
        registerWindowControlPlugin(registrar);
    }

    codec::MethodReply call(const std::string& method, const EncodableValue& args = EncodableValue()) {
        return registrar.call("window_control", method, args);
    }
    void expectSuccess(const std::string& method, const EncodableValue& args = EncodableValue()) {
        const codec::MethodReply reply = call(method, args);
        EXPECT_EQ(reply.kind, Kind::success) << method << ": " << reply.errorCode << " " << reply.errorMessage;
    }
    static EncodableValue size(double width, double height) {
        return EncodableValue(EncodableMap{{"width", width}, {"height", height}});
    }
    static EncodableValue flag(bool value) { return EncodableValue(EncodableMap{{"value", value}}); }
    HWND window() const { return registrar.topLevelWindow(); }
    SIZE windowSize() const {
        RECT rect{};
        GetWindowRect(window(), &rect);
        return {rect.right - rect.left, rect.bottom - rect.top};
    }
    LONG_PTR style() const { return GetWindowLongPtrW(window(), GWL_STYLE); }
    LONG_PTR exStyle() const { return GetWindowLongPtrW(window(), GWL_EXSTYLE); }

    FakePluginRegistrar registrar;
};

TEST_F(WindowControlPluginTest, SizeFollowsTheLimitsInTheOrderTheInterfaceSetsThem) {
    // The keyboard geometry: resizable, minimum, maximum, size, then fixed.
    expectSuccess("setResizable", flag(true));
    expectSuccess("setMinimumSize", size(490, 185));
    expectSuccess("setMaximumSize", size(490, 185));
    expectSuccess("setSize", size(490, 185));
    expectSuccess("setResizable", flag(false));
    EXPECT_EQ(windowSize().cx, 490);
    EXPECT_EQ(windowSize().cy, 185);

    // A size outside the limits is clamped to them.
    expectSuccess("setSize", size(800, 100));
    EXPECT_EQ(windowSize().cx, 490);
    EXPECT_EQ(windowSize().cy, 185);

    // The help geometry: the maximum rises first, then the minimum drags the size up.
    expectSuccess("setMaximumSize", size(520, 640));
    EXPECT_EQ(windowSize().cx, 490);
    expectSuccess("setMinimumSize", size(520, 640));
    EXPECT_EQ(windowSize().cx, 520);
    EXPECT_EQ(windowSize().cy, 640);

    const codec::MethodReply reply = call("getSize");
    ASSERT_EQ(reply.kind, Kind::success);
    EXPECT_EQ(reply.result, size(520, 640));

    // The system's own tracking limits agree.
    MINMAXINFO info{};
    SendMessageW(window(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 520);
    EXPECT_EQ(info.ptMaxTrackSize.y, 640);
}

TEST_F(WindowControlPluginTest, PositionRoundTripsWithoutActivating) {
    expectSuccess("setPosition", EncodableValue(EncodableMap{{"x", 30.0}, {"y", 40.0}}));
    const codec::MethodReply reply = call("getPosition");
    ASSERT_EQ(reply.kind, Kind::success);
    EXPECT_EQ(reply.result, EncodableValue(EncodableMap{{"x", 30.0}, {"y", 40.0}}));
    EXPECT_NE(GetForegroundWindow(), window());
}

// The help panel's two sequences, with the keyboard low on the screen: growing keeps the window
// inside the work area, shrinking puts it back; a minimum taller than the work area gives way.
TEST_F(WindowControlPluginTest, GrowingStaysInsideTheWorkAreaAndShrinkingReturns) {
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    auto rect = [&] {
        RECT r{};
        GetWindowRect(window(), &r);
        return r;
    };
    auto keyboardAt = [&](double x, double y) {
        expectSuccess("setResizable", flag(true));
        expectSuccess("setMinimumSize", size(490, 185));
        expectSuccess("setMaximumSize", size(490, 185));
        expectSuccess("setSize", size(490, 185));
        expectSuccess("setPosition", EncodableValue(EncodableMap{{"x", x}, {"y", y}}));
        expectSuccess("setResizable", flag(false));
    };
    auto grow = [&](double width, double height) {
        expectSuccess("setResizable", flag(true));
        expectSuccess("setMaximumSize", size(width, height));
        expectSuccess("setMinimumSize", size(width, height));
        expectSuccess("setSize", size(width, height));
        expectSuccess("setResizable", flag(false));
    };
    auto shrink = [&] {
        expectSuccess("setResizable", flag(true));
        expectSuccess("setMinimumSize", size(490, 185));
        expectSuccess("setMaximumSize", size(490, 185));
        expectSuccess("setSize", size(490, 185));
        expectSuccess("setResizable", flag(false));
    };
    const LONG keyboardLeft = work.right - 500, keyboardTop = work.bottom - 200;
    keyboardAt(keyboardLeft, keyboardTop);

    grow(520, 640);
    RECT r = rect();
    EXPECT_EQ(r.right - r.left, 520);
    EXPECT_EQ(r.bottom - r.top, 640);
    EXPECT_EQ(r.bottom, work.bottom) << "moved up only as far as needed";
    EXPECT_EQ(r.right, work.right) << "moved left only as far as needed";

    shrink();
    r = rect();
    EXPECT_EQ(r.left, keyboardLeft);
    EXPECT_EQ(r.top, keyboardTop);
    EXPECT_EQ(r.right - r.left, 490);
    EXPECT_EQ(r.bottom - r.top, 185);

    // Taller than the work area: the window takes its height, and so does the tracking minimum.
    const LONG workHeight = work.bottom - work.top;
    grow(520, workHeight + 200.0);
    r = rect();
    EXPECT_EQ(r.top, work.top);
    EXPECT_EQ(r.bottom, work.bottom);
    MINMAXINFO info{};
    SendMessageW(window(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.y, workHeight);
    EXPECT_EQ(info.ptMaxTrackSize.y, workHeight + 200);

    // Moved while grown: the keyboard keeps the new top-left.
    SetWindowPos(window(), nullptr, work.left + 40, work.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    shrink();
    r = rect();
    EXPECT_EQ(r.left, work.left + 40);
    EXPECT_EQ(r.top, work.top);
    EXPECT_NE(GetForegroundWindow(), window());
}

TEST_F(WindowControlPluginTest, StylesFollowTheFlags) {
    expectSuccess("setAlwaysOnTop", flag(true));
    EXPECT_TRUE(exStyle() & WS_EX_TOPMOST);
    EXPECT_EQ(call("isAlwaysOnTop").result, EncodableValue(true));
    expectSuccess("setAlwaysOnTop", flag(false));
    EXPECT_FALSE(exStyle() & WS_EX_TOPMOST);

    expectSuccess("setResizable", flag(false));
    EXPECT_FALSE(style() & WS_THICKFRAME);
    EXPECT_FALSE(style() & WS_MAXIMIZEBOX);
    EXPECT_EQ(call("isResizable").result, EncodableValue(false));
    expectSuccess("setResizable", flag(true));
    EXPECT_TRUE(style() & WS_THICKFRAME);

    // The window stays a tool window whichever way the task bar is asked.
    expectSuccess("setSkipTaskbar", flag(false));
    EXPECT_TRUE(exStyle() & WS_EX_TOOLWINDOW);

    expectSuccess("setTitle", EncodableValue(EncodableMap{{"title", "Dorvanex ɓ"}}));
    wchar_t title[64] = {};
    GetWindowTextW(window(), title, 64);
    EXPECT_STREQ(title, L"Dorvanex \u0253");
}

TEST_F(WindowControlPluginTest, HiddenTitleBarGivesTheWholeWindowToTheClient) {
    expectSuccess("setResizable", flag(false));
    expectSuccess("setTitleBarStyle",
                  EncodableValue(EncodableMap{{"style", "hidden"}, {"windowButtonVisibility", true}}));
    RECT windowRect{};
    RECT client{};
    GetWindowRect(window(), &windowRect);
    GetClientRect(window(), &client);
    EXPECT_EQ(client.right, windowRect.right - windowRect.left);
    EXPECT_EQ(client.bottom, windowRect.bottom - windowRect.top);
    // Not resizable: the edge is not a sizing border.
    const LRESULT hit = SendMessageW(window(), WM_NCHITTEST, 0, MAKELPARAM(windowRect.left, windowRect.top + 50));
    EXPECT_EQ(hit, HTCLIENT);

    expectSuccess("setTitleBarStyle",
                  EncodableValue(EncodableMap{{"style", "normal"}, {"windowButtonVisibility", true}}));
    GetClientRect(window(), &client);
    EXPECT_LT(client.bottom, windowRect.bottom - windowRect.top);
}

TEST_F(WindowControlPluginTest, ShowHideAndMinimiseNeverActivate) {
    expectSuccess("show", EncodableValue(EncodableMap{{"inactive", false}}));
    EXPECT_EQ(call("isVisible").result, EncodableValue(true));
    EXPECT_NE(GetForegroundWindow(), window());
    expectSuccess("minimize");
    EXPECT_EQ(call("isMinimized").result, EncodableValue(true));
    expectSuccess("restore");
    EXPECT_EQ(call("isMinimized").result, EncodableValue(false));
    EXPECT_EQ(call("isMaximized").result, EncodableValue(false));
    expectSuccess("hide");
    EXPECT_EQ(call("isVisible").result, EncodableValue(false));
}

TEST_F(WindowControlPluginTest, TransparentBackgroundIsNeverErased) {
    expectSuccess("setBackgroundColor", EncodableValue(EncodableMap{{"color", std::int64_t{0x00000000}}}));
    HDC dc = GetDC(window());
    EXPECT_EQ(SendMessageW(window(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    ReleaseDC(window(), dc);
}

TEST_F(WindowControlPluginTest, CloseDestroysTheWindow) {
    expectSuccess("close");
    registrar.pumpMessages();
    EXPECT_EQ(registrar.topLevelWindow(), nullptr);
    // With the window gone, calls fail instead of pretending.
    const codec::MethodReply reply = call("setSize", size(100, 100));
    EXPECT_EQ(reply.kind, Kind::error);
    EXPECT_EQ(reply.errorCode, "failed");
}

// Every method the interface's window manager sends is known: without a window each one fails
// rather than passing for not implemented, while "initialize" needs no window at all.
TEST_F(WindowControlPluginTest, WithoutAWindowEveryKnownMethodFailsButInitialize) {
    expectSuccess("close");
    registrar.pumpMessages();
    ASSERT_EQ(registrar.topLevelWindow(), nullptr);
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
        const codec::MethodReply reply = call(method);
        EXPECT_EQ(reply.kind, Kind::error) << method;
        EXPECT_EQ(reply.errorCode, "failed") << method;
    }
    EXPECT_EQ(call("initialize").kind, Kind::success);
    EXPECT_EQ(call("teleport").kind, Kind::notImplemented);
}

TEST_F(WindowControlPluginTest, WrongArgumentsAreRefusedAndChangeNothing) {
    const SIZE before = windowSize();
    const struct {
        const char* method;
        EncodableValue args;
    } cases[] = {
        {"setSize", EncodableValue(EncodableMap{{"width", "wide"}, {"height", 100.0}})},
        {"setSize", EncodableValue()},
        {"setMinimumSize", size(-5, 10)},
        {"setPosition", EncodableValue(EncodableMap{{"x", 1.0}})},
        {"setAlwaysOnTop", EncodableValue(EncodableMap{{"value", std::int32_t{1}}})},
        {"setResizable", EncodableValue()},
        {"setTitle", EncodableValue(EncodableMap{{"title", 3.0}})},
        {"setTitleBarStyle", EncodableValue(EncodableMap{{"style", "sideways"}})},
        {"setBackgroundColor", EncodableValue(EncodableMap{{"color", "red"}})},
        {"show", EncodableValue()},
    };
    for (const auto& c : cases) {
        const codec::MethodReply reply = call(c.method, c.args);
        EXPECT_EQ(reply.kind, Kind::error) << c.method << " " << codec::toDebugString(c.args);
        EXPECT_EQ(reply.errorCode, "bad-arguments") << c.method << " " << codec::toDebugString(c.args);
    }
    EXPECT_EQ(windowSize().cx, before.cx);
    EXPECT_EQ(windowSize().cy, before.cy);
    EXPECT_FALSE(exStyle() & WS_EX_TOPMOST);
}

TEST_F(WindowControlPluginTest, UnknownMethodIsNotImplemented) {
    EXPECT_EQ(call("teleport").kind, Kind::notImplemented);
    EXPECT_EQ(call("initialize").kind, Kind::success);
    EXPECT_EQ(call("waitUntilReadyToShow").kind, Kind::success);
}

// A window that is maximised, minimised or full screen when the interface starts: the calls of
// the interface's start-up bring it back to normal before the keyboard geometry applies.
TEST_F(WindowControlPluginTest, StartSequenceBringsAnOddWindowBackToNormal) {
    struct Step {
        const char* method;
        EncodableValue args;
    };
    const struct {
        const char* name;
        std::vector<Step> enter;
    } starts[] = {
        {"maximised", {{"maximize", EncodableValue()}}},
        {"minimised", {{"minimize", EncodableValue()}}},
        {"full screen", {{"setFullScreen", flag(true)}}},
        {"minimised from maximised", {{"maximize", EncodableValue()}, {"minimize", EncodableValue()}}},
    };
    // The user's editor, which must keep the foreground through all of it.
    HWND editor = CreateWindowExW(0, L"EDIT", L"editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 600, 200, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(editor, nullptr);
    SetForegroundWindow(editor);
    ASSERT_EQ(GetForegroundWindow(), editor);
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        ShowWindow(window(), SW_SHOWNA);
        for (const Step& step : start.enter) expectSuccess(step.method, step.args);
        ASSERT_TRUE(IsZoomed(window()) || IsIconic(window()) || call("isFullScreen").result == EncodableValue(true));

        // The start-up options, then the show step, then the keyboard geometry.
        expectSuccess("setTitleBarStyle",
                      EncodableValue(EncodableMap{{"style", "hidden"}, {"windowButtonVisibility", true}}));
        if (call("isFullScreen").result == EncodableValue(true)) expectSuccess("setFullScreen", flag(false));
        if (call("isMaximized").result == EncodableValue(true)) expectSuccess("unmaximize");
        if (call("isMinimized").result == EncodableValue(true)) expectSuccess("restore");
        if (call("isMinimized").result == EncodableValue(true)) expectSuccess("restore");
        expectSuccess("show", EncodableValue(EncodableMap{{"inactive", false}}));
        expectSuccess("setResizable", flag(true));
        expectSuccess("setMinimumSize", size(490, 185));
        expectSuccess("setMaximumSize", size(490, 185));
        expectSuccess("setSize", size(490, 185));
        expectSuccess("setAlwaysOnTop", flag(true));
        expectSuccess("setPosition", EncodableValue(EncodableMap{{"x", 395.0}, {"y", 419.5}}));
        expectSuccess("setResizable", flag(false));

        EXPECT_FALSE(IsZoomed(window()));
        EXPECT_FALSE(IsIconic(window()));
        EXPECT_EQ(call("isFullScreen").result, EncodableValue(false));
        EXPECT_TRUE(IsWindowVisible(window()));
        EXPECT_EQ(windowSize().cx, 490);
        EXPECT_EQ(windowSize().cy, 185);
        RECT rect{};
        GetWindowRect(window(), &rect);
        EXPECT_EQ(rect.left, 395);
        EXPECT_EQ(rect.top, 419);
        RECT client{};
        GetClientRect(window(), &client);
        EXPECT_EQ(client.right, 490) << "a caption or frame came back";
        EXPECT_EQ(client.bottom, 185) << "a caption or frame came back";
        EXPECT_FALSE(style() & WS_THICKFRAME);
        EXPECT_EQ(GetForegroundWindow(), editor) << "the fake host is " << window();

        // The next start begins from a plain, hidden window again.
        expectSuccess("setResizable", flag(true));
        expectSuccess("setMinimumSize", size(0, 0));
        expectSuccess("setMaximumSize", size(100000, 100000));
        expectSuccess("hide");
    }
    DestroyWindow(editor);
}

TEST_F(WindowControlPluginTest, StartDraggingWithoutAPressedButtonAnswersAndCapturesNothing) {
    expectSuccess("startDragging");
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
}  // namespace plugins
