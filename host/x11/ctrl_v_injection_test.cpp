#include "ctrl_v_injection.h"

#include <gtest/gtest.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "server_keymap.h"
#include "testing/focused_target.h"
#include "testing/server_keymap_fixture.h"
#include "x11/testing/private_xvfb.h"
#include "x11/testing/tool_run.h"
#include "x11/xcb_reply.h"
#include "xcb_xkb.h"

namespace {

using namespace std::chrono_literals;
using namespace x11::testing;

constexpr std::uint16_t shiftBit = XCB_MOD_MASK_SHIFT, lockBit = XCB_MOD_MASK_LOCK, controlBit = XCB_MOD_MASK_CONTROL,
                        altBit = XCB_MOD_MASK_1;
// Modifiers a shortcut must not carry: all but Lock and NumLock (Mod2), which targets ignore.
constexpr std::uint16_t shortcutBits = shiftBit | controlBit | altBit | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 |
                                       XCB_MOD_MASK_5;

class CtrlVInjectionTest : public ServerKeymapFixture {
protected:
    void SetUp() override {
        ServerKeymapFixture::SetUp();
        if (HasFatalFailure()) return;
        _injection = std::make_unique<CtrlVInjection>(*_serverKeymap, *_loans, 1h);
        _target = std::make_unique<FocusedTarget>(_xvfb.display());
    }
    void TearDown() override {
        _target.reset();
        _injection.reset();
        ServerKeymapFixture::TearDown();
    }

