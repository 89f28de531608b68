// The "engine/clipboard" channel on X11: the interface's "setText" makes the text the CLIPBOARD
// selection, owned by a window of the clipboard's own and served by ClipboardSelection. At the
// end the text is handed to a clipboard manager, if one runs, so it stays pasteable.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <memory>
#include <string>

#include "common/result.h"
#include "messenger/messenger.h"
#include "x11/clipboard_selection.h"

namespace x11 {

class Connection;

inline constexpr char clipboardChannelName[] = "engine/clipboard";
// How long the exit waits for a clipboard manager to take the last letter.
inline constexpr std::chrono::milliseconds managerHandoverLimit{1000};

class ClipboardChannel {
public:
    static common::Result<std::unique_ptr<ClipboardChannel>, std::string> create(Connection& connection);
    // Hands the text to a clipboard manager (if one runs), then gives up the selection.
    ~ClipboardChannel();
    ClipboardChannel(const ClipboardChannel&) = delete;
    ClipboardChannel& operator=(const ClipboardChannel&) = delete;

    // Installs "setText" {"text": string}: success (null) once the selection is ours with the
    // text, "bad-arguments" for a missing or non-string text or one that is not UTF-8, "failed"
    // otherwise. The channel must outlive the handler's use.
    void install(messenger::Messenger& messenger);

    bool handleEvent(const xcb_generic_event_t& event);
    xcb_window_t ownerWindow() const { return _window; }

private:
    ClipboardChannel(Connection& connection, xcb_window_t window) : _connection(connection), _window(window) {}

    Connection& _connection;
    xcb_window_t _window;
    std::unique_ptr<ClipboardSelection> _selection;
};

}  // namespace x11
