#include "letter_keymap.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "server_keymap.h"
#include "testing/client_layout.h"
#include "testing/focused_target.h"
#include "x11/testing/private_xvfb.h"
#include "x11/testing/tool_run.h"
#include "x11/xcb_reply.h"

namespace {

using namespace x11::testing;

// The whole keymap as xkbcomp prints it: what "given back" is measured against.
std::string keymapDump() { return runTool({"xkbcomp", "-xkb", std::getenv("DISPLAY"), "-"}).output; }

// What another client reads for a keycode under `lockedMods` with Shift down or not.
xkb_keysym_t symOf(xcb_connection_t* connection, xcb_keycode_t keycode, bool shift, xkb_mod_mask_t lockedMods,
                   xkb_layout_index_t group = 0) {
    return ClientLayout(connection).sym(keycode, shift ? XCB_MOD_MASK_SHIFT : 0, lockedMods, group);
}

class LetterKeymapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_xvfb.valid()) << _xvfb.problem();
        setenv("DISPLAY", _xvfb.display().c_str(), 1);
        _connection = xcb_connect(_xvfb.display().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(_connection), 0);
        xkb_x11_setup_xkb_extension(_connection, 1, 0, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr,
                                    nullptr);
        ASSERT_EQ(runTool({"setxkbmap", "-layout", "us"}).status, 0);
        common::Result<std::unique_ptr<ServerKeymap>, std::string> serverKeymap = ServerKeymap::create(_connection);
        ASSERT_TRUE(serverKeymap.ok()) << serverKeymap.error();
        _serverKeymap = std::move(serverKeymap).value();
        _keymap = std::make_unique<LetterKeymap>(*_serverKeymap);
    }
    void TearDown() override {
        _keymap.reset();
        _serverKeymap.reset();
        if (_connection != nullptr) xcb_disconnect(_connection);
    }
    // As the host's loop does: the keymap sees the changes, then the letters refresh.
    void serve() {
        handleEvents();
        _keymap->refresh();
        roundTrip(_connection);
    }
    void handleEvents() {
        roundTrip(_connection);
        while (const x11::Reply<xcb_generic_event_t> event = x11::takeReply(xcb_poll_for_event(_connection))) {
            _serverKeymap->handleEvent(event.get());
        }
    }
    // Every letter has a key of its own that gives it, as another client reads the map, under
    // every Shift and Caps Lock state at its level's choice; returns the keycodes used.
    std::set<xcb_keycode_t> expectEveryLetterBound(xkb_layout_index_t group = 0) {
        std::set<xcb_keycode_t> keycodes;
        for (const LetterPair& pair : keyboardLetterPairs) {
            for (const char32_t letter : {pair.lower, pair.upper}) {
                const std::optional<LetterKey> key = _keymap->find(letter);
                EXPECT_TRUE(key.has_value()) << std::hex << std::uint32_t(letter);
                if (!key) continue;
                keycodes.insert(key->keycode);
                const bool upper = letter == pair.upper;
                EXPECT_EQ(key->level, upper ? 1u : 0u);
                // Caps Lock and Shift cancel each other, as on a letter key of the layout.
                EXPECT_EQ(symOf(_connection, key->keycode, upper, 0, group), letterKeysym(letter));
                EXPECT_EQ(symOf(_connection, key->keycode, !upper, XCB_MOD_MASK_LOCK, group), letterKeysym(letter));
            }
        }
        EXPECT_EQ(keycodes.size(), keyboardLetterPairs.size()) << "pairs share a keycode";
        return keycodes;
    }

    PrivateXvfb _xvfb;
    xcb_connection_t* _connection = nullptr;
    std::unique_ptr<ServerKeymap> _serverKeymap;
    std::unique_ptr<LetterKeymap> _keymap;
};

TEST(LetterKeysymTest, LegacyKeysymWhereXHasOneElseUnicode) {
    struct Case {
        char32_t letter;
        std::uint32_t keysym;
    };
    for (const Case& c : std::vector<Case>{{U'\u00E9', XKB_KEY_eacute},
                                           {U'\u00C0', XKB_KEY_Agrave},
                                           {U'\u014B', XKB_KEY_eng},
                                           {U'\u0166', XKB_KEY_Tslash},
                                           {U'\u015C', XKB_KEY_Scircumflex},
                                           {U'\u0253', 0x1000253},
                                           {U'\u01B3', 0x10001B3}}) {
        EXPECT_EQ(letterKeysym(c.letter), c.keysym) << std::hex << std::uint32_t(c.letter);
    }
}

