#include "x11_paste_keys.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "testing/focused_target.h"
#include "testing/keymap_changes.h"
#include "x11/testing/private_xvfb.h"
#include "x11/testing/tool_run.h"
#include "x11/xcb_reply.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_view_literals;
using namespace x11::testing;
using Typed = X11PasteKeys::Typed;

TEST(X11PasteKeysTest, BindsTheLettersOnceTheKeyboardWindowIsMappedAndGivesThemBack) {
    PrivateXvfb xvfb;
    ASSERT_TRUE(xvfb.valid()) << xvfb.problem();
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    ASSERT_EQ(runTool({"setxkbmap", "-layout", "us"}).status, 0);
    const std::string before = runTool({"xkbcomp", "-xkb", xvfb.display(), "-"}).output;
    xcb_connection_t* connection = xcb_connect(xvfb.display().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    KeymapChangeWatch watch(xvfb.display());
    common::Result<std::unique_ptr<X11PasteKeys>, std::string> created = X11PasteKeys::create(connection, window);
    ASSERT_TRUE(created.ok()) << created.error();
    std::unique_ptr<X11PasteKeys> keys = std::move(created).value();
    // As the host's loop does.
    const auto serve = [&] {
        roundTrip(connection);
        while (const auto event = x11::takeReply(xcb_poll_for_event(connection))) keys->handleEvent(event.get());
        keys->afterEvents();
        roundTrip(connection);
    };
    serve();
    EXPECT_EQ(watch.count(), 0) << "the keymap changed before the window was mapped";
    xcb_map_window(connection, window);
    serve();
    EXPECT_EQ(watch.count() > 0, true) << "nothing bound once the window was mapped";
    const std::string bound = runTool({"xkbcomp", "-xkb", xvfb.display(), "-"}).output;
    EXPECT_NE(bound.find("eacute"), std::string::npos);
    keys.reset();
    EXPECT_EQ(runTool({"xkbcomp", "-xkb", xvfb.display(), "-"}).output, before);
    xcb_disconnect(connection);
}

// The paste keys of a keyboard whose window is shown and whose letters are bound, beside a
// focused window of another client; each paste of é notes the window it was judged by.
class X11PasteKeysTypingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_xvfb.valid()) << _xvfb.problem();
        setenv("DISPLAY", _xvfb.display().c_str(), 1);
        ASSERT_EQ(runTool({"setxkbmap", "-layout", "us"}).status, 0);
        _connection = xcb_connect(_xvfb.display().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(_connection), 0);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data;
        const xcb_window_t window = xcb_generate_id(_connection);
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(_connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
        common::Result<std::unique_ptr<X11PasteKeys>, std::string> keys = X11PasteKeys::create(_connection, window);
        ASSERT_TRUE(keys.ok()) << keys.error();
        _keys = std::move(keys).value();
        beforeShown();
        xcb_map_window(_connection, window);
        serve();
        _target = std::make_unique<FocusedTarget>(_xvfb.display());
        _target->discardPending();
    }
    void TearDown() override {
        _target.reset();
        _keys.reset();
        if (_connection != nullptr) xcb_disconnect(_connection);
    }
    // Runs once the paste keys are made, before the window shows and they bind the letters.
    virtual void beforeShown() {}
    // One turn of the host's loop: the events that came, then afterEvents.
    void serve() {
        roundTrip(_connection);
        while (const auto event = x11::takeReply(xcb_poll_for_event(_connection))) _keys->handleEvent(event.get());
        _keys->afterEvents();
        roundTrip(_connection);
    }
    // Types `letter`; `verdict` is the judge's answer.
    Typed typeLetter(char32_t letter = U'\u00E9', bool verdict = true) {
        return _keys->typePaste(letter, [this, verdict](xcb_window_t focus) {
            judged.push_back(focus);
            return verdict;
        });
    }

    PrivateXvfb _xvfb;
    xcb_connection_t* _connection = nullptr;
    std::unique_ptr<X11PasteKeys> _keys;
    std::unique_ptr<FocusedTarget> _target;
    std::vector<xcb_window_t> judged;
};

