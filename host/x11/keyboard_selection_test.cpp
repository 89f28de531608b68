#include "keyboard_selection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "x11/event_type.h"
#include "x11/testing/private_xvfb.h"
#include "x11/testing/tool_run.h"

namespace {

using namespace std::chrono_literals;

constexpr auto waitLimit = 5s;

// One client of the private display: its connection, a window that sees its own property
// changes, and the keyboard selection as that client sees it.
struct Client {
    explicit Client(const std::string& display) {
        auto opened = x11::Connection::open(display.c_str());
        if (!opened.ok()) return;
        connection = std::move(opened).value();
        xcb_connection_t* c = connection->get();
        window = xcb_generate_id(c);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection->root(), 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, connection->screen()->root_visual, XCB_CW_EVENT_MASK, &mask);
        connection->flush();
        selection = std::make_unique<KeyboardSelection>(*connection);
    }

    // The first event that `wanted` accepts, within the limit; the others are dropped.
    bool waitFor(const std::function<bool(const xcb_generic_event_t&)>& wanted) {
        const auto deadline = std::chrono::steady_clock::now() + waitLimit;
        bool found = false;
        while (!found && std::chrono::steady_clock::now() < deadline) {
            x11::testing::serveEvents(
                connection->get(), [&](const xcb_generic_event_t* event) { found = found || wanted(*event); }, 50ms);
        }
        return found;
    }

    // Claims the selection as the keyboard does once shown: a server time first.
    KeyboardSelection::Claim claim() {
        selection->requestClaimTime(window);
        connection->flush();
        std::optional<xcb_timestamp_t> time;
        const bool timed = waitFor([&](const xcb_generic_event_t& event) {
            time = selection->claimTime(event, window);
            return time.has_value();
        });
        if (!timed) {
            ADD_FAILURE() << "no server time for the claim";
            return KeyboardSelection::Claim::refused;
        }
        return selection->claim(window, *time);
    }

    // The next selection event for this client's window, as the keyboard's loop sees it.
    KeyboardSelection::Event nextSelectionEvent() {
        KeyboardSelection::Event seen = KeyboardSelection::Event::none;
        waitFor([&](const xcb_generic_event_t& event) {
            seen = selection->handleEvent(event, window);
            return seen != KeyboardSelection::Event::none;
        });
        return seen;
    }

    std::unique_ptr<x11::Connection> connection;
    xcb_window_t window = 0;
    std::unique_ptr<KeyboardSelection> selection;
};

class KeyboardSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!_xvfb.valid()) GTEST_SKIP() << "no private Xvfb: " << _xvfb.problem();
        _keyboard = std::make_unique<Client>(_xvfb.display());
        _later = std::make_unique<Client>(_xvfb.display());
        ASSERT_TRUE(_keyboard->connection && _later->connection);
    }

    x11::testing::PrivateXvfb _xvfb;
    std::unique_ptr<Client> _keyboard;
    std::unique_ptr<Client> _later;
};

TEST_F(KeyboardSelectionTest, ALaterStartFindsTheShownKeyboardAndSummonsIt) {
    EXPECT_EQ(_later->selection->owner(), 0u);
    ASSERT_EQ(_keyboard->claim(), KeyboardSelection::Claim::taken);
    EXPECT_TRUE(_keyboard->selection->owned());
    ASSERT_EQ(_later->selection->owner(), _keyboard->window);

    ASSERT_TRUE(_later->selection->summon(_keyboard->window));
    EXPECT_EQ(_keyboard->nextSelectionEvent(), KeyboardSelection::Event::summoned);

    // A start that shows while the keyboard holds the selection gives way to it.
    EXPECT_EQ(_later->claim(), KeyboardSelection::Claim::heldByAnother);
    EXPECT_EQ(_later->selection->owner(), _keyboard->window);
}

TEST_F(KeyboardSelectionTest, AConversionOfTheSelectionIsRefused) {
    ASSERT_EQ(_keyboard->claim(), KeyboardSelection::Claim::taken);
    xcb_connection_t* c = _later->connection->get();
    const xcb_atom_t selection = _later->connection->atom(KeyboardSelection::selectionName(::getuid()));
    xcb_convert_selection(c, _later->window, selection, _later->connection->atom("TARGETS"),
                          _later->connection->atom("KEYBOARD_ANSWER"), XCB_CURRENT_TIME);
    _later->connection->flush();
    EXPECT_EQ(_keyboard->nextSelectionEvent(), KeyboardSelection::Event::handled);
    xcb_atom_t answer = 1;
    ASSERT_TRUE(_later->waitFor([&](const xcb_generic_event_t& event) {
        if (x11::eventType(event) != XCB_SELECTION_NOTIFY) return false;
        answer = reinterpret_cast<const xcb_selection_notify_event_t&>(event).property;
        return true;
    }));
    EXPECT_EQ(answer, static_cast<xcb_atom_t>(XCB_ATOM_NONE));
}

TEST_F(KeyboardSelectionTest, AKeyboardWhoseSelectionIsTakenOverIsToldSo) {
    ASSERT_EQ(_keyboard->claim(), KeyboardSelection::Claim::taken);
    // Two keyboards that claimed at once: the later claim wins.
    xcb_set_selection_owner(_later->connection->get(), _later->window,
                            _later->connection->atom(KeyboardSelection::selectionName(::getuid())), XCB_CURRENT_TIME);
    _later->connection->flush();
    EXPECT_EQ(_keyboard->nextSelectionEvent(), KeyboardSelection::Event::takenOver);
    EXPECT_FALSE(_keyboard->selection->owned());
}

TEST_F(KeyboardSelectionTest, AKeyboardThatEndsLeavesNothingBehind) {
    ASSERT_EQ(_keyboard->claim(), KeyboardSelection::Claim::taken);
    const xcb_window_t gone = _keyboard->window;
    _keyboard.reset();  // its connection closes, as at a kill -9
    // The server frees the selection once it has seen the connection close.
    const auto deadline = std::chrono::steady_clock::now() + waitLimit;
    while (_later->selection->owner() != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(_later->selection->owner(), 0u);
    EXPECT_FALSE(_later->selection->summon(gone));
    EXPECT_EQ(_later->claim(), KeyboardSelection::Claim::taken);
}

}  // namespace
