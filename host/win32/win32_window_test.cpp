/*
 * Drives real native windows through Win32Window and checks what Windows itself reports about
 * them: styles, rectangles, visibility and class registration. ProbeWindow stands in for a derived
 * window, counting the hooks and sending messages straight to the window procedure. Each test
 * creates its window and lets it go at the end of its scope, which matters because liveWindowCount
 * and the window class are shared by the whole process. The expected rectangles are compared in
 * physical pixels, so the tests that name exact sizes count on a monitor at 96 DPI.
 */
#include "win32_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Asks Windows rather than any flag of the code under test. The lookup is by class name within
// this executable's module, and cbSize has to be set before the call.
bool classRegistered() {
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    return GetClassInfoExW(GetModuleHandleW(nullptr), windowClassName, &info) != FALSE;
}

// Records the hooks; lets a test fail onCreated.
class ProbeWindow : public Win32Window {
public:
    bool failOnCreated = false;
    int createdCalls = 0;
    int destroyedCalls = 0;
    LRESULT lastMouseActivate = -1;

    // SendMessageW returns only after the window procedure has handled the message, so its result
    // and its effects can be checked on the next line. The handle is read anew each time, since
    // create and destroy change it.
    LRESULT send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
        return SendMessageW(handle(), message, wparam, lparam);
    }

protected:
    // Counts before it answers, so a creation made to fail still shows up as one call.
    bool onCreated() override {
        ++createdCalls;
        return !failOnCreated;
    }
    void onDestroyed() override { ++destroyedCalls; }
};

// Screen coordinates of the whole window, frame and caption included.
RECT windowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// Client coordinates start at 0,0, so right and bottom are the width and height of the inner area.
RECT clientRectOf(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

// The value 2 and the largest 32-bit value show that every non-zero number counts as light, not
// just 1. The last check keeps "no decision" apart from a decision for light: an empty optional
// does not equal one holding false.
TEST(DarkCaptionForTheme, ZeroMeansDarkOtherValuesLightUnreadableLeavesAlone) {
    EXPECT_EQ(darkCaptionForTheme(0u), std::optional<bool>(true));
    EXPECT_EQ(darkCaptionForTheme(1u), std::optional<bool>(false));
    EXPECT_EQ(darkCaptionForTheme(2u), std::optional<bool>(false));
    EXPECT_EQ(darkCaptionForTheme(0xFFFFFFFFu), std::optional<bool>(false));
    EXPECT_EQ(darkCaptionForTheme(std::nullopt), std::nullopt);
}

TEST(Win32Window, IsCreatedHiddenNonActivatingAtTheRequestedPlaceAt96Dpi) {
    ProbeWindow window;
    ASSERT_TRUE(window.create(L"Dorvanex", {10, 10}, {490, 185}));
    HWND handle = window.handle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(window.createdCalls, 1);
    EXPECT_FALSE(IsWindowVisible(handle));

    const LONG_PTR exStyle = GetWindowLongPtrW(handle, GWL_EXSTYLE);
    // Comparing the masked bits with the whole constant demands every bit of it; this matters for
    // WS_OVERLAPPEDWINDOW below, which combines several styles.
    EXPECT_EQ(exStyle & WS_EX_NOACTIVATE, WS_EX_NOACTIVATE);
    EXPECT_EQ(exStyle & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW);
    const LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE);
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);

    // Logical and physical pixels agree here only because the scale is 96 / 96 = 1. At 144 DPI the
    // same request would come out 735 pixels wide.
    const RECT rect = windowRect(handle);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 10);
    EXPECT_EQ(rect.right - rect.left, 490);
    EXPECT_EQ(rect.bottom - rect.top, 185);

    wchar_t title[32] = {};
    GetWindowTextW(handle, title, 32);
    EXPECT_STREQ(title, L"Dorvanex");

    // The two calls must stay in this order: each returns the visibility from before it, so the
    // first reports hidden and the second shown.
    EXPECT_FALSE(window.show()) << "was hidden before";
    EXPECT_TRUE(IsWindowVisible(handle));
    EXPECT_TRUE(window.show()) << "was visible before";
}

