#include "x11/clipboard_owner.h"

#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"

namespace x11 {

common::Result<std::unique_ptr<ClipboardOwner>, std::string> ClipboardOwner::create(Connection& connection) {
    xcb_connection_t* c = connection.get();
    // An unmapped input-only window: the selection's owner, never seen, never focused.
    const xcb_window_t window = xcb_generate_id(c);
    const Reply<xcb_generic_error_t> error = takeReply(
        xcb_request_check(c, xcb_create_window_checked(c, 0, window, connection.root(), -1, -1, 1, 1, 0,
                                                       XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr)));
    if (error) {
        return common::Unexpected("cannot create the clipboard's owner window (X error " +
                                  std::to_string(error->error_code) + ")");
    }
    std::unique_ptr<ClipboardOwner> owner(new ClipboardOwner(connection, window));
    auto selection = ClipboardSelection::create(c, window);
    if (!selection.ok()) return common::Unexpected("the clipboard: " + selection.error());
    owner->_selection = std::move(selection).value();
    ClipboardOwner* self = owner.get();
    owner->_selection->setHandOverListener([self](SelectionHandOver handOver) {
        if (handOver == SelectionHandOver::read) {
            self->tellTextRead();
        } else {
            self->tellClipboardTaken();
        }
    });
    return owner;
}

ClipboardOwner::~ClipboardOwner() {
    if (_selection) {
        // The manager's reads are no paste: nothing more goes on the clipboard now.
        _selection->setHandOverListener(nullptr);
        _selection->handOverToManager(managerHandoverLimit);
        _selection.reset();
    }
    xcb_destroy_window(_connection.get(), _window);
    _connection.flush();
}

void ClipboardOwner::put(const std::string& utf8, PutCompletion done) {
    // The server's time now, not that of the last event we had: a press through assistive
    // technology brings no X event, and a claim older than another program's copy is ignored.
    _selection->setText(utf8, XCB_CURRENT_TIME, [done = std::move(done)](const ClipboardResult& outcome) {
        if (outcome.ok()) {
            done({});
        } else {
            done({clipboard::PutStatus::failed, outcome.error().message});
        }
    });
    _connection.flush();
}

bool ClipboardOwner::handleEvent(const xcb_generic_event_t& event) {
    return _selection && _selection->handleEvent(&event);
}

void ClipboardOwner::onWakeTime() {
    if (_wakeAt && clipboard::Clock::now() >= *_wakeAt) {
        _wakeAt.reset();
        tellWake();
        _connection.flush();
    }
}

}  // namespace x11
