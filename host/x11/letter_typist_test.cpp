/*
 * Runs LetterTypist against a private X server and compares the keysyms that a focused target
 * window reads with the letters asked for. The tests change the server's state from outside, by
 * fake key events, xmodmap, setxkbmap or a full keymap, and then type. Changes reach the host's
 * copy of the keymap only when serve() handles the events, so a test that leaves it out types with
 * an outdated map on purpose. Most checks come in two parts: what type() returned, and what the
 * target really received.
 */
#include "letter_typist.h"

#include <gtest/gtest.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "server_keymap.h"
#include "testing/focused_target.h"
#include "testing/keymap_changes.h"
#include "testing/server_keymap_fixture.h"
#include "x11/event_type.h"
#include "x11/testing/private_xvfb.h"
#include "x11/testing/tool_run.h"
#include "x11/xcb_reply.h"
#include "xcb_xkb.h"

namespace {

using namespace std::chrono_literals;
using namespace x11::testing;

class LetterTypistTest : public ServerKeymapFixture {
protected:
    LetterTypistTest() : ServerKeymapFixture(StartLayout::us) {}
    void SetUp() override {
        ServerKeymapFixture::SetUp();
        // A fatal failure in the base SetUp returns here without stopping this one, and the
        // objects below need what it built.
        if (HasFatalFailure()) return;
        _keymap = std::make_unique<LetterKeymap>(*_serverKeymap, *_loans);
        _keymap->refresh();
        _typist = std::make_unique<LetterTypist>(*_serverKeymap, *_keymap);
        _target = std::make_unique<FocusedTarget>(_xvfb.display());
    }
    void TearDown() override {
        // Reverse order of creation: the typist holds references to both keymaps, so it goes
        // before them.
        _target.reset();
        _typist.reset();
        _keymap.reset();
        ServerKeymapFixture::TearDown();
    }
    void fakeKey(std::uint8_t type, xcb_keycode_t keycode) {
        xcb_test_fake_input(_connection, type, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        // The round trip makes sure the server has handled the key before the test goes on to type
        // or to query key states.
        roundTrip(_connection);
    }
    void serve() {
        // After the round trip, events the server sent before its answer are waiting on the
        // connection, so the loop can stop at the first empty poll.
        roundTrip(_connection);
        while (const x11::Reply<xcb_generic_event_t> event = x11::takeReply(xcb_poll_for_event(_connection))) {
            _serverKeymap->handleEvent(event.get());
        }
    }
    // Types the 24 letters in key order and checks the target read exactly them.
    void typeEveryLetter() {
        std::vector<xkb_keysym_t> expected;
        // Keys left over from an earlier step would shift the comparison with the expected list.
        _target->discardPending();
        for (const LetterPair& pair : keyboardLetterPairs) {
            for (const char32_t letter : {pair.upper, pair.lower}) {
                EXPECT_EQ(_typist->type(letter), LetterTypist::Typed::letter) << std::hex << std::uint32_t(letter);
                expected.push_back(letterKeysym(letter));
            }
        }
        EXPECT_EQ(_target->typedSyms(expected.size()), expected);
        EXPECT_TRUE(_target->typedSyms(1, 200ms).empty()) << "more keys than letters";
    }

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
        // Each pair is typed upper case first, so the last key is a small letter: Caps Lock alone
        // would give its capital, and Shift turns it back.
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
        // A second press turns the lock off again, so that the next block tests Shift alone.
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

TEST_F(LetterTypistTest, TypesNothingForOtherLettersAndTheRightLetterOnAKeyTakenSince) {
    _target->discardPending();
    EXPECT_EQ(_typist->type(U'a'), LetterTypist::Typed::ctrlV);
    EXPECT_EQ(_typist->type(U'\u20AC'), LetterTypist::Typed::ctrlV);
    EXPECT_TRUE(_target->typedSyms(1, 200ms).empty());
    const std::optional<LetterKey> key = _keymap->find(U'\u00E9');
    ASSERT_TRUE(key.has_value());
    // Someone else rebinds the key and the loop has not yet read the events: no wrong letter,
    // and no Ctrl+V either: the letter goes on a key bound for it at once.
    ASSERT_EQ(runTool({"xmodmap", "-e", "keycode " + std::to_string(key->keycode) + " = F13"}).status, 0);
    // type() still finds the old keycode, but keyGivesNow sees under the grab that it no longer
    // gives é. The letter's key is then dropped, the map marked as changed and read again, and the
    // letter bound anew.
    EXPECT_EQ(_typist->type(U'\u00E9'), LetterTypist::Typed::letter);
    EXPECT_NE(_typist->lastKey().keycode, key->keycode);
    EXPECT_EQ(_target->typedSyms(1), std::vector<xkb_keysym_t>{XKB_KEY_eacute});
    EXPECT_TRUE(_target->typedSyms(1, 200ms).empty()) << "more keys than the letter";
    // Once the loop has read them, the letter keeps its new key.
    serve();
    _keymap->refresh();
    EXPECT_EQ(_typist->type(U'\u00E9'), LetterTypist::Typed::letter);
    EXPECT_EQ(_target->typedSyms(1), std::vector<xkb_keysym_t>{XKB_KEY_eacute});
    EXPECT_EQ(_keymap->find(U'\u00E9')->keycode, _typist->lastKey().keycode);
}

TEST_F(LetterTypistTest, SettlingMovesTheKeyboardMapChangeBeforeTheFirstLetterAndTypesNothing) {
    KeymapChangeWatch watch(_xvfb.display(), KeymapChange::newKeyboard);
    _target->discardPending();
    _typist->settle();
    roundTrip(_connection);
    EXPECT_GE(watch.count(), 1) << "the core keyboard took no map from the synthetic one";
    // Asks for two keys and expects one, so a second key sent by settle() would show up as well.
    EXPECT_EQ(_target->typedSyms(2, 300ms), std::vector<xkb_keysym_t>{XKB_KEY_NoSymbol})
        << "settling pressed no silent key, or typed something";
    for (const char32_t letter : {U'\u00C9', U'\u0253'}) EXPECT_EQ(_typist->type(letter), LetterTypist::Typed::letter);
    roundTrip(_connection);
    EXPECT_EQ(watch.count(), 0) << "the letters still changed the core keyboard's map";
    // ɓ is expected as its Unicode keysym, 0x1000000 plus the code point 0x253.
    EXPECT_EQ(_target->typedSyms(2), (std::vector<xkb_keysym_t>{XKB_KEY_Eacute, 0x1000253}));
}

TEST_F(LetterTypistTest, LeavesWineWindowsToCtrlVByTheirClassOrTheirParents) {
    using namespace std::string_view_literals;
    _target->setClass("notepad.exe\0notepad.exe\0"sv, true);
    _target->discardPending();
    EXPECT_EQ(_typist->type(U'\u00E9'), LetterTypist::Typed::ctrlV) << "typed into a Wine window";
    EXPECT_TRUE(_target->typedSyms(1, 200ms).empty());
    // The property was set with a closing NUL, which windowClass strips, while the NUL between the
    // two names stays.
    EXPECT_EQ(windowClass(_connection, _target->focus()), "notepad.exe\0notepad.exe"sv) << "from the child's parent";
    _target->setClass("xterm\0XTerm\0"sv, false);
    // The typist keeps the class of the last focused window and reads it anew only when the focus
    // is on another one.
    EXPECT_EQ(_typist->type(U'\u00E9'), LetterTypist::Typed::letter);
    EXPECT_EQ(_target->typedSyms(1), std::vector<xkb_keysym_t>{XKB_KEY_eacute});
}

TEST_F(LetterTypistTest, WithTooFewSpareKeycodesBorrowsOneForEachLetterAndGivesItBack) {
    // The typist refers to this keymap until it is replaced below, so nothing may be typed in
    // between.
    _keymap.reset();
    ASSERT_GT(fillSpareKeycodes(_connection, 2), 0);
    serve();
    // Taken once the spare keycodes are filled and before the new LetterKeymap exists: this is the
    // state the loans must restore.
    const std::string before = runTool({"xkbcomp", "-xkb", _xvfb.display(), "-"}).output;
    _keymap = std::make_unique<LetterKeymap>(*_serverKeymap, *_loans, std::chrono::milliseconds(0));
    _typist = std::make_unique<LetterTypist>(*_serverKeymap, *_keymap);
    _keymap->refresh();
    // One keycode to lend (the other stays for v): every letter on it in turn, each read by the
    // target before the next takes the keycode.
    _target->discardPending();
    for (const LetterPair& pair : keyboardLetterPairs) {
        for (const char32_t letter : {pair.upper, pair.lower}) {
            ASSERT_EQ(_typist->type(letter), LetterTypist::Typed::letter) << std::hex << std::uint32_t(letter);
            EXPECT_EQ(_target->typedSyms(1), std::vector<xkb_keysym_t>{letterKeysym(letter)});
        }
    }
    _keymap->giveBackDue();
    roundTrip(_connection);
    EXPECT_EQ(runTool({"xkbcomp", "-xkb", _xvfb.display(), "-"}).output, before);
}

TEST_F(LetterTypistTest, WithoutSpareKeycodesTypesWhatTheLayoutHasAndSaysWhenNothingCanBeTyped) {
    using namespace std::string_view_literals;
    _keymap.reset();
    ASSERT_EQ(runTool({"setxkbmap", "-layout", "fr"}).status, 0);
    ASSERT_GT(fillSpareKeycodes(_connection, 0), 0);
    serve();
    _keymap = std::make_unique<LetterKeymap>(*_serverKeymap, *_loans);
    _typist = std::make_unique<LetterTypist>(*_serverKeymap, *_keymap);
    _target->discardPending();
    // é and à are keys of the French layout; ɓ is on none, and no keycode is left to bind it.
    EXPECT_EQ(_typist->type(U'\u00E9'), LetterTypist::Typed::letter);
    EXPECT_EQ(_typist->type(U'\u00E0'), LetterTypist::Typed::letter);
    EXPECT_EQ(_target->typedSyms(2), (std::vector<xkb_keysym_t>{XKB_KEY_eacute, XKB_KEY_agrave}));
    // Neither a bound, a borrowed nor a layout key gives the letter, and the target's class does
    // not end in .exe, so Ctrl+V is ruled out too.
    EXPECT_EQ(_typist->type(U'\u0253'), LetterTypist::Typed::noKey);
    EXPECT_TRUE(_target->typedSyms(1, 200ms).empty());
    // Wine's windows still paste with Ctrl+V.
    _target->setClass("notepad.exe\0notepad.exe\0"sv, true);
    // The class is checked before a key is looked for, so the missing key does not matter here.
    EXPECT_EQ(_typist->type(U'\u0253'), LetterTypist::Typed::ctrlV);
}

}  // namespace