TEST(Win32Window, AnswersMouseActivateWithNoActivate) {
    ProbeWindow window;
    ASSERT_TRUE(window.create(L"t", {10, 10}, {200, 100}));
    EXPECT_EQ(
        window.send(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(window.handle()), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
        MA_NOACTIVATE);
    // The answer must hold for the caption as well as the client area, and must not depend on the
    // window passed in wparam, here 0.
    EXPECT_EQ(window.send(WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCAPTION, WM_LBUTTONDOWN)), MA_NOACTIVATE);
}

// Where a real change goes is decided by placementForDpiChange (its own table test); here the
// system's DPI stays as it is, so every message is one that nothing confirms.
TEST(Win32Window, DpiMessagesTheSystemDoesNotConfirmMoveNothing) {
    ProbeWindow window;
    ASSERT_TRUE(window.create(L"t", {10, 10}, {490, 185}));
    const RECT before = windowRect(window.handle());
    const UINT current = GetDpiForWindow(window.handle());
    // What a genuine move to 144 DPI might suggest: 10, 490 and 185 times 1.5 are 15, 735 and
    // 277.5, the last cut to 277. Being plausible, it leaves the missing confirmation by the
    // system as the reason to stay put.
    RECT suggested{15, 15, 15 + 735, 15 + 277};
    // Each row is one forged message. The address 0x10 in the last one lies in the lowest part of
    // the address space, which Windows keeps inaccessible, so following that pointer without a
    // check would crash the test.
    const struct {
        const char* name;
        UINT dpi;
        LPARAM rect;
    } cases[] = {
        {"another DPI with a rectangle", 144, reinterpret_cast<LPARAM>(&suggested)},
        {"another DPI without a rectangle", 144, 0},
        {"the current DPI with a rectangle", current, reinterpret_cast<LPARAM>(&suggested)},
        {"the current DPI without a rectangle", current, 0},
        {"an unreadable rectangle", 144, 0x10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(window.send(WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), c.rect), 0) << c.name;
        const RECT rect = windowRect(window.handle());
        // RECT has no equality operator; vectors compare all four edges at once and print them
        // when they differ.
        EXPECT_EQ(std::vector<LONG>({rect.left, rect.top, rect.right, rect.bottom}),
                  std::vector<LONG>({before.left, before.top, before.right, before.bottom}))
            << c.name;
    }
    EXPECT_FALSE(IsWindowVisible(window.handle())) << "a DPI message does not show the window";
}

