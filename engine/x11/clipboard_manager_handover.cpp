#include "x11/clipboard_manager_handover.h"

#include <poll.h>

#include <cstdint>

#include "x11/xcb_reply.h"

namespace x11 {

ClipboardManagerHandover::ClipboardManagerHandover(xcb_connection_t* connection, xcb_window_t window,
                                                   const SelectionAtoms& atoms)
    : _connection(connection), _window(window), _atoms(atoms) {}

bool ClipboardManagerHandover::run(const std::vector<xcb_atom_t>& targets, xcb_timestamp_t since,
                                   std::chrono::milliseconds limit,
                                   const std::function<void(const xcb_generic_event_t*)>& handleEvent) {
    const Reply<xcb_get_selection_owner_reply_t> manager(xcb_get_selection_owner_reply(
        _connection, xcb_get_selection_owner(_connection, _atoms.clipboardManager), nullptr));
    if (!manager || manager->owner == XCB_WINDOW_NONE) {
        return false;
    }
    xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, _window, _atoms.saveTargetsProperty, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(targets.size()), targets.data());
    xcb_convert_selection(_connection, _window, _atoms.clipboardManager, _atoms.saveTargets, _atoms.saveTargetsProperty,
                          since);
    xcb_flush(_connection);
    _answer.reset();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!_answer) {
        const Reply<xcb_generic_event_t> event = takeReply(xcb_poll_for_event(_connection));
        if (!event) {
            if (xcb_connection_has_error(_connection) != 0) {
                break;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                break;
            }
            pollfd descriptor{xcb_get_file_descriptor(_connection), POLLIN, 0};
            poll(&descriptor, 1, static_cast<int>(left.count()) + 1);
            continue;
        }
        handleEvent(event.get());
    }
    xcb_delete_property(_connection, _window, _atoms.saveTargetsProperty);
    xcb_flush(_connection);
    return _answer.value_or(false);
}

bool ClipboardManagerHandover::takeAnswer(const xcb_selection_notify_event_t& notify) {
    if (notify.requestor != _window || notify.selection != _atoms.clipboardManager) {
        return false;
    }
    _answer = notify.property != XCB_ATOM_NONE;
    return true;
}

}  // namespace x11
