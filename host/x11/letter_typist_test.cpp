#include "letter_typist.h"

#include <gtest/gtest.h>
// xkb.h names a field `explicit`, a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "server_keymap.h"
#include "x11/testing/private_xvfb.h"
#include "x11/testing/tool_run.h"
#include "x11/xcb_reply.h"

namespace {

using namespace std::chrono_literals;
using x11::testing::PrivateXvfb;
using x11::testing::runTool;

bool isModifier(xkb_keysym_t sym) {
    return (sym >= XKB_KEY_Shift_L && sym <= XKB_KEY_Hyper_R) || (sym >= XKB_KEY_ISO_Lock && sym <= XKB_KEY_ISO_Level5_Lock);
}

void roundTrip(xcb_connection_t* connection) {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// A window of another client with the input focus; it reads each key press with the layout as
// the server has it, as an editor does.
class FocusedTarget {
public:
    explicit FocusedTarget(const std::string& display) : _connection(xcb_connect(display.c_str(), nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data;
        _window = xcb_generate_id(_connection);
        const std::uint32_t mask = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
        xcb_create_window(_connection, XCB_COPY_FROM_PARENT, _window, screen->root, 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
        _child = xcb_generate_id(_connection);
        xcb_create_window(_connection, XCB_COPY_FROM_PARENT, _child, _window, 0, 0, 50, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
        xcb_map_window(_connection, _window);
        xcb_map_window(_connection, _child);
        xcb_set_input_focus(_connection, XCB_INPUT_FOCUS_PARENT, _window, XCB_CURRENT_TIME);
        roundTrip(_connection);
        xkb_x11_setup_xkb_extension(_connection, 1, 0, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                                    nullptr, nullptr);
        _context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    }
    ~FocusedTarget() {
        xkb_context_unref(_context);
        xcb_disconnect(_connection);
    }
    void setClass(std::string_view instanceAndClass, bool focusChild) {
        xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, _window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(instanceAndClass.size()), instanceAndClass.data());
        _focus = focusChild ? _child : _window;
        xcb_set_input_focus(_connection, XCB_INPUT_FOCUS_PARENT, _focus, XCB_CURRENT_TIME);
        roundTrip(_connection);
    }
    xcb_window_t focus() const { return _focus; }

    // The keysyms of the key presses that arrive within `limit`, read as the target reads them,
    // leaving out modifier keys.
    std::vector<xkb_keysym_t> typedSyms(std::size_t count, std::chrono::milliseconds limit = 5s) {
        xkb_keymap* keymap = xkb_x11_keymap_new_from_device(
            _context, _connection, xkb_x11_get_core_keyboard_device_id(_connection), XKB_KEYMAP_COMPILE_NO_FLAGS);
        xkb_state* state = xkb_state_new(keymap);
        std::vector<xkb_keysym_t> got;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
            x11::testing::serveEvents(
                _connection,
                [&](const xcb_generic_event_t* event) {
                    if ((event->response_type & ~0x80) != XCB_KEY_PRESS) return;
                    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
                    xkb_state_update_mask(state, key->state & 0xFF, 0, 0, 0, 0, (key->state >> 13) & 3);
                    const xkb_keysym_t sym = xkb_state_key_get_one_sym(state, key->detail);
                    if (!isModifier(sym)) got.push_back(sym);
                },
                20ms);
        }
        xkb_state_unref(state);
        xkb_keymap_unref(keymap);
        return got;
    }
    void discardPending() {
        roundTrip(_connection);
        while (xcb_generic_event_t* event = xcb_poll_for_event(_connection)) std::free(event);
    }

private:
    xcb_connection_t* _connection;
    xcb_window_t _window = XCB_WINDOW_NONE;
    xcb_window_t _child = XCB_WINDOW_NONE;
    xcb_window_t _focus = XCB_WINDOW_NONE;
    xkb_context* _context = nullptr;
};

bool keyDown(xcb_connection_t* connection, xcb_keycode_t keycode) {
    xcb_query_keymap_reply_t* keys = xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    const bool down = keys != nullptr && (keys->keys[keycode / 8] & (1u << (keycode % 8))) != 0;
    std::free(keys);
    return down;
}

class LetterTypistTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_xvfb.valid()) << _xvfb.problem();
        setenv("DISPLAY", _xvfb.display().c_str(), 1);
        ASSERT_EQ(runTool({"setxkbmap", "-layout", "us"}).status, 0);
        _connection = xcb_connect(_xvfb.display().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(_connection), 0);
        common::Result<std::unique_ptr<ServerKeymap>, std::string> serverKeymap = ServerKeymap::create(_connection);
        ASSERT_TRUE(serverKeymap.ok()) << serverKeymap.error();
        _serverKeymap = std::move(serverKeymap).value();
        _keymap = std::make_unique<LetterKeymap>(*_serverKeymap);
        _keymap->refresh();
        _typist = std::make_unique<LetterTypist>(*_serverKeymap, *_keymap);
        _target = std::make_unique<FocusedTarget>(_xvfb.display());
    }
    void TearDown() override {
        _target.reset();
        _typist.reset();
        _keymap.reset();
        _serverKeymap.reset();
        if (_connection != nullptr) xcb_disconnect(_connection);
    }
    void fakeKey(std::uint8_t type, xcb_keycode_t keycode) {
        xcb_test_fake_input(_connection, type, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        roundTrip(_connection);
    }
    void serve() {
        roundTrip(_connection);
        while (const x11::Reply<xcb_generic_event_t> event = x11::takeReply(xcb_poll_for_event(_connection))) {
            _serverKeymap->handleEvent(event.get());
        }
    }
    // Types the 24 letters in key order and checks the target read exactly them.
    void typeEveryLetter() {
        std::vector<xkb_keysym_t> expected;
        _target->discardPending();
        for (const LetterPair& pair : keyboardLetterPairs) {
            for (const char32_t letter : {pair.upper, pair.lower}) {
                EXPECT_TRUE(_typist->type(letter)) << std::hex << std::uint32_t(letter);
                expected.push_back(letterKeysym(letter));
            }
        }
        EXPECT_EQ(_target->typedSyms(expected.size()), expected);
        EXPECT_TRUE(_target->typedSyms(1, 200ms).empty()) << "more keys than letters";
    }

    PrivateXvfb _xvfb;
    xcb_connection_t* _connection = nullptr;
    std::unique_ptr<ServerKeymap> _serverKeymap;
    std::unique_ptr<LetterKeymap> _keymap;
    std::unique_ptr<LetterTypist> _typist;
    std::unique_ptr<FocusedTarget> _target;
};

TEST_F(LetterTypistTest, TypesEachLetterWhateverTheShiftAndLockState) {
    constexpr xcb_keycode_t shiftL = 50, capsLock = 66, altL = 64;
    {
        SCOPED_TRACE("no modifier");
        typeEveryLetter();
    }
    {
        SCOPED_TRACE("Caps Lock on");
        fakeKey(XCB_KEY_PRESS, capsLock);
        fakeKey(XCB_KEY_RELEASE, capsLock);
        typeEveryLetter();
        EXPECT_TRUE(_typist->lastUsedShift()) << "ŧ under Caps Lock needs Shift";
    }
    {
        SCOPED_TRACE("Caps Lock on, Shift and Alt held");
        fakeKey(XCB_KEY_PRESS, shiftL);
        fakeKey(XCB_KEY_PRESS, altL);
        typeEveryLetter();
        EXPECT_TRUE(keyDown(_connection, shiftL)) << "Shift no longer held";
        EXPECT_TRUE(keyDown(_connection, altL)) << "Alt no longer held";
        fakeKey(XCB_KEY_RELEASE, shiftL);
        fakeKey(XCB_KEY_RELEASE, altL);
        fakeKey(XCB_KEY_PRESS, capsLock);
        fakeKey(XCB_KEY_RELEASE, capsLock);
    }
    {
        SCOPED_TRACE("Shift held");
        fakeKey(XCB_KEY_PRESS, shiftL);
        typeEveryLetter();
        EXPECT_TRUE(keyDown(_connection, shiftL));
        fakeKey(XCB_KEY_RELEASE, shiftL);
    }
    EXPECT_FALSE(keyDown(_connection, _typist->lastKey().keycode)) << "the letter's key left down";
}

TEST_F(LetterTypistTest, TypesNothingForALetterWithoutAKeyOrAKeyTakenSince) {
    _target->discardPending();
    EXPECT_FALSE(_typist->type(U'a'));
    EXPECT_FALSE(_typist->type(U'\u20AC'));
    const std::optional<LetterKey> key = _keymap->find(U'\u00E9');
    ASSERT_TRUE(key.has_value());
    // Another layout arrives and the loop has not yet read its events: no wrong letter.
    ASSERT_EQ(runTool({"xmodmap", "-e", "keycode " + std::to_string(key->keycode) + " = F13"}).status, 0);
    EXPECT_FALSE(_typist->type(U'\u00E9'));
    EXPECT_TRUE(_target->typedSyms(1, 200ms).empty());
    // Once it has, the letter has a key again.
    serve();
    EXPECT_TRUE(_typist->type(U'\u00E9'));
    EXPECT_EQ(_target->typedSyms(1), std::vector<xkb_keysym_t>{XKB_KEY_eacute});
}

// The core keyboard's map replaced by the synthetic keyboard's, as clients hear of it.
class NewKeyboardWatch {
public:
    explicit NewKeyboardWatch(const std::string& display) : _connection(xcb_connect(display.c_str(), nullptr)) {
        std::free(xcb_xkb_use_extension_reply(_connection, xcb_xkb_use_extension(_connection, 1, 0), nullptr));
        _eventBase = xcb_get_extension_data(_connection, &xcb_xkb_id)->first_event;
        const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY;
        xcb_xkb_select_events_details_t details{};
        xcb_xkb_select_events_aux(_connection, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, 0, 0, &details);
        roundTrip(_connection);
    }
    ~NewKeyboardWatch() { xcb_disconnect(_connection); }
    // How many arrived since the last call.
    int count() {
        roundTrip(_connection);
        int seen = 0;
        while (xcb_generic_event_t* event = xcb_poll_for_event(_connection)) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(event);
            if ((bytes[0] & ~0x80) == _eventBase && bytes[1] == XCB_XKB_NEW_KEYBOARD_NOTIFY) ++seen;
            std::free(event);
        }
        return seen;
    }

private:
    xcb_connection_t* _connection;
    std::uint8_t _eventBase = 0;
};

