#include "x11/client_message.h"

#include <algorithm>

#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"

namespace x11 {

namespace {

xcb_client_message_event_t clientMessage(xcb_window_t window, xcb_atom_t type, const ClientMessageData& data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::copy(data.begin(), data.end(), message.data.data32);
    return message;
}

}  // namespace

void sendClientMessage(Connection& connection, xcb_window_t destination, std::uint32_t eventMask, xcb_window_t window,
                       xcb_atom_t type, const ClientMessageData& data) {
    const xcb_client_message_event_t message = clientMessage(window, type, data);
    xcb_send_event(connection.get(), 0, destination, eventMask, reinterpret_cast<const char*>(&message));
}

bool sendClientMessageChecked(Connection& connection, xcb_window_t destination, std::uint32_t eventMask,
                              xcb_window_t window, xcb_atom_t type, const ClientMessageData& data) {
    const xcb_client_message_event_t message = clientMessage(window, type, data);
    return !takeReply(xcb_request_check(
        connection.get(),
        xcb_send_event_checked(connection.get(), 0, destination, eventMask, reinterpret_cast<const char*>(&message))));
}

void sendToWindowManager(Connection& connection, xcb_window_t window, xcb_atom_t type, const ClientMessageData& data) {
    sendClientMessage(connection, connection.root(),
                      XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, window, type, data);
}

}  // namespace x11