TEST(Win32Window, ContentFillsTheClientAreaAndFollowsResizes) {
    ProbeWindow window;
    ASSERT_TRUE(window.create(L"t", {10, 10}, {490, 185}));
    // Starts at 5 by 5 pixels so that it cannot match the client area before setContent has
    // resized it.
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, window.handle(), nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(child, nullptr);
    window.setContent(child);
    EXPECT_EQ(GetParent(child), window.handle());

    auto expectFilled = [&] {
        const RECT client = clientRectOf(window.handle());
        const RECT area = window.clientArea();
        EXPECT_TRUE(EqualRect(&client, &area));
        RECT childRect = windowRect(child);
        // Passing two points converts both corners of the rectangle from screen to client
        // coordinates, so it can be compared with the client area directly.
        MapWindowPoints(HWND_DESKTOP, window.handle(), reinterpret_cast<POINT*>(&childRect), 2);
        EXPECT_TRUE(EqualRect(&childRect, &client))
            << childRect.left << "," << childRect.top << " " << childRect.right << "x" << childRect.bottom
            << " vs client " << client.right << "x" << client.bottom;
    };
    expectFilled();
    // Grows, shrinks and returns to the first size. SetWindowPos delivers the size messages before
    // it returns, so the child can be checked at once without a message loop.
    for (const SIZE size : {SIZE{520, 640}, SIZE{300, 120}, SIZE{490, 185}}) {
        SetWindowPos(window.handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
        expectFilled();
    }
}

TEST(Win32Window, TheClassStaysRegisteredWhileAWindowObjectLives) {
    // Holds only while no other window object is alive in the process, so a test that kept one
    // beyond its end would break this check.
    EXPECT_FALSE(classRegistered()) << "registered lazily, on the first create";
    auto first = std::make_unique<ProbeWindow>();
    ASSERT_TRUE(first->create(L"first", {10, 10}, {200, 100}));
    EXPECT_TRUE(classRegistered());
    EXPECT_EQ(liveWindowCount, 1);

    auto second = std::make_unique<ProbeWindow>();
    // The count follows objects, not native windows: it is already 2 before the second one has
    // been created.
    EXPECT_EQ(liveWindowCount, 2);
    ASSERT_TRUE(second->create(L"second", {50, 50}, {200, 100}));
    second->destroy();
    EXPECT_TRUE(classRegistered()) << "an explicit destroy while objects live keeps the class";
    second.reset();
    EXPECT_EQ(liveWindowCount, 1);
    EXPECT_TRUE(classRegistered()) << "the first window still lives";
    EXPECT_TRUE(IsWindow(first->handle()));

    // Saved first, because the object that knows the handle is gone after the reset.
    HWND firstHandle = first->handle();
    first.reset();
    EXPECT_EQ(liveWindowCount, 0);
    EXPECT_FALSE(IsWindow(firstHandle));
    EXPECT_FALSE(classRegistered()) << "the last window object unregisters the class";

    // And it comes back for the next window.
    ProbeWindow third;
    ASSERT_TRUE(third.create(L"third", {10, 10}, {200, 100}));
    EXPECT_TRUE(classRegistered());
}

TEST(Win32Window, DestroyingTheNativeWindowRunsOnDestroyedAndPostsQuitWhenAsked) {
    for (const bool quitOnClose : {false, true}) {
        SCOPED_TRACE(quitOnClose ? "quit on close" : "no quit on close");
        ProbeWindow window;
        ASSERT_TRUE(window.create(L"t", {10, 10}, {200, 100}));
        window.setQuitOnClose(quitOnClose);
        HWND handle = window.handle();
        const int destroyedBefore = window.destroyedCalls;
        window.send(WM_CLOSE);  // the default handling destroys the window
        EXPECT_FALSE(IsWindow(handle));
        EXPECT_EQ(window.handle(), nullptr);
        // Compared with the count from before the close, so the test asks that the hook ran
        // because of it, not how many times.
        EXPECT_GT(window.destroyedCalls, destroyedBefore);

        MSG message{};
        // PM_REMOVE takes the quit message out of the thread's queue; left there, it could be
        // picked up by a later test. The filter leaves other messages alone.
        const bool quitPosted = PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        EXPECT_EQ(quitPosted, quitOnClose);
        if (quitPosted) {
            EXPECT_EQ(message.wParam, 0u);
        }
    }
}

TEST(Win32Window, AFailingOnCreatedFailsCreate) {
    ProbeWindow window;
    window.failOnCreated = true;
    EXPECT_FALSE(window.create(L"t", {10, 10}, {200, 100}));
    EXPECT_EQ(window.createdCalls, 1);
    // Whether a failed create keeps its native window is left open; if it does, the window must
    // still be hidden.
    if (window.handle() != nullptr) {
        EXPECT_FALSE(IsWindowVisible(window.handle()));
    }
}

// A second create on the same object must destroy the first native window, not leave it behind
// without an owner.
TEST(Win32Window, CreatingAgainReplacesThePreviousNativeWindow) {
    ProbeWindow window;
    ASSERT_TRUE(window.create(L"a", {10, 10}, {200, 100}));
    HWND first = window.handle();
    ASSERT_TRUE(window.create(L"b", {20, 20}, {200, 100}));
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(window.handle()));
    EXPECT_NE(window.handle(), first);
}

}  // namespace
