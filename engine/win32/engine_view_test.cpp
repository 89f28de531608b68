// The view with a real engine (manual loop) and an interface linked into the test: size,
// pointer input in logical pixels, capture, cursor, frames, and that it never activates.
#include "win32/engine_view.h"

#include <gtest/gtest.h>
#include <windowsx.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/engine.h"
#include "win32/main_thread_poster.h"

namespace win32 {
namespace {

// What the interface below was last told, plus the colour it draws with. The callbacks write it
// while the engine runs, and the test bodies read it after settle().
struct Recorded {
    const EngineApi* api = nullptr;
    std::vector<EnginePointerEvent> pointers;
    double width = 0, height = 0, ratio = 0;
    int metricsCalls = 0;
    // Alpha in the top byte, then red, green and blue: 0x33, 0x66, 0x99.
    uint32_t fill = 0xFF336699;
};
// Global because appMain is handed over as a plain function pointer and the callbacks capture
// nothing. SetUp() replaces it, so no test sees the events of the one before.
Recorded gApp;

int32_t abiVersion() { return ENGINE_API_VERSION; }

int32_t appMain(const EngineApi* api, int32_t, const char* const*, EngineAppCallbacks* callbacks) {
    // Kept for later: onBeginFrame and the cursor test reach the engine through this table.
    gApp.api = api;
    callbacks->app = &gApp;
    callbacks->onMetrics = [](void*, double w, double h, double r) {
        gApp.width = w;
        gApp.height = h;
        gApp.ratio = r;
        ++gApp.metricsCalls;
    };
    // Stores a copy, so the record does not depend on the event outliving the callback.
    callbacks->onPointer = [](void*, const EnginePointerEvent* event) { gApp.pointers.push_back(*event); };
    callbacks->onBeginFrame = [](void*, int64_t) {
        // One box of the size last reported through onMetrics, so a frame follows a resize. The
        // braces zero every field that is not set below.
        EngineDrawOp box{};
        box.kind = ENGINE_OP_BOX;
        box.width = gApp.width;
        box.height = gApp.height;
        box.fill = gApp.fill;
        gApp.api->submitFrame(gApp.api->context, &box, 1);
    };
    callbacks->onShutdown = [](void*) {};
    return 0;
}

class EngineViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the engine exists: a reset after appMain has run would wipe the api pointer
        // it stored.
        gApp = Recorded{};
        _view = std::make_unique<EngineView>(200, 100, _poster);
        ASSERT_TRUE(_view->valid());
        // A top-level parent, as the host gives it: the view is a child, shown.
        _parent = CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"parent", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(_parent, nullptr);
        // Takes the view out from under the message-only parent, where it was created and could
        // not be shown.
        SetParent(_view->window(), _parent);
        MoveWindow(_view->window(), 0, 0, 200, 100, TRUE);

        runtime::EngineOptions options;
        options.executableDirectory = TEST_APP_DIR;
        options.loopMode = runtime::LoopMode::manual;
        options.linkedApp = {&abiVersion, &appMain};
        auto created = runtime::Engine::create(runtime::Project{}, options, *_view);
        ASSERT_TRUE(created.ok()) << created.error().detail;
        _engine = std::move(created).value();
        _view->attachEngine(_engine.get());
        // The MoveWindow above ran with no engine attached, so the size has to be sent now.
        _view->sendMetrics();
        settle();
    }
    // Runs even when an assertion in SetUp() failed, hence the null checks. The view lets go of
    // the engine before the engine dies, the engine goes before the view it was created with, and
    // the parent goes last because destroying it would destroy a child window too.
    void TearDown() override {
        if (_view) {
            _view->attachEngine(nullptr);
        }
        _engine.reset();
        _view.reset();
        if (_parent) {
            DestroyWindow(_parent);
        }
    }

    // Runs the interface's loop and the main thread's messages until both are quiet.
    void settle() {
        // Either side can give the other work, so one quiet turn proves little: three in a row are
        // needed, and a busy turn starts the count again. Turns of quiet, quiet, busy count 1, 2,
        // 0 and need three more. It does not return while work keeps arriving.
        for (int quietTurns = 0; quietTurns < 3;) {
            bool busy = _engine->loop().runUntilIdle() > 0;
            MSG message;
            // With no window given, this takes the messages of every window of this thread, the
            // poster's included.
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                busy = true;
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            quietTurns = busy ? 0 : quietTurns + 1;
        }
    }
    LRESULT send(UINT message, WPARAM wparam, LPARAM lparam) {
        // Calls the window procedure directly and returns its answer; whatever that posted is run
        // by settle() before the test looks.
        LRESULT result = SendMessageW(_view->window(), message, wparam, lparam);
        settle();
        return result;
    }
    std::vector<int> kinds() const {
        std::vector<int> out;
        for (const auto& event : gApp.pointers) out.push_back(event.kind);
        return out;
    }

