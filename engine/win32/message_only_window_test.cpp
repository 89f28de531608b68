/*
 * Checks which messages reach an object, from its window's creation to its end. RecordingWindow
 * writes each message its handler sees to a log owned by the test, so the log can still be read
 * once the object is gone.
 */
#include "win32/message_only_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace win32 {
namespace {

constexpr UINT pingMessage = WM_APP + 7;

// Records what reaches its handler in a log that outlives it.
class RecordingWindow final : public MessageOnlyWindow {
public:
    explicit RecordingWindow(std::vector<UINT>& log) : _log(log) {
        // The log reference is bound by now, as it must be: the handler runs during this call.
        createWindow({.className = L"DORVANEX_MESSAGE_ONLY_WINDOW_TEST"});
    }
    // Called here, while the handler is still this class's, so a message that slipped through
    // would be logged.
    ~RecordingWindow() override { destroyWindow(); }

private:
    LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
        _log.push_back(message);
        // Adding one shows that the answer came from this handler: 41 gives 42, where default
        // handling gives 0.
        if (message == pingMessage) return static_cast<LRESULT>(wparam) + 1;
        return MessageOnlyWindow::handleMessage(message, wparam, lparam);
    }

    std::vector<UINT>& _log;
};

bool contains(const std::vector<UINT>& log, UINT message) {
    return std::find(log.begin(), log.end(), message) != log.end();
}

TEST(MessageOnlyWindow, EachObjectGetsItsOwnWindowsMessagesFromCreationOn) {
    std::vector<UINT> firstLog, secondLog;
    RecordingWindow first(firstLog);
    RecordingWindow second(secondLog);  // the class is registered already: it serves both
    ASSERT_TRUE(first.valid());
    ASSERT_TRUE(second.valid());
    EXPECT_NE(first.window(), second.window());
    EXPECT_TRUE(contains(firstLog, WM_NCCREATE));
    EXPECT_TRUE(contains(firstLog, WM_CREATE));

    EXPECT_EQ(SendMessageW(first.window(), pingMessage, 41, 0), 42);
    EXPECT_TRUE(contains(firstLog, pingMessage));
    EXPECT_FALSE(contains(secondLog, pingMessage));
}

TEST(MessageOnlyWindow, NothingReachesTheObjectOnceItsWindowIsGone) {
    std::vector<UINT> outsideLog;
    RecordingWindow destroyedOutside(outsideLog);
    ASSERT_TRUE(DestroyWindow(destroyedOutside.window()));
    EXPECT_FALSE(destroyedOutside.valid()) << "a window destroyed by someone else is forgotten";
    EXPECT_TRUE(contains(outsideLog, WM_NCDESTROY));

    std::vector<UINT> ownLog;
    HWND handle = nullptr;
    {
        RecordingWindow owned(ownLog);
        handle = owned.window();
        // Drops the messages of creation, so that whatever is logged from here on comes from the
        // destruction.
        ownLog.clear();
    }
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_TRUE(ownLog.empty()) << "the object (mid-destruction) saw its window's last messages";
}

}  // namespace
}  // namespace win32
