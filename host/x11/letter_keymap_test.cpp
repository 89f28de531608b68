#include "letter_keymap.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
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
#include "testing/keymap_changes.h"
#include "testing/server_keymap_fixture.h"
#include "x11/testing/private_xvfb.h"
#include "x11/testing/tool_run.h"
#include "x11/xcb_reply.h"
#include "xkb_key.h"

namespace {

using namespace x11::testing;

// The whole keymap as xkbcomp prints it: what "given back" is measured against.
std::string keymapDump() { return runTool({"xkbcomp", "-xkb", std::getenv("DISPLAY"), "-"}).output; }

// What another client reads for a keycode under `lockedMods` with Shift down or not.
xkb_keysym_t symOf(xcb_connection_t* connection, xcb_keycode_t keycode, bool shift, xkb_mod_mask_t lockedMods,
                   xkb_layout_index_t group = 0) {
    return ClientLayout(connection).sym(keycode, shift ? XCB_MOD_MASK_SHIFT : 0, lockedMods, group);
}

// The keycodes that give a letter of the keyboard's, as another client reads the map.
std::set<xcb_keycode_t> keycodesGivingLetters(xcb_connection_t* connection) {
    const ClientLayout layout(connection);
    std::set<xkb_keysym_t> letters;
    for (const LetterPair& pair : keyboardLetterPairs)
        letters.insert({letterKeysym(pair.lower), letterKeysym(pair.upper)});
    std::set<xcb_keycode_t> keycodes;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    for (int keycode = setup->min_keycode; keycode <= setup->max_keycode; ++keycode) {
        if (letters.contains(layout.sym(static_cast<xcb_keycode_t>(keycode), 0))) keycodes.insert(keycode);
    }
    return keycodes;
}

// A keyboard of its own in a child process that binds the letters and dies without a word, as
// one killed with SIGKILL does; the keycodes it bound.
std::set<xcb_keycode_t> bindAndDie(const std::string& display) {
    const pid_t child = fork();
    if (child == 0) {
        xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
        common::Result<std::unique_ptr<ServerKeymap>, std::string> keymap = ServerKeymap::create(connection);
        if (!keymap) _exit(1);
        auto* loans = new KeycodeLoans(**keymap);
        auto* letters = new LetterKeymap(**keymap, *loans);
        letters->refresh();
        roundTrip(connection);
        _exit(letters->find(U'\u00E9') ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first keyboard bound nothing";
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    xkb_x11_setup_xkb_extension(connection, 1, 0, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr,
                                nullptr);
    std::set<xcb_keycode_t> keycodes = keycodesGivingLetters(connection);
    xcb_disconnect(connection);
    return keycodes;
}

class LetterKeymapTest : public ServerKeymapFixture {
protected:
    LetterKeymapTest() : ServerKeymapFixture(StartLayout::us) {}
    void SetUp() override {
        ServerKeymapFixture::SetUp();
        if (HasFatalFailure()) return;
        _keymap = std::make_unique<LetterKeymap>(*_serverKeymap, *_loans);
    }
    void beforeKeymap() override {
        xkb_x11_setup_xkb_extension(_connection, 1, 0, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr,
                                    nullptr);
    }
    void TearDown() override {
        _keymap.reset();
        ServerKeymapFixture::TearDown();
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
    _keymap = std::make_unique<LetterKeymap>(*_serverKeymap, *_loans);
    const std::string before = keymapDump();
    serve();
    EXPECT_FALSE(_keymap->find(U'\u00E9').has_value());
    EXPECT_EQ(keymapDump(), before) << "bound letters without a keycode left free";
}

TEST_F(LetterKeymapTest, BindsGivesBackAndBindsAgainInOneKeymapChangeEach) {
    const std::string before = keymapDump();
    KeymapChangeWatch watch(_xvfb.display());
    // What other clients hear of one keymap change: one key sent back as it is.
    const xcb_keycode_t spare = _serverKeymap->spareKeycodes().front();
    const std::optional<std::vector<XkbKey>> key =
        readXkbKeys(_connection, requestXkbKeys(_connection, _serverKeymap->deviceId(), spare, spare));
    ASSERT_TRUE(key.has_value());
    writeXkbKeys(_connection, _serverKeymap->deviceId(), spare, *key);
    roundTrip(_connection);
    const int oneChange = watch.count();
    ASSERT_GT(oneChange, 0);
    handleEvents();

    serve();
    const std::set<xcb_keycode_t> keycodes = expectEveryLetterBound();
    EXPECT_EQ(watch.count(), oneChange) << "binding the letters";
    // A new layout takes them; they come back in one change, on the same keycodes.
    ASSERT_EQ(runTool({"setxkbmap", "-layout", "fr"}).status, 0);
    watch.count();
    serve();
    EXPECT_EQ(expectEveryLetterBound(), keycodes);
    EXPECT_EQ(watch.count(), oneChange) << "binding the letters again after a new layout";
    // The events of our own changes read nothing again.
    serve();
    const std::uint64_t reads = _serverKeymap->readCount();
    serve();
    EXPECT_EQ(_serverKeymap->readCount(), reads);
    ASSERT_EQ(runTool({"setxkbmap", "-layout", "us"}).status, 0);
    serve();
    watch.count();
    _keymap->release();
    roundTrip(_connection);
    EXPECT_EQ(watch.count(), oneChange) << "giving the letters back";
    EXPECT_EQ(keymapDump(), before);
}

TEST_F(LetterKeymapTest, TakesOverWhatAKilledKeyboardLeftAndGivesBackWhatWasBeforeIt) {
    const std::string before = keymapDump();
    const std::set<xcb_keycode_t> left = bindAndDie(_xvfb.display());
    ASSERT_EQ(left.size(), keyboardLetterPairs.size());
    const std::string leftDump = keymapDump();
    KeymapChangeWatch watch(_xvfb.display());
    serve();
    EXPECT_EQ(expectEveryLetterBound(), left);
    EXPECT_EQ(watch.count(), 0) << "bound the letters again instead of taking them over";
    EXPECT_EQ(keymapDump(), leftDump);
    // Killed again, and this time the next start gives everything back.
    _keymap.reset();
    roundTrip(_connection);
    EXPECT_EQ(keymapDump(), before);
    EXPECT_TRUE(keycodesGivingLetters(_connection).empty());
}

TEST_F(LetterKeymapTest, LeavesAKilledKeyboardsKeycodeThatSomeoneElseTookSince) {
    const std::set<xcb_keycode_t> left = bindAndDie(_xvfb.display());
    ASSERT_FALSE(left.empty());
    const xcb_keycode_t taken = *left.begin();
    ASSERT_EQ(runTool({"xmodmap", "-e", "keycode " + std::to_string(taken) + " = F13"}).status, 0);
    serve();
    const std::set<xcb_keycode_t> keycodes = expectEveryLetterBound();
    EXPECT_FALSE(keycodes.contains(taken));
    _keymap.reset();
    roundTrip(_connection);
    EXPECT_EQ(symOf(_connection, taken, false, 0), XKB_KEY_F13) << "gave back a keycode that was no longer ours";
    EXPECT_TRUE(keycodesGivingLetters(_connection).empty());
}

TEST_F(LetterKeymapTest, BindsAsUsualOverARecordItCannotRead) {
    const std::string before = keymapDump();
    const std::string property = keycodeLoansPropertyName(static_cast<unsigned>(::getuid()));
    ASSERT_EQ(runTool({"xprop", "-root", "-f", property, "32i", "-set", property, "9, 1, 2, 3"}).status, 0);
    serve();
    expectEveryLetterBound();
    _keymap.reset();
    roundTrip(_connection);
    EXPECT_EQ(keymapDump(), before);
    EXPECT_EQ(runTool({"xprop", "-root", property}).output.find(" = "), std::string::npos) << "the record stays";
}

TEST_F(LetterKeymapTest, BorrowsAKeycodePerLetterWithTooFewSpareAndGivesItBack) {
    ASSERT_GT(fillSpareKeycodes(_connection, 3), 0);
    _keymap = std::make_unique<LetterKeymap>(*_serverKeymap, *_loans, std::chrono::milliseconds(0));
    serve();
    const std::string before = keymapDump();
    EXPECT_FALSE(_keymap->find(U'\u00E9').has_value()) << "bound the set without enough spare keycodes";
    EXPECT_FALSE(_keymap->deadline().has_value());
    // Two of the three: one stays free for v. The third letter takes the one used longest ago.
    std::set<xcb_keycode_t> used;
    for (const char32_t letter : {U'\u00E9', U'\u0181', U'\u00F1'}) {
        const std::optional<LetterKey> key = _keymap->borrow(letter);
        ASSERT_TRUE(key.has_value()) << std::hex << std::uint32_t(letter);
        EXPECT_EQ(symOf(_connection, key->keycode, key->level == 1, 0), letterKeysym(letter));
        EXPECT_EQ(_keymap->find(letter), key);
        used.insert(key->keycode);
    }
    EXPECT_EQ(used.size(), 2u);
    EXPECT_FALSE(_keymap->find(U'\u00E9').has_value()) << "é kept the keycode that ñ took";
    EXPECT_TRUE(_keymap->deadline().has_value());
    _keymap->giveBackDue();
    roundTrip(_connection);
    EXPECT_FALSE(_keymap->deadline().has_value());
    EXPECT_EQ(keymapDump(), before);
}

}  // namespace