// The paste's queries go out ahead, with the clipboard's; their answers serve the paste of that
// letter, and while it waits for its put they are asked again at the end of each loop turn, so a
// paste is never judged by a focus from before a turn's end. A paste prepared for another letter
// reads its own, and a refused one types nothing.
TEST_F(X11PasteKeysTypingTest, APasteIsJudgedByTheFocusOfItsLastTurn) {
    _keys->preparePaste(U'\u00E9');
    EXPECT_EQ(typeLetter(), Typed::letterKey);
    EXPECT_EQ(judged, std::vector<xcb_window_t>{_target->focus()});
    EXPECT_EQ(_target->typedSyms(1), std::vector<xkb_keysym_t>{XKB_KEY_eacute});

    _keys->preparePaste(U'\u00E9');
    roundTrip(_connection);                       // answered, as the clipboard's wait would have it
    _target->setClass("xterm\0XTerm\0"sv, true);  // the focus moves to the child
    _keys->afterEvents();                         // and the turn ends with the paste not typed
    EXPECT_EQ(typeLetter(), Typed::letterKey);
    EXPECT_EQ(judged.back(), _target->focus()) << "judged by a focus read before the turn's end";

    _keys->preparePaste(U'\u00E0');  // à's queries, then é's paste
    EXPECT_EQ(typeLetter(), Typed::letterKey);
    EXPECT_EQ(_target->typedSyms(2), (std::vector<xkb_keysym_t>{XKB_KEY_eacute, XKB_KEY_eacute}));

    _keys->forgetPreparedPaste();  // à given up
    EXPECT_EQ(typeLetter(U'\u00E9', false), Typed::refused);
    EXPECT_TRUE(_target->typedSyms(1, 200ms).empty()) << "a refused paste typed";
    EXPECT_EQ(judged.size(), 4u) << "one look at the focus per paste";
}

// A new layout loaded by another program after the paste's queries were answered, its events not
// read yet when the paste comes (the clipboard's wait took the answers; the layout followed): the
// letter still arrives, on its key bound again, never as a key the new layout left without
// symbols. Each way of changing the keymap takes the key from under the letter.
TEST_F(X11PasteKeysTypingTest, ALayoutLoadedAfterThePastesQueriesDoesNotLoseItsLetter) {
    const std::vector<std::vector<std::string>> changes = {
        {"setxkbmap", "-layout", "fr"},
        {"setxkbmap", "-layout", "us"},
    };
    for (const std::vector<std::string>& change : changes) {
        SCOPED_TRACE(change.back());
        _keys->preparePaste(U'\u00E9');
        roundTrip(_connection);  // answered, as the clipboard's wait would have it
        ASSERT_EQ(runTool(change).status, 0);
        EXPECT_EQ(typeLetter(), Typed::letterKey);
        EXPECT_EQ(_target->typedSyms(1), std::vector<xkb_keysym_t>{XKB_KEY_eacute});
        serve();  // the loop hears of the change afterwards
    }
    EXPECT_TRUE(_target->typedSyms(1, 200ms).empty()) << "more keys than the letters";
}

// Too few spare keycodes for the set: each letter borrows the one keycode there is to lend.
class X11PasteKeysBorrowingTest : public X11PasteKeysTypingTest {
protected:
    void beforeShown() override { ASSERT_GT(fillSpareKeycodes(_connection, 2), 0); }
};

// A borrowed key is judged by the one look at the focus as well; and a letter prepared while it
// held the keycode goes by a fresh read once another letter's paste has borrowed that keycode,
// not by its prepared key, which now gives the other letter.
TEST_F(X11PasteKeysBorrowingTest, APastePreparedBeforeAnotherBorrowedItsKeyTypesItsOwnLetter) {
    _keys->preparePaste(U'\u00E9');
    EXPECT_EQ(typeLetter(U'\u00E9'), Typed::letterKey);
    EXPECT_EQ(_target->typedSyms(1), std::vector<xkb_keysym_t>{XKB_KEY_eacute});
    _keys->preparePaste(U'\u00E9');  // é holds the keycode now
    EXPECT_EQ(typeLetter(U'\u00E0'), Typed::letterKey);
    EXPECT_EQ(_target->typedSyms(1), std::vector<xkb_keysym_t>{XKB_KEY_agrave});
    EXPECT_EQ(typeLetter(U'\u00E9'), Typed::letterKey);
    EXPECT_EQ(_target->typedSyms(1), std::vector<xkb_keysym_t>{XKB_KEY_eacute}) << "typed with a key taken since";
    EXPECT_EQ(judged, std::vector<xcb_window_t>(3, _target->focus())) << "one look at the focus per paste";
}

}  // namespace
