/*
 * Plays a separate X client that takes the input focus and collects the key events sent to it. The
 * constructor makes and focuses the windows and then sets up XKB on the connection, which a
 * ClientLayout needs before it can read the map. Both keys and typedSyms wait through serveKeys
 * and differ in what they store, and so in what counts towards their total. Window and focus
 * changes end with a round trip, so they are in effect when the caller goes on.
 */
#include "testing/focused_target.h"

#include <xkbcommon/xkbcommon-x11.h>

#include "testing/client_layout.h"
#include "x11/event_type.h"
#include "x11/testing/tool_run.h"
#include "x11/xcb_reply.h"

namespace x11::testing {

namespace {

using namespace std::chrono_literals;

// The ranges take in Caps Lock and the ISO level and group shifts, such as the AltGr of many
// layouts. Num Lock lies outside both and counts as an ordinary key.
bool isModifier(xkb_keysym_t sym) {
    return (sym >= XKB_KEY_Shift_L && sym <= XKB_KEY_Hyper_R) ||
           (sym >= XKB_KEY_ISO_Lock && sym <= XKB_KEY_ISO_Level5_Lock);
}

// What a client reads for a key event: its state holds the modifiers and, in bits 13 and 14, the group.
xkb_keysym_t readKey(const ClientLayout& layout, const KeyEvent& key) {
    // The state does not tell held modifiers from locked ones, so all eight bits go in as
    // depressed. For example, state 0x2001 gives modifier mask 0x01 (Shift) and group 1.
    return layout.sym(key.keycode, key.state & 0xFF, 0, (key.state >> 13) & 3);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const KeyEvent& event) {
    return out << (event.press ? "press " : "release ") << int(event.keycode) << " state " << event.state;
}

void roundTrip(xcb_connection_t* connection) {
    // The server handles one connection's requests in order, so this reply means the earlier ones
    // are done. The focus it reports is not used.
    x11::takeReply(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

bool keyDown(xcb_connection_t* connection, xcb_keycode_t keycode) {
    const auto keys = x11::takeReply(xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr));
    // The reply has one bit for each keycode, eight to a byte: keycode 38 is bit 6 of byte 4. A
    // failed request reads as not down.
    return keys && (keys->keys[keycode / 8] & (1u << (keycode % 8))) != 0;
}

FocusedTarget::FocusedTarget(const std::string& display) : _connection(xcb_connect(display.c_str(), nullptr)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
    _window = xcb_generate_id(_connection);
    xcb_create_window(_connection, XCB_COPY_FROM_PARENT, _window, screen->root, 0, 0, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    _child = xcb_generate_id(_connection);
    xcb_create_window(_connection, XCB_COPY_FROM_PARENT, _child, _window, 0, 0, 50, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    // The server refuses the focus to a window that is not viewable, so both are mapped before
    // either can be given it.
    xcb_map_window(_connection, _window);
    xcb_map_window(_connection, _child);
    _focus = _window;
    xcb_set_input_focus(_connection, XCB_INPUT_FOCUS_PARENT, _focus, XCB_CURRENT_TIME);
    roundTrip(_connection);
    xkb_x11_setup_xkb_extension(_connection, 1, 0, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr,
                                nullptr);
}

FocusedTarget::~FocusedTarget() { xcb_disconnect(_connection); }

void FocusedTarget::setClass(std::string_view instanceAndClass, bool focusChild) {
    // The bytes are stored exactly as given, so the caller must include the zero byte that
    // WM_CLASS has after each of its two names. The property goes on the top-level window even
    // when the child gets the focus.
    xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, _window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(instanceAndClass.size()), instanceAndClass.data());
    _focus = focusChild ? _child : _window;
    xcb_set_input_focus(_connection, XCB_INPUT_FOCUS_PARENT, _focus, XCB_CURRENT_TIME);
    roundTrip(_connection);
}

void FocusedTarget::serveKeys(std::chrono::milliseconds limit, const std::function<bool()>& enough,
                              const std::function<void(const KeyEvent&)>& take) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // `enough` is asked only between batches, so `take` may be handed more events than the caller
    // wanted.
    while (!enough() && std::chrono::steady_clock::now() < deadline) {
        serveEvents(
            _connection,
            [&](const xcb_generic_event_t* event) {
                const std::uint8_t type = eventType(*event);
                if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return;
                // Press and release events share one layout in xcb, so this cast serves both.
                const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
                take(KeyEvent{type == XCB_KEY_PRESS, key->detail, key->state});
            },
            20ms);
    }
}

std::vector<KeyEvent> FocusedTarget::keys(std::size_t count, std::chrono::milliseconds limit) {
    std::vector<KeyEvent> got;
    serveKeys(
        limit, [&] { return got.size() >= count; }, [&](const KeyEvent& key) { got.push_back(key); });
    return got;
}

std::vector<xkb_keysym_t> FocusedTarget::typedSyms(std::size_t count, std::chrono::milliseconds limit) {
    // Read once before the wait: a keymap change during it does not alter how these keys are read,
    // whereas symOf reads the map anew on each call.
    const ClientLayout layout(_connection);
    std::vector<xkb_keysym_t> got;
    serveKeys(
        limit, [&] { return got.size() >= count; },
        [&](const KeyEvent& key) {
            if (!key.press) return;
            const xkb_keysym_t sym = readKey(layout, key);
            if (!isModifier(sym)) got.push_back(sym);
        });
    return got;
}

xkb_keysym_t FocusedTarget::symOf(const KeyEvent& key) const { return readKey(ClientLayout(_connection), key); }

void FocusedTarget::discardPending() {
    // Brings in the events the server has already sent; without it they could arrive just after
    // the loop found the queue empty.
    roundTrip(_connection);
    while (x11::takeReply(xcb_poll_for_event(_connection))) {
    }
}

}  // namespace x11::testing
