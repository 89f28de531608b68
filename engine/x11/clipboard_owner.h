// The owner of the CLIPBOARD selection on X11, as the "engine/clipboard" channel's transport: a
// window of the clipboard's own holds the selection, served by ClipboardSelection, which tells
// when a reader took the letter or another client took the clipboard; both are told to the
// channel. Each letter is claimed with the server's current time, asked for without waiting
// (ClipboardSelection), so no other program's copy is ever later than it. The host's loop wakes
// the channel at the time it asks for (wakeTime, onWakeTime).
// At the end the text is handed to a clipboard manager, if one runs, so it stays pasteable.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "clipboard/clipboard_transport.h"
#include "common/result.h"
#include "x11/clipboard_selection.h"

namespace x11 {

class Connection;

// How long the exit waits for a clipboard manager to take the last letter.
inline constexpr std::chrono::milliseconds managerHandoverLimit{1000};

class ClipboardOwner final : public clipboard::ClipboardTransport {
public:
    static common::Result<std::unique_ptr<ClipboardOwner>, std::string> create(Connection& connection);
    // Hands the text to a clipboard manager (if one runs), then gives up the selection. The
    // channel over the owner goes first.
    ~ClipboardOwner() override;
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    bool handleEvent(const xcb_generic_event_t& event);

    // When the host's loop must call onWakeTime; nothing while the channel waits for no time.
    std::optional<clipboard::Clock::time_point> wakeTime() const { return _wakeAt; }
    // Wakes the channel if its time has come.
    void onWakeTime();

private:
    ClipboardOwner(Connection& connection, xcb_window_t window) : _connection(connection), _window(window) {}

    void put(const std::string& utf8, PutCompletion done) override;
    void requestWake(std::optional<clipboard::Clock::time_point> time) override { _wakeAt = time; }

    Connection& _connection;
    xcb_window_t _window;
    std::unique_ptr<ClipboardSelection> _selection;
    std::optional<clipboard::Clock::time_point> _wakeAt;
};

}  // namespace x11
