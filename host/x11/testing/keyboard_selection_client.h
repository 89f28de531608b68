// For the tests of the keyboard selection: one client of a private display with its own
// connection, a window that sees its own property changes, and the keyboard selection as that
// client sees it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "keyboard_selection.h"
#include "x11/testing/tool_run.h"

struct KeyboardSelectionClient {
    explicit KeyboardSelectionClient(const std::string& display) {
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

    // The first event that `wanted` accepts, within `limit`; the others are dropped.
    bool waitFor(const std::function<bool(const xcb_generic_event_t&)>& wanted,
                 std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        bool found = false;
        while (!found && std::chrono::steady_clock::now() < deadline) {
            x11::testing::serveEvents(
                connection->get(), [&](const xcb_generic_event_t* event) { found = found || wanted(*event); },
                std::chrono::milliseconds(50));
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
