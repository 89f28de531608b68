// The "engine/clipboard" channel on X11: the portable channel's policy over the CLIPBOARD
// selection, owned by a window of the clipboard's own and served by ClipboardSelection, which
// tells when a reader took the letter or another client took the clipboard. The host's loop
// wakes the channel at the time it asks for. At the end the text is handed to a clipboard
// manager, if one runs, so it stays pasteable.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "clipboard/clipboard_channel.h"
#include "clipboard/clipboard_transport.h"
#include "common/result.h"
#include "messenger/messenger.h"
#include "x11/clipboard_selection.h"

namespace x11 {

class Connection;

// How long the exit waits for a clipboard manager to take the last letter.
inline constexpr std::chrono::milliseconds managerHandoverLimit{1000};

class ClipboardChannel final : private clipboard::ClipboardTransport {
public:
    static common::Result<std::unique_ptr<ClipboardChannel>, std::string> create(
        Connection& connection, clipboard::ClipboardTimings timings = {});
    // Hands the text to a clipboard manager (if one runs), then gives up the selection.
    ~ClipboardChannel() override;
    ClipboardChannel(const ClipboardChannel&) = delete;
    ClipboardChannel& operator=(const ClipboardChannel&) = delete;

    // The channel's "setText" on `messenger` (see clipboard::ClipboardChannel::install). The
    // channel must outlive the handler's use.
    void install(messenger::Messenger& messenger) { _channel.install(messenger); }
    // The letter reached its window typed with a key of its own: nobody will read it from the
    // clipboard, so the next letter goes on at once.
    void letterTypedItself() { _channel.textRead(); }
    // Told what becomes of each letter (see clipboard::ClipboardChannel::setLetterObserver).
    void setLetterObserver(clipboard::LetterObserver observer) { _channel.setLetterObserver(std::move(observer)); }

    bool handleEvent(const xcb_generic_event_t& event);

    // When the host's loop must call onWakeTime; nothing while the channel waits for no time.
    std::optional<clipboard::Clock::time_point> wakeTime() const { return _wakeAt; }
    // Wakes the channel if its time has come.
    void onWakeTime();

private:
    ClipboardChannel(Connection& connection, xcb_window_t window, clipboard::ClipboardTimings timings)
        : _connection(connection), _window(window), _channel(*this, timings) {}

    void put(const std::string& utf8, PutCompletion done) override;
    void requestWake(std::optional<clipboard::Clock::time_point> time) override { _wakeAt = time; }

    Connection& _connection;
    xcb_window_t _window;
    std::unique_ptr<ClipboardSelection> _selection;
    std::optional<clipboard::Clock::time_point> _wakeAt;
    clipboard::ClipboardChannel _channel;
};

}  // namespace x11
