// The view controller with the real engine, loading the host's test interface library from
// the build tree: a controller with both engine and view or a failure that says why, the
// registrar, the top-level hooks.
#include "win32/view_controller.h"

#include <gtest/gtest.h>

#include <string>

namespace win32 {
namespace {

// Paths relative to this test's own directory, as the host's are relative to pelvorin.exe.
runtime::Project projectWithLibrary(const std::string& libraryPath) {
    runtime::Project project;
    project.assetsPath = RELATIVE_DATA_DIR "/assets";
    project.unicodeDataPath = RELATIVE_DATA_DIR "/unicode.dat";
    project.libraryPath = libraryPath;
    return project;
}

void pumpFor(DWORD millis) {
    const ULONGLONG deadline = GetTickCount64() + millis;
    while (GetTickCount64() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    }
}

TEST(ViewController, SaysWhichPieceIsMissingWhenItCannotStart) {
    runtime::Project noFonts = projectWithLibrary(RELATIVE_TEST_APP);
    noFonts.assetsPath = "no-such-assets";
    const struct {
        const char* name;
        runtime::Project project;
        const char* piece;
    } cases[] = {
        // The first absent piece on the library's way is named: its folder.
        {"library folder missing", projectWithLibrary("no-such-folder/app.so"), "no-such-folder"},
        {"fonts missing", noFonts, "no-such-assets"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto created = ViewController::create(200, 100, c.project);
        ASSERT_FALSE(created.ok());
        const runtime::StartFailure& failure = created.error();
        EXPECT_EQ(failure.problem, runtime::StartProblem::folderMissing) << failure.detail;
        EXPECT_EQ(failure.name, c.piece);
        EXPECT_NE(failure.detail.find(c.piece), std::string::npos) << failure.detail;
    }
}

TEST(ViewController, RunsTheInterfaceAndHandsOutRegistrarsThatFindTheTopLevelWindow) {
    auto created = ViewController::create(200, 100, projectWithLibrary(RELATIVE_TEST_APP));
    ASSERT_TRUE(created.ok()) << created.error().detail;
    ViewController& controller = **created;
    ASSERT_NE(controller.engine(), nullptr);
    ASSERT_NE(controller.view(), nullptr);
    HWND view = controller.view()->window();
    // The clipboard channel has its handler: bytes that are no call get its error, where a
    // channel without a handler is answered empty.
    std::vector<std::uint8_t> clipboardAnswer;
    controller.engine()->messenger().dispatch(
        "engine/clipboard", {0xFF}, [&](std::vector<std::uint8_t> answer) { clipboardAnswer = std::move(answer); });
    EXPECT_FALSE(clipboardAnswer.empty());

    PluginRegistrar& screenInfo = controller.pluginRegistrar("screen_info");
    PluginRegistrar& windowControl = controller.pluginRegistrar("window_control");
    EXPECT_EQ(&controller.pluginRegistrar("screen_info"), &screenInfo) << "one registrar per name";
    EXPECT_NE(&screenInfo, &windowControl);
    EXPECT_EQ(screenInfo.name(), "screen_info");
    EXPECT_EQ(&screenInfo.messenger(), &controller.engine()->messenger());
    EXPECT_EQ(screenInfo.view(), view);
    EXPECT_EQ(screenInfo.topLevelWindow(), nullptr) << "not adopted by a host window yet";

    HWND host = CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(host, nullptr);
    SetParent(view, host);
    EXPECT_EQ(screenInfo.topLevelWindow(), host) << "looked up at the time of the call";
    EXPECT_EQ(windowControl.topLevelWindow(), host);

    // Delegates of all plug-ins, in the order they were added.
    std::string asked;
    screenInfo.addTopLevelWindowDelegate([&](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
        asked += "s";
        return std::nullopt;
    });
    const int id = windowControl.addTopLevelWindowDelegate(
        [&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            asked += "w";
            return window == host && message == WM_NCCALCSIZE ? std::optional<LRESULT>(0) : std::nullopt;
        });
    EXPECT_EQ(controller.handleTopLevelWindowProc(host, WM_NCCALCSIZE, 0, 0), std::optional<LRESULT>(0));
    EXPECT_EQ(controller.handleTopLevelWindowProc(host, WM_SIZE, 0, 0), std::nullopt);
    EXPECT_EQ(asked, "swsw");
    windowControl.removeTopLevelWindowDelegate(id);
    EXPECT_EQ(controller.handleTopLevelWindowProc(host, WM_NCCALCSIZE, 0, 0), std::nullopt);

    // The interface draws once a frame is asked for; the view then holds it.
    bool presented = false;
    controller.engine()->setNextFrameCallback([&] { presented = true; });
    controller.forceRedraw();
    for (int i = 0; i < 200 && !presented; ++i) {
        pumpFor(10);
    }
    EXPECT_TRUE(presented);
    EXPECT_EQ(controller.view()->presentedFrame().width, 200);
    EXPECT_EQ(controller.view()->presentedFrame().height, 100);

    SetParent(view, nullptr);
    DestroyWindow(host);
}

}  // namespace
}  // namespace win32
