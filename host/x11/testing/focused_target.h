// The key tests' other client: a window that holds the input focus and records the keys it
// receives, read with its own copy of the layout as a real editor would; and the checks on the
// server's key state those tests share.
#pragma once

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace x11::testing {

inline constexpr std::chrono::milliseconds keyWaitLimit{5000};

struct KeyEvent {
    bool press = false;
    xcb_keycode_t keycode = 0;
    std::uint16_t state = 0;
    bool operator==(const KeyEvent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const KeyEvent& event);

// Waits until the server has handled every request sent on `connection`.
void roundTrip(xcb_connection_t* connection);
// Whether `keycode` is down now.
bool keyDown(xcb_connection_t* connection, xcb_keycode_t keycode);

// A top-level window with a child, the window focused; on a connection of its own to `display`.
class FocusedTarget {
public:
    explicit FocusedTarget(const std::string& display);
    ~FocusedTarget();
    FocusedTarget(const FocusedTarget&) = delete;
    FocusedTarget& operator=(const FocusedTarget&) = delete;

    // Gives the window `instanceAndClass` as WM_CLASS and the focus to it or to its child.
    void setClass(std::string_view instanceAndClass, bool focusChild);
    xcb_window_t focus() const { return _focus; }

    // Waits for `count` key events; fewer on the limit.
    std::vector<KeyEvent> keys(std::size_t count, std::chrono::milliseconds limit = keyWaitLimit);
    // The keysyms of the key presses that arrive within `limit`, read as the target reads them,
    // leaving out modifier keys; waits for `count` of them.
    std::vector<xkb_keysym_t> typedSyms(std::size_t count, std::chrono::milliseconds limit = keyWaitLimit);
    // The keysym the target reads for a key event, with the layout as the server has it now.
    xkb_keysym_t symOf(const KeyEvent& key) const;
    void discardPending();

    xcb_connection_t* connection() const { return _connection; }

private:
    // Hands the key events that arrive to `take` until `enough` says so or `limit` passes; the
    // events read in one go all go to it.
    void serveKeys(std::chrono::milliseconds limit, const std::function<bool()>& enough,
                   const std::function<void(const KeyEvent&)>& take);

    xcb_connection_t* _connection;
    xcb_window_t _window = XCB_WINDOW_NONE;
    xcb_window_t _child = XCB_WINDOW_NONE;
    xcb_window_t _focus = XCB_WINDOW_NONE;
};

}  // namespace x11::testing
