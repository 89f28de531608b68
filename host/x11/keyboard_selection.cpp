#include "keyboard_selection.h"

#include <unistd.h>

#include <array>
#include <cstring>

#include "x11/client_message.h"
#include "x11/event_type.h"
#include "x11/xcb_reply.h"

namespace {

constexpr char selectionPrefix[] = "_DORVANEX_KEYBOARD_";
constexpr char summonsName[] = "_DORVANEX_COME_TO_POINTER";
// The keyboard's answer to a summons, sent to the summons' reply window.
constexpr char answerName[] = "_DORVANEX_COMING_TO_POINTER";
// Written (empty) on the keyboard's own window for the server time that the claim needs.
constexpr char claimTimeName[] = "_DORVANEX_KEYBOARD_CLAIM_TIME";

}  // namespace

std::string KeyboardSelection::selectionName(unsigned userId) { return selectionPrefix + std::to_string(userId); }

std::vector<std::string> KeyboardSelection::atomNames() {
    return {selectionName(static_cast<unsigned>(::getuid())), summonsName, answerName, claimTimeName};
}

KeyboardSelection::KeyboardSelection(x11::Connection& connection)
    : _connection(connection),
      _selection(connection.atom(selectionName(static_cast<unsigned>(::getuid())))),
      _summons(connection.atom(summonsName)),
      _answer(connection.atom(answerName)),
      _claimTimeProperty(connection.atom(claimTimeName)) {}

xcb_window_t KeyboardSelection::owner() {
    if (_selection == XCB_ATOM_NONE) return 0;
    xcb_connection_t* c = _connection.get();
    const auto reply =
        x11::takeReply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, _selection), nullptr));
    return reply ? reply->owner : 0;
}

// Both client messages go with no event mask: to the client that made the window, nobody else.
bool KeyboardSelection::summon(xcb_window_t owner, xcb_window_t replyWindow) {
    return owner != 0 && _summons != XCB_ATOM_NONE &&
           x11::sendClientMessageChecked(_connection, owner, XCB_EVENT_MASK_NO_EVENT, owner, _summons,
                                         {XCB_CURRENT_TIME, replyWindow, 0, 0, 0});
}

xcb_window_t KeyboardSelection::replyWindowOf(const xcb_generic_event_t& summons) {
    return reinterpret_cast<const xcb_client_message_event_t&>(summons).data.data32[1];
}

void KeyboardSelection::answer(xcb_window_t window, xcb_window_t replyWindow) {
    // Unchecked: a reply window that is gone (or was made up) costs an error event, not a wait.
    if (replyWindow == 0 || _answer == XCB_ATOM_NONE) return;
    x11::sendClientMessage(_connection, replyWindow, XCB_EVENT_MASK_NO_EVENT, replyWindow, _answer,
                           {window, XCB_CURRENT_TIME, 0, 0, 0});
}

xcb_window_t KeyboardSelection::answeringKeyboard(const xcb_generic_event_t& event, xcb_window_t replyWindow) const {
    if (x11::eventType(event) != XCB_CLIENT_MESSAGE || _answer == XCB_ATOM_NONE) return 0;
    const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
    if (message.window != replyWindow || message.type != _answer || message.format != 32) return 0;
    return message.data.data32[0];
}

void KeyboardSelection::requestClaimTime(xcb_window_t window) {
    xcb_change_property(_connection.get(), XCB_PROP_MODE_APPEND, window, _claimTimeProperty, XCB_ATOM_INTEGER, 32, 0,
                        nullptr);
}

std::optional<xcb_timestamp_t> KeyboardSelection::claimTime(const xcb_generic_event_t& event,
                                                            xcb_window_t window) const {
    if (x11::eventType(event) != XCB_PROPERTY_NOTIFY) return std::nullopt;
    const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    if (notify.window != window || notify.atom != _claimTimeProperty || notify.state != XCB_PROPERTY_NEW_VALUE) {
        return std::nullopt;
    }
    return notify.time;
}

KeyboardSelection::Claim KeyboardSelection::claim(xcb_window_t window, xcb_timestamp_t time, xcb_window_t silentOwner) {
    if (_selection == XCB_ATOM_NONE) return Claim::refused;
    const xcb_window_t current = owner();
    if (current != 0 && current != window && current != silentOwner) return Claim::heldByAnother;
    xcb_connection_t* c = _connection.get();
    xcb_set_selection_owner(c, window, _selection, time);
    // The server ignores a claim older than the current owner's: ask who holds it now.
    const xcb_window_t now = owner();
    if (now != window) return now != 0 ? Claim::heldByAnother : Claim::refused;
    // No MANAGER announcement on the root (ICCCM 2.8): nothing waits for a keyboard to appear,
    // and under openbox 3.6 the keyboard's own _NET_WM_STATE request was then at times lost.
    _owned = true;
    return Claim::taken;
}

KeyboardSelection::Event KeyboardSelection::handleEvent(const xcb_generic_event_t& event, xcb_window_t window) {
    switch (x11::eventType(event)) {
        case XCB_CLIENT_MESSAGE: {
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
            if (message.window != window || message.type != _summons || _summons == XCB_ATOM_NONE ||
                message.format != 32) {
                return Event::none;
            }
            return Event::summoned;
        }
        case XCB_SELECTION_REQUEST: {
            const auto& request = reinterpret_cast<const xcb_selection_request_event_t&>(event);
            if (request.owner != window || request.selection != _selection) return Event::none;
            // The selection says who runs the keyboard; it holds no data to convert.
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request.time;
            notify.requestor = request.requestor;
            notify.selection = request.selection;
            notify.target = request.target;
            notify.property = XCB_ATOM_NONE;
            std::array<char, 32> buffer{};
            std::memcpy(buffer.data(), &notify, sizeof notify);
            xcb_connection_t* c = _connection.get();
            xcb_discard_reply(
                c, xcb_send_event_checked(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, buffer.data()).sequence);
            return Event::handled;
        }
        case XCB_SELECTION_CLEAR: {
            const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(event);
            if (clear.owner != window || clear.selection != _selection) return Event::none;
            if (!_owned) return Event::handled;
            // Sent by the server or made up by any client (SendEvent): the owner says which.
            const xcb_window_t now = owner();
            if (now == window) return Event::handled;
            _owned = false;
            return now != 0 ? Event::takenOver : Event::released;
        }
        default:
            return Event::none;
    }
}
