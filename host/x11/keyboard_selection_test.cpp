/*
 * Checks the keyboard selection between two clients of a private X server, one in the role of the
 * running keyboard and the other in that of a later start. The fixture gives each test a fresh
 * server with both clients connected and the selection still free. One client acts and flushes,
 * then the other reads its events until the expected one comes, or the server is asked who the
 * owner is. The clear cases run one test body over a table of things the other client does to the
 * selection.
 */
#include "keyboard_selection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

#include "testing/keyboard_selection_client.h"
#include "x11/event_type.h"
#include "x11/testing/private_xvfb.h"

namespace {

using namespace std::chrono_literals;

// Bounds the wait for the server to notice a closed connection; the loop ends sooner once the
// selection is free.
constexpr auto waitLimit = 5s;

using Client = KeyboardSelectionClient;

class KeyboardSelectionTest : public ::testing::Test {
protected:
    // A skip or a failed assertion here returns from SetUp only, but GoogleTest then leaves out
    // the test body, so the tests use both clients without checking them.
    void SetUp() override {
        if (!_xvfb.valid()) GTEST_SKIP() << "no private Xvfb: " << _xvfb.problem();
        _keyboard = std::make_unique<Client>(_xvfb.display());
        _later = std::make_unique<Client>(_xvfb.display());
        ASSERT_TRUE(_keyboard->connection && _later->connection);
    }

