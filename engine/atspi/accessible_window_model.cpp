/*
 * Asks the X server afresh on each call for the window's title and position, so neither is cached
 * here. Each query blocks for its reply; a title takes up to four round trips. A missing reply
 * becomes an empty title or an empty rectangle, not an error. The rectangle methods share
 * translate and differ only in the windows they pass.
 */
#include "atspi/accessible_window_model.h"

#include "x11/xcb_reply.h"

namespace atspi {
namespace {

using x11::Reply;

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::char_traits<char>::length(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

// Starts with an empty tree, so tree() has something to dereference before the first setTree.
AccessibleWindowModel::AccessibleWindowModel(xcb_connection_t* connection, xcb_window_t view, xcb_window_t topLevel,
                                             std::function<void(std::uint64_t)> press)
    : _connection(connection),
      _view(view),
      _topLevel(topLevel),
      _press(std::move(press)),
      _tree(std::make_shared<const runtime::AccessibilityTree>()) {}

std::string AccessibleWindowModel::title() const {
    const xcb_atom_t netWmName = internAtom(_connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = internAtom(_connection, "UTF8_STRING");
    for (const auto& [property, type] :
         {std::pair{netWmName, utf8}, std::pair{xcb_atom_t{XCB_ATOM_WM_NAME}, xcb_atom_t{XCB_ATOM_STRING}}}) {
        // An atom of None as the type would ask for a property's deletion or match nothing useful,
        // so a failed intern moves on to the next pair.
        if (property == XCB_ATOM_NONE || type == XCB_ATOM_NONE) continue;
        // The length counts 4-byte units: 256 fetches at most 1024 bytes of title.
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            _connection, xcb_get_property(_connection, 0, _topLevel, property, type, 0, 256), nullptr));
        // A property that is absent or of another type still gets a reply, but with no value
        // bytes, hence the length check.
        if (reply && reply->format == 8 && xcb_get_property_value_length(reply.get()) > 0) {
            return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
        }
    }
    return {};
}

common::PhysicalRect AccessibleWindowModel::translate(xcb_window_t window, xcb_window_t to) const {
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(_connection, xcb_get_geometry(_connection, window), nullptr));
    if (!geometry) return {};
    // Maps the window's own corner (0, 0), since the geometry's x and y are relative to its
    // parent. With no borders, a view at (10, 40) in a top-level at (100, 200) gives (110, 240)
    // against the root.
    Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        _connection, xcb_translate_coordinates(_connection, window, to == XCB_WINDOW_NONE ? geometry->root : to, 0, 0),
        nullptr));
    if (!origin) return {};
    return common::PhysicalRect::fromOriginAndSize(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

common::PhysicalRect AccessibleWindowModel::topLevelOnScreen() const { return translate(_topLevel, XCB_WINDOW_NONE); }
common::PhysicalRect AccessibleWindowModel::viewOnScreen() const { return translate(_view, XCB_WINDOW_NONE); }
common::PhysicalRect AccessibleWindowModel::viewInTopLevel() const { return translate(_view, _topLevel); }

}  // namespace atspi