    // As the host's loop does: the keymap sees the keyboard changes before the next click.
    void serveInjection() {
        roundTrip(_connection);
        while (const x11::Reply<xcb_generic_event_t> event = x11::takeReply(xcb_poll_for_event(_connection))) {
            _serverKeymap->handleEvent(event.get());
        }
    }
    void setLayout(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {"setxkbmap"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ASSERT_EQ(runTool(argv).status, 0) << "setxkbmap failed";
        serveInjection();
        _target->discardPending();
    }
    void lockGroup(std::uint8_t group) {
        xcb_xkb_latch_lock_state(_connection, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, group, 0, 0, 0);
        roundTrip(_connection);
    }
    void fakeKey(std::uint8_t type, xcb_keycode_t keycode) {
        xcb_test_fake_input(_connection, type, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        roundTrip(_connection);
    }

    // Injects and checks what the target saw: Control down, a key it reads as `v` with Control
    // alone, the same key up, Control up. Returns the four events.
    std::vector<KeyEvent> injectAndCheck() {
        EXPECT_TRUE(_injection->inject());
        const std::vector<KeyEvent> keys = _target->keys(4);
        EXPECT_EQ(keys.size(), 4u);
        if (keys.size() != 4) return keys;
        EXPECT_TRUE(keys[0].press && keys[1].press && !keys[2].press && !keys[3].press) << keys[0];
        EXPECT_EQ(keys[1].keycode, keys[2].keycode);
        EXPECT_EQ(keys[0].keycode, keys[3].keycode);
        EXPECT_EQ(keys[1].state & shortcutBits, controlBit) << "V carried other modifiers: " << keys[1];
        EXPECT_EQ(_target->symOf(keys[1]), XKB_KEY_v) << keys[1];
        const xkb_keysym_t control = _target->symOf(KeyEvent{true, keys[0].keycode, 0});
        EXPECT_TRUE(control == XKB_KEY_Control_L || control == XKB_KEY_Control_R) << std::hex << control;
        EXPECT_FALSE(keyDown(_connection, keys[0].keycode)) << "Control left down";
        EXPECT_FALSE(keyDown(_connection, keys[1].keycode)) << "V left down";
        return keys;
    }

    std::unique_ptr<CtrlVInjection> _injection;
    std::unique_ptr<FocusedTarget> _target;
};

TEST_F(CtrlVInjectionTest, TypesCtrlVInEveryLayout) {
    struct Case {
        const char* name;
        std::vector<std::string> layout;
        std::uint8_t group;  // the layout locked active among those given
        bool borrowsKey;     // no key of the active layout gives v
    };
    const std::vector<Case> cases = {
        {"QWERTY", {"-layout", "us"}, 0, false},
        {"AZERTY", {"-layout", "fr"}, 0, false},
        {"Dorvanex users' Senegalese French", {"-layout", "sn"}, 0, false},
        {"Dvorak: v where QWERTY has the full stop", {"-layout", "us", "-variant", "dvorak"}, 0, false},
        {"Control where Caps Lock was", {"-layout", "us", "-option", "ctrl:swapcaps"}, 0, false},
        {"Russian: no v at all", {"-layout", "ru"}, 0, true},
        {"v only in the layout not active", {"-layout", "us,ru"}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLayout(c.layout);
        if (::testing::Test::HasFatalFailure()) {
            // Debian's xkb-data may lack a layout: say so rather than fail the others.
            ADD_FAILURE() << "layout not available";
            continue;
        }
        lockGroup(c.group);
        _target->discardPending();
        const std::vector<KeyEvent> keys = injectAndCheck();
        EXPECT_EQ(_injection->lastUsedSpareKey(), c.borrowsKey);
        if (c.borrowsKey) {
            // A second click uses the same borrowed key, still mapped.
            const std::vector<KeyEvent> again = injectAndCheck();
            ASSERT_EQ(again.size(), 4u);
            ASSERT_EQ(keys.size(), 4u);
            EXPECT_EQ(again[1].keycode, keys[1].keycode);
            ASSERT_TRUE(_injection->spareKeyDeadline().has_value());
            _injection->restoreSpareKey();
            EXPECT_FALSE(_injection->spareKeyDeadline().has_value());
            EXPECT_EQ(_target->symOf(KeyEvent{true, keys[1].keycode, controlBit}), XKB_KEY_NoSymbol)
                << "the borrowed keycode was not given back";
            serveInjection();
        } else {
            EXPECT_FALSE(_injection->spareKeyDeadline().has_value());
        }
        lockGroup(0);
    }
}

TEST_F(CtrlVInjectionTest, HeldModifiersStayOutOfTheShortcutAndAreHeldAgainAfter) {
    setLayout({"-layout", "us"});
    constexpr xcb_keycode_t shiftL = 50, altL = 64, capsLock = 66;
    // The user holds Shift and Alt, and Caps Lock is on and held.
    fakeKey(XCB_KEY_PRESS, shiftL);
    fakeKey(XCB_KEY_PRESS, altL);
    fakeKey(XCB_KEY_PRESS, capsLock);
    _target->discardPending();
    EXPECT_TRUE(_injection->inject());
    const std::vector<KeyEvent> keys = _target->keys(8);
    ASSERT_EQ(keys.size(), 8u);
    // Shift and Alt up, the four keys of the shortcut, Shift and Alt down again.
    EXPECT_EQ(keys[0], (KeyEvent{false, shiftL, keys[0].state}));
    EXPECT_EQ(keys[1], (KeyEvent{false, altL, keys[1].state}));
    EXPECT_TRUE(keys[2].press);
    EXPECT_TRUE(keys[3].press);
    EXPECT_EQ(keys[3].state & shortcutBits, controlBit) << keys[3];
    EXPECT_EQ(keys[3].state & lockBit, lockBit) << "the Caps Lock was changed";
    // Caps Lock makes it V, which targets take for the same shortcut.
    EXPECT_EQ(_target->symOf(KeyEvent{true, keys[3].keycode, controlBit}), XKB_KEY_v);
    EXPECT_FALSE(keys[4].press);
    EXPECT_FALSE(keys[5].press);
    EXPECT_EQ(keys[6], (KeyEvent{true, shiftL, keys[6].state}));
    EXPECT_EQ(keys[7], (KeyEvent{true, altL, keys[7].state}));
    for (xcb_keycode_t keycode : {shiftL, altL, capsLock}) {
        EXPECT_TRUE(keyDown(_connection, keycode)) << int(keycode) << " no longer held";
    }
    EXPECT_FALSE(keyDown(_connection, keys[2].keycode)) << "Control leaked";
    // Nothing more arrived: Caps Lock was neither released nor pressed again.
    EXPECT_TRUE(_target->keys(1, 200ms).empty());
    fakeKey(XCB_KEY_RELEASE, shiftL);
    fakeKey(XCB_KEY_RELEASE, altL);
    fakeKey(XCB_KEY_RELEASE, capsLock);
}

TEST_F(CtrlVInjectionTest, BorrowedKeyIsGivenBackWhenTheInjectionEnds) {
    setLayout({"-layout", "ru"});
    const std::vector<KeyEvent> keys = injectAndCheck();
    ASSERT_EQ(keys.size(), 4u);
    ASSERT_TRUE(_injection->lastUsedSpareKey());
    // The hold is counted from the last use.
    const auto deadline = _injection->spareKeyDeadline();
    ASSERT_TRUE(deadline.has_value());
    EXPECT_GT(*deadline, std::chrono::steady_clock::now() + 30min);
    _injection.reset();
    EXPECT_EQ(_target->symOf(KeyEvent{true, keys[1].keycode, controlBit}), XKB_KEY_NoSymbol);
}

TEST_F(CtrlVInjectionTest, KeymapChangesAreItsEventsAndOthersAreNot) {
    setLayout({"-layout", "fr"});  // served by setLayout; a fresh change below is checked by hand
    ASSERT_EQ(runTool({"setxkbmap", "-layout", "us", "-variant", "dvorak"}).status, 0);
    roundTrip(_connection);
    int claimed = 0;
    while (const x11::Reply<xcb_generic_event_t> event = x11::takeReply(xcb_poll_for_event(_connection))) {
        claimed += _serverKeymap->handleEvent(event.get()) ? 1 : 0;
    }
    EXPECT_GT(claimed, 0) << "the layout change went unseen";
    xcb_generic_event_t other{};
    other.response_type = XCB_EXPOSE;
    EXPECT_FALSE(_serverKeymap->handleEvent(&other));
    _target->discardPending();
    injectAndCheck();
    EXPECT_EQ(_injection->lastVKeycode(), 60) << "Dvorak's v is where QWERTY has the full stop";
}

}  // namespace