    // Declared before the view that is given it, so it is destroyed after it.
    MainThreadPoster _poster;
    std::unique_ptr<EngineView> _view;
    HWND _parent = nullptr;
    std::unique_ptr<runtime::Engine> _engine;
};

TEST_F(EngineViewTest, TellsTheEngineItsSizeAndFollowsResizes) {
    EXPECT_DOUBLE_EQ(gApp.width, 200);
    EXPECT_DOUBLE_EQ(gApp.height, 100);
    EXPECT_DOUBLE_EQ(gApp.ratio, 1.0);  // 96 DPI
    MoveWindow(_view->window(), 0, 0, 320, 150, TRUE);
    settle();
    EXPECT_DOUBLE_EQ(gApp.width, 320);
    EXPECT_DOUBLE_EQ(gApp.height, 150);
}

TEST_F(EngineViewTest, PresentsTheEnginesFrameAtTheViewsSize) {
    _engine->scheduleFrame();
    settle();
    const raster::Bitmap& frame = _view->presentedFrame();
    ASSERT_EQ(frame.width, 200);
    ASSERT_EQ(frame.height, 100);
    EXPECT_EQ(frame.at(0, 0), 0xFF336699u);
    // The last pixel: coordinates count from 0, so 200 by 100 ends at (199, 99).
    EXPECT_EQ(frame.at(199, 99), 0xFF336699u);

    // What the window shows is the frame.
    ShowWindow(_parent, SW_SHOWNOACTIVATE);
    // Paints what is pending at once, without waiting for the message loop, so the pixel read
    // below is up to date.
    UpdateWindow(_view->window());
    HDC dc = GetDC(_view->window());
    const COLORREF shown = GetPixel(dc, 50, 50);
    ReleaseDC(_view->window(), dc);
    // RGB() puts red in the lowest byte, so this is 0x00996633 where the frame holds 0xFF336699:
    // the channels change order on the way to the screen.
    EXPECT_EQ(shown, RGB(0x33, 0x66, 0x99));
}

TEST_F(EngineViewTest, AFrameReachesTheWindowOnlyWhereItChanged) {
    _engine->scheduleFrame();
    settle();
    ShowWindow(_parent, SW_SHOWNOACTIVATE);
    UpdateWindow(_view->window());
    const auto shownAt = [this](int x, int y) {
        UpdateWindow(_view->window());
        HDC dc = GetDC(_view->window());
        const COLORREF shown = GetPixel(dc, x, y);
        ReleaseDC(_view->window(), dc);
        return shown;
    };
    ASSERT_EQ(shownAt(50, 50), RGB(0x33, 0x66, 0x99));

    // A frame red all over that says only two rectangles changed: only they are copied.
    auto red = std::make_shared<raster::Bitmap>();
    red->resize(200, 100, 0xFFCC0000u);
    // The right and bottom edges are exclusive. The first rectangle covers x 10 to 29 and y 10 to
    // 19, so (29, 19) turns red and (30, 15) does not; the second is the single pixel (150, 60).
    _view->presentFrame(red, runtime::FrameDamage::only({{10, 10, 30, 20}, {150, 60, 151, 61}}));
    EXPECT_EQ(shownAt(10, 10), RGB(0xCC, 0, 0));
    EXPECT_EQ(shownAt(29, 19), RGB(0xCC, 0, 0));
    EXPECT_EQ(shownAt(150, 60), RGB(0xCC, 0, 0));
    EXPECT_EQ(shownAt(30, 15), RGB(0x33, 0x66, 0x99)) << "beside the rectangle";
    EXPECT_EQ(shownAt(151, 60), RGB(0x33, 0x66, 0x99));
    EXPECT_EQ(shownAt(50, 50), RGB(0x33, 0x66, 0x99));

    // A part the system asks for (uncovered, say) comes from the frame as it is now.
    RECT uncovered{40, 40, 60, 60};
    // Covers 40 to 59 both ways: (50, 50) is repainted from the red frame, while (70, 50) keeps
    // the old colour.
    InvalidateRect(_view->window(), &uncovered, FALSE);
    EXPECT_EQ(shownAt(50, 50), RGB(0xCC, 0, 0));
    EXPECT_EQ(shownAt(70, 50), RGB(0x33, 0x66, 0x99));

    _view->presentFrame(red, runtime::FrameDamage::everything());
    EXPECT_EQ(shownAt(70, 50), RGB(0xCC, 0, 0));
    EXPECT_EQ(shownAt(199, 99), RGB(0xCC, 0, 0));
}