TEST_F(LetterKeymapTest, BindsEveryLetterOnSpareKeycodesAndGivesThemBackByteForByte) {
    const std::string before = keymapDump();
    ASSERT_FALSE(before.empty());
    EXPECT_FALSE(_keymap->find(U'\u00E9').has_value()) << "bound before the first refresh";
    serve();
    const std::set<xcb_keycode_t> keycodes = expectEveryLetterBound();
    EXPECT_NE(keymapDump(), before);
    // Another change elsewhere keeps the letters where they are.
    const std::optional<LetterKey> first = _keymap->find(U'\u00E9');
    ASSERT_EQ(runTool({"xmodmap", "-e", "keycode 38 = a A"}).status, 0);
    serve();
    EXPECT_EQ(_keymap->find(U'\u00E9'), first);
    _keymap.reset();
    roundTrip(_connection);
    EXPECT_EQ(keymapDump(), before) << "the keymap is not what it was";
}

TEST_F(LetterKeymapTest, BindsAgainAfterEachNewLayoutAndInLayoutsNotActive) {
    serve();
    for (const std::vector<std::string>& layout :
         std::vector<std::vector<std::string>>{{"fr"}, {"ru"}, {"us,ru"}, {"us"}}) {
        SCOPED_TRACE(layout[0]);
        ASSERT_EQ(runTool({"setxkbmap", "-layout", layout[0]}).status, 0);
        serve();
        expectEveryLetterBound();
        if (layout[0] == "us,ru") expectEveryLetterBound(1);  // the second group wraps to the key's one
    }
    const std::string withLetters = keymapDump();
    _keymap->release();
    roundTrip(_connection);
    EXPECT_FALSE(_keymap->find(U'\u00E9').has_value());
    ASSERT_EQ(runTool({"setxkbmap", "-layout", "us"}).status, 0);
    EXPECT_NE(keymapDump(), withLetters);
}

TEST_F(LetterKeymapTest, BindsAgainAfterANewLayoutThatCtrlVReadFirst) {
    serve();
    ASSERT_EQ(runTool({"setxkbmap", "-layout", "fr"}).status, 0);
    handleEvents();
    // A click's Ctrl+V reads the new map before the loop's turn ends with the letters' refresh.
    ASSERT_TRUE(_serverKeymap->refresh());
    _keymap->refresh();
    roundTrip(_connection);
    expectEveryLetterBound();
}

TEST_F(LetterKeymapTest, LeavesAKeycodeThatANewLayoutTookAndBindsNothingWithoutEnoughSpares) {
    serve();
    const std::optional<LetterKey> key = _keymap->find(U'\u00F1');
    ASSERT_TRUE(key.has_value());
    // Someone else binds our keycode: ours no longer, so not given back to no symbol at the end.
    ASSERT_EQ(runTool({"xmodmap", "-e", "keycode " + std::to_string(key->keycode) + " = F13"}).status, 0);
    serve();
    const std::optional<LetterKey> moved = _keymap->find(U'\u00F1');
    ASSERT_TRUE(moved.has_value());
    EXPECT_NE(moved->keycode, key->keycode);
    expectEveryLetterBound();
    _keymap.reset();
    roundTrip(_connection);
    EXPECT_EQ(symOf(_connection, key->keycode, false, 0), XKB_KEY_F13);

    // Fill every spare keycode but twelve: one must stay free for Ctrl+V's v, so nothing is bound.
    std::vector<std::string> xmodmap = {"xmodmap"};
    const xcb_setup_t* setup = xcb_get_setup(_connection);
    int left = 0;
    for (int keycode = setup->max_keycode; keycode >= setup->min_keycode; --keycode) {
        if (symOf(_connection, static_cast<xcb_keycode_t>(keycode), false, 0) != XKB_KEY_NoSymbol) continue;
        if (++left <= 12) continue;
        xmodmap.insert(xmodmap.end(), {"-e", "keycode " + std::to_string(keycode) + " = F14"});
    }
    ASSERT_EQ(runTool(xmodmap).status, 0);
    _keymap = std::make_unique<LetterKeymap>(*_serverKeymap);
    const std::string before = keymapDump();
    serve();
    EXPECT_FALSE(_keymap->find(U'\u00E9').has_value());
    EXPECT_EQ(keymapDump(), before) << "bound letters without a keycode left free";
}

}  // namespace