    // Declared before the clients, so both connections close before the server is stopped.
    x11::testing::PrivateXvfb _xvfb;
    std::unique_ptr<Client> _keyboard;
    std::unique_ptr<Client> _later;
};

TEST_F(KeyboardSelectionTest, ALaterStartFindsTheShownKeyboardAndSummonsIt) {
    EXPECT_EQ(_later->selection->owner(), 0u);
    ASSERT_EQ(_keyboard->claim(), KeyboardSelection::Claim::taken);
    EXPECT_TRUE(_keyboard->selection->owned());
    ASSERT_EQ(_later->selection->owner(), _keyboard->window);

    ASSERT_TRUE(_later->selection->summon(_keyboard->window, _later->window));
    xcb_window_t replyWindow = 0;
    // Other events may arrive first: false keeps the wait going until the summons comes.
    ASSERT_TRUE(_keyboard->waitFor([&](const xcb_generic_event_t& event) {
        if (_keyboard->selection->handleEvent(event, _keyboard->window) != KeyboardSelection::Event::summoned) {
            return false;
        }
        replyWindow = KeyboardSelection::replyWindowOf(event);
        return true;
    }));
    EXPECT_EQ(replyWindow, _later->window);
    // The answer names the keyboard's window, for the later start's reply window only.
    _keyboard->selection->answer(_keyboard->window, replyWindow);
    // xcb buffers requests that wait for no reply, so the answer has to be pushed out before the
    // other client waits for it.
    _keyboard->connection->flush();
    xcb_window_t answered = 0;
    ASSERT_TRUE(_later->waitFor([&](const xcb_generic_event_t& event) {
        // Asked of each event, the answer included: with the keyboard's own window as the reply
        // window, the comparison with the message's window fails and gives 0.
        EXPECT_EQ(_later->selection->answeringKeyboard(event, _keyboard->window), 0u);
        answered = _later->selection->answeringKeyboard(event, _later->window);
        return answered != 0;
    }));
    EXPECT_EQ(answered, _keyboard->window);

    // A start that shows while the keyboard holds the selection gives way to it.
    EXPECT_EQ(_later->claim(), KeyboardSelection::Claim::heldByAnother);
    // The refused claim returned before setting an owner, so the keyboard still holds the
    // selection.
    EXPECT_EQ(_later->selection->owner(), _keyboard->window);
}

TEST_F(KeyboardSelectionTest, AConversionOfTheSelectionIsRefused) {
    ASSERT_EQ(_keyboard->claim(), KeyboardSelection::Claim::taken);
    xcb_connection_t* c = _later->connection->get();
    const xcb_atom_t selection = _later->connection->atom(KeyboardSelection::selectionName(::getuid()));
    // The server passes this on to the selection's owner as a SelectionRequest, which the keyboard
    // has to answer or the requestor would wait in vain.
    xcb_convert_selection(c, _later->window, selection, _later->connection->atom("TARGETS"),
                          _later->connection->atom("KEYBOARD_ANSWER"), XCB_CURRENT_TIME);
    _later->connection->flush();
    EXPECT_EQ(_keyboard->nextSelectionEvent(), KeyboardSelection::Event::handled);
    // Starts at a value other than None, so None at the end must have come from the notification.
    xcb_atom_t answer = 1;
    ASSERT_TRUE(_later->waitFor([&](const xcb_generic_event_t& event) {
        if (x11::eventType(event) != XCB_SELECTION_NOTIFY) return false;
        answer = reinterpret_cast<const xcb_selection_notify_event_t&>(event).property;
        return true;
    }));
    EXPECT_EQ(answer, static_cast<xcb_atom_t>(XCB_ATOM_NONE));
}

// What another client does to the keyboard's selection, and what the keyboard makes of it: a
// SelectionClear counts only when the server names another owner.
struct ClearCase {
    const char* name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing. `keyboard`
    // is the window that holds the selection.
    void (*act)(Client& other, xcb_window_t keyboard);
    KeyboardSelection::Event seen;
    bool stillOwned;
};

void PrintTo(const ClearCase& testCase, std::ostream* stream) { *stream << testCase.name; }

// Atoms belong to the server, so the other client's connection gives the same atom that the
// keyboard claimed.
xcb_atom_t keyboardSelectionAtom(Client& client) {
    return client.connection->atom(KeyboardSelection::selectionName(::getuid()));
}

const ClearCase clearCases[] = {
    // Two keyboards that claimed at once: the later claim wins.
    {"TakenOverByAnotherWindow",
     [](Client& other, xcb_window_t) {
         xcb_set_selection_owner(other.connection->get(), other.window, keyboardSelectionAtom(other), XCB_CURRENT_TIME);
     },
     KeyboardSelection::Event::takenOver, false},
    // Any client may set the owner to nobody.
    {"SetToNobody",
     [](Client& other, xcb_window_t) {
         // The server tells the old owner with a SelectionClear. The keyboard then asks for the
         // owner, gets 0 and reports released rather than takenOver.
         xcb_set_selection_owner(other.connection->get(), XCB_NONE, keyboardSelectionAtom(other), XCB_CURRENT_TIME);
     },
     KeyboardSelection::Event::released, false},
    // A SelectionClear of another client's making, the keyboard still the owner.
    {"ForgedBySendEvent",
     [](Client& other, xcb_window_t keyboard) {
         xcb_selection_clear_event_t clear{};
         clear.response_type = XCB_SELECTION_CLEAR;
         clear.owner = keyboard;
         clear.selection = keyboardSelectionAtom(other);
         // An X event is 32 bytes long and xcb_send_event reads that many, while the struct is
         // shorter; the zeroed buffer fills the rest.
         char buffer[32] = {};
         std::memcpy(buffer, &clear, sizeof clear);
         // With no event mask the event goes to the client that created the window, here the
         // keyboard. It asks the server, finds itself still the owner and keeps the selection.
         xcb_send_event(other.connection->get(), 0, keyboard, XCB_EVENT_MASK_NO_EVENT, buffer);
     },
     KeyboardSelection::Event::handled, true},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class KeyboardSelectionClearTest : public KeyboardSelectionTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(KeyboardSelectionClearTest, AKeyboardLosesTheSelectionOnlyToTheServersWord) {
    ASSERT_EQ(_keyboard->claim(), KeyboardSelection::Claim::taken);
    GetParam().act(*_later, _keyboard->window);
    _later->connection->flush();
    EXPECT_EQ(_keyboard->nextSelectionEvent(), GetParam().seen);
    EXPECT_EQ(_keyboard->selection->owned(), GetParam().stillOwned);
    // The server's view has to match the keyboard's own flag, so a flag changed without a change
    // of owner, or the reverse, fails.
    EXPECT_EQ(_later->selection->owner() == _keyboard->window, GetParam().stillOwned);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyboardSelectionClearTest, ::testing::ValuesIn(clearCases),
                         [](const ::testing::TestParamInfo<ClearCase>& info) { return info.param.name; });

TEST_F(KeyboardSelectionTest, AClaimTakesTheSelectionFromAnOwnerOnlyWhenItIsNamedSilent) {
    ASSERT_EQ(_later->claim(), KeyboardSelection::Claim::taken);
    ASSERT_EQ(_keyboard->claim(), KeyboardSelection::Claim::heldByAnother);
    // The silent owner has to be passed to claim, so its steps are taken by hand: ask for the
    // server time, then claim with the time that the notification brings.
    _keyboard->selection->requestClaimTime(_keyboard->window);
    _keyboard->connection->flush();
    std::optional<xcb_timestamp_t> time;
    ASSERT_TRUE(_keyboard->waitFor([&](const xcb_generic_event_t& event) {
        time = _keyboard->selection->claimTime(event, _keyboard->window);
        return time.has_value();
    }));
    EXPECT_EQ(_keyboard->selection->claim(_keyboard->window, *time, _later->window), KeyboardSelection::Claim::taken);
    EXPECT_EQ(_later->selection->owner(), _keyboard->window);
    // The old owner learns of its loss from the server's SelectionClear and finds the other window
    // named as owner.
    EXPECT_EQ(_later->nextSelectionEvent(), KeyboardSelection::Event::takenOver);
}

TEST_F(KeyboardSelectionTest, AKeyboardThatEndsLeavesNothingBehind) {
    ASSERT_EQ(_keyboard->claim(), KeyboardSelection::Claim::taken);
    // Copied now, because the client that holds the id is destroyed next.
    const xcb_window_t gone = _keyboard->window;
    _keyboard.reset();  // its connection closes, as at a kill -9
    // The server frees the selection once it has seen the connection close.
    const auto deadline = std::chrono::steady_clock::now() + waitLimit;
    while (_later->selection->owner() != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(_later->selection->owner(), 0u);
    // The window went with its connection, so the checked send fails and summon reports it.
    EXPECT_FALSE(_later->selection->summon(gone, _later->window));
    EXPECT_EQ(_later->claim(), KeyboardSelection::Claim::taken);
}

}  // namespace
