#include "x11/clipboard_channel.h"

#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"

namespace x11 {

common::Result<std::unique_ptr<ClipboardChannel>, std::string> ClipboardChannel::create(
    Connection& connection, clipboard::ClipboardTimings timings) {
    xcb_connection_t* c = connection.get();
    // An unmapped input-only window: the selection's owner, never seen, never focused.
    const xcb_window_t window = xcb_generate_id(c);
    const Reply<xcb_generic_error_t> error = takeReply(xcb_request_check(
        c, xcb_create_window_checked(c, 0, window, connection.root(), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                                     XCB_COPY_FROM_PARENT, 0, nullptr)));
    if (error) {
        return common::Unexpected("cannot create the clipboard's owner window (X error " +
                                  std::to_string(error->error_code) + ")");
    }
    std::unique_ptr<ClipboardChannel> channel(new ClipboardChannel(connection, window, timings));
    auto selection = ClipboardSelection::create(c, window);
    if (!selection.ok()) return common::Unexpected("the clipboard: " + selection.error());
    channel->_selection = std::move(selection).value();
    ClipboardChannel* self = channel.get();
    channel->_selection->setHandOverListener([self](SelectionHandOver handOver) {
        if (handOver == SelectionHandOver::read) {
            self->_channel.textRead();
        } else {
            self->_channel.clipboardTaken();
        }
    });
    return channel;
}

ClipboardChannel::~ClipboardChannel() {
    if (_selection) {
        // The manager's reads are no paste: nothing more goes on the clipboard now.
        _selection->setHandOverListener(nullptr);
        _selection->handOverToManager(managerHandoverLimit);
        _selection.reset();
    }
    xcb_destroy_window(_connection.get(), _window);
    _connection.flush();
}

void ClipboardChannel::put(const std::string& utf8, PutCompletion done) {
    // The click that asked for the letter is the latest input the server told us of.
    _selection->setText(utf8, _connection.lastTime(), [done = std::move(done)](const ClipboardResult& outcome) {
        if (outcome.ok()) {
            done({});
        } else {
            done({clipboard::PutStatus::failed, outcome.error().message});
        }
    });
    _connection.flush();
}

bool ClipboardChannel::handleEvent(const xcb_generic_event_t& event) {
    return _selection && _selection->handleEvent(&event);
}

void ClipboardChannel::onWakeTime() {
    if (_wakeAt && clipboard::Clock::now() >= *_wakeAt) {
        _wakeAt.reset();
        _channel.wake();
        _connection.flush();
    }
}

}  // namespace x11