TEST_F(EngineViewTest, APressAndReleaseReachTheEngineWithCaptureHeldBetween) {
    send(WM_MOUSEMOVE, 0, MAKELPARAM(30, 40));
    send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(31, 41));
    EXPECT_EQ(GetCapture(), _view->window()) << "a press keeps the pointer until it is released";
    // The low word holds 0xFFFB, which has to be read as signed to give -5 and not 65531.
    send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-5, 300));  // outside, still captured
    send(WM_LBUTTONUP, 0, MAKELPARAM(-5, 300));
    EXPECT_EQ(GetCapture(), nullptr);

    EXPECT_EQ(kinds(),
              (std::vector<int>{ENGINE_POINTER_MOVE, ENGINE_POINTER_DOWN, ENGINE_POINTER_MOVE, ENGINE_POINTER_UP}))
        << "releasing the capture after the release is no cancel";
    ASSERT_EQ(gApp.pointers.size(), 4u);
    EXPECT_DOUBLE_EQ(gApp.pointers[1].x, 31);
    EXPECT_DOUBLE_EQ(gApp.pointers[1].y, 41);
    EXPECT_DOUBLE_EQ(gApp.pointers[3].x, -5);
    EXPECT_DOUBLE_EQ(gApp.pointers[3].y, 300);
    // Equal times are allowed, as the messages follow each other closely.
    EXPECT_LE(gApp.pointers[0].timeMicros, gApp.pointers[3].timeMicros);
    EXPECT_GT(gApp.pointers[0].timeMicros, 0);
}

TEST_F(EngineViewTest, LosingTheCaptureWhilePressedCancelsThePress) {
    send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    // Sends WM_CAPTURECHANGED to the view while the button still counts as down, which is what
    // makes it a cancel.
    ReleaseCapture();  // as when another window takes the pointer
    settle();
    send(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));  // a late release is not a tap
    EXPECT_EQ(kinds(), (std::vector<int>{ENGINE_POINTER_DOWN, ENGINE_POINTER_CANCEL}));
}

TEST_F(EngineViewTest, TheWheelScrollsTowardsWhatIsBelowWhenTurnedTowardsTheUser) {
    POINT screen{50, 20};
    ClientToScreen(_view->window(), &screen);
    // The turn is the signed high word: -120 travels as 0xFF88 and means towards the user. The
    // engine's sign is the opposite, so a positive delta is expected.
    send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(screen.x, screen.y));
    send(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
    ASSERT_EQ(kinds(), (std::vector<int>{ENGINE_POINTER_SCROLL, ENGINE_POINTER_SCROLL}));
    EXPECT_GT(gApp.pointers[0].scrollDeltaY, 0);
    EXPECT_LT(gApp.pointers[1].scrollDeltaY, 0);
    EXPECT_DOUBLE_EQ(gApp.pointers[0].x, 50) << "wheel positions arrive in screen coordinates";
    EXPECT_DOUBLE_EQ(gApp.pointers[0].y, 20);
}

TEST_F(EngineViewTest, LeavingTheViewIsReported) {
    send(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    send(WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(kinds(), (std::vector<int>{ENGINE_POINTER_MOVE, ENGINE_POINTER_LEAVE}));
}

TEST_F(EngineViewTest, ShowsTheCursorTheInterfaceAskedFor) {
    // The low word says where the pointer is and the high word which mouse message caused this.
    // TRUE means the view has set the cursor itself.
    EXPECT_EQ(send(WM_SETCURSOR, reinterpret_cast<WPARAM>(_view->window()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
    // System cursors are shared, so loading one again gives the same handle to compare with.
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));

    // Posted, so that the call is made from the interface's loop; settle() then runs it.
    _engine->loop().post([] { gApp.api->setCursor(gApp.api->context, ENGINE_CURSOR_CLICK); });
    settle();
    EXPECT_EQ(_view->cursor(), ENGINE_CURSOR_CLICK);
    send(WM_SETCURSOR, reinterpret_cast<WPARAM>(_view->window()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));

    _engine->loop().post([] { gApp.api->setCursor(gApp.api->context, ENGINE_CURSOR_DEFAULT); });
    settle();
    EXPECT_EQ(_view->cursor(), ENGINE_CURSOR_DEFAULT);
    send(WM_SETCURSOR, reinterpret_cast<WPARAM>(_view->window()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

TEST_F(EngineViewTest, NeverActivatesOnAClick) {
    // MA_NOACTIVATE refuses the activation but still lets the click through.
    EXPECT_EQ(send(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(_parent), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_NOACTIVATE);
    EXPECT_EQ(GetWindowLongPtrW(_view->window(), GWL_EXSTYLE) & WS_EX_NOACTIVATE, WS_EX_NOACTIVATE);
}

}  // namespace
}  // namespace win32