TEST_F(LetterTypistTest, SettlingMovesTheKeyboardMapChangeBeforeTheFirstLetterAndTypesNothing) {
    NewKeyboardWatch watch(_xvfb.display());
    _target->discardPending();
    _typist->settle();
    roundTrip(_connection);
    EXPECT_GE(watch.count(), 1) << "the core keyboard took no map from the synthetic one";
    EXPECT_EQ(_target->typedSyms(2, 300ms), std::vector<xkb_keysym_t>{XKB_KEY_NoSymbol})
        << "settling pressed no silent key, or typed something";
    for (const char32_t letter : {U'\u00C9', U'\u0253'}) EXPECT_TRUE(_typist->type(letter));
    roundTrip(_connection);
    EXPECT_EQ(watch.count(), 0) << "the letters still changed the core keyboard's map";
    EXPECT_EQ(_target->typedSyms(2), (std::vector<xkb_keysym_t>{XKB_KEY_Eacute, 0x1000253}));
}

TEST_F(LetterTypistTest, LeavesWineWindowsToCtrlVByTheirClassOrTheirParents) {
    using namespace std::string_view_literals;
    _target->setClass("notepad.exe\0notepad.exe\0"sv, true);
    _target->discardPending();
    EXPECT_FALSE(_typist->type(U'\u00E9')) << "typed into a Wine window";
    EXPECT_TRUE(_target->typedSyms(1, 200ms).empty());
    EXPECT_EQ(windowClass(_connection, _target->focus()), "notepad.exe\0notepad.exe"sv) << "from the child's parent";
    _target->setClass("xterm\0XTerm\0"sv, false);
    EXPECT_TRUE(_typist->type(U'\u00E9'));
    EXPECT_EQ(_target->typedSyms(1), std::vector<xkb_keysym_t>{XKB_KEY_eacute});
}

}  // namespace
