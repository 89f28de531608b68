/*
 * Gives tests the basic requests of a separate X client, written against plain xcb. Interning and
 * property reads wait for the server's answer, while making a window only flushes the request. A
 * property comes back as raw bytes, which atomsOf turns into atoms.
 */
#include "x11/testing/test_client.h"

#include <cstring>

#include "x11/xcb_reply.h"

namespace x11::testing {

xcb_atom_t intern(xcb_connection_t* connection, const std::string& name) {
    // The 0 is only_if_exists: a name the server has not seen yet is created rather than answered
    // with None.
    const auto reply = takeReply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t makeWindow(xcb_connection_t* connection, std::uint32_t eventMask) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &eventMask);
    xcb_flush(connection);
    return window;
}

Property readProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, bool remove) {
    Property result;
    // The length counts 4-byte units, so 1u << 26 allows up to 256 MiB in one request.
    const auto reply = takeReply(xcb_get_property_reply(
        connection, xcb_get_property(connection, remove, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 26),
        nullptr));
    if (reply) {
        result.type = reply->type;
        result.format = reply->format;
        result.bytes.assign(static_cast<const char*>(xcb_get_property_value(reply.get())),
                            static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    }
    xcb_flush(connection);
    return result;
}

std::vector<xcb_atom_t> atomsOf(const Property& property) {
    // The division drops a partial item: 10 bytes give 2 atoms, and 8 bytes are copied.
    std::vector<xcb_atom_t> atoms(property.bytes.size() / 4);
    std::memcpy(atoms.data(), property.bytes.data(), atoms.size() * 4);
    return atoms;
}

}  // namespace x11::testing
