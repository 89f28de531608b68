#include "no_window_manager_focus.h"

#include <algorithm>

#include "x11/event_type.h"
#include "x11/xcb_reply.h"

namespace {

// The keyboard's own crossings between it and its view (which covers it) say nothing of where the
// pointer came from; nor do those of a grab (the title bar's drag holds the pointer).
bool crossesTheKeyboardsEdge(std::uint8_t mode, std::uint8_t detail) {
    return mode == XCB_NOTIFY_MODE_NORMAL && detail != XCB_NOTIFY_DETAIL_INFERIOR;
}

bool followsThePointer(xcb_window_t focus) { return focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == XCB_WINDOW_NONE; }

}  // namespace

common::PhysicalPoint pointJustOutside(const common::PhysicalRect& rect, common::PhysicalPoint point) {
    const int toLeft = point.x - rect.left;
    const int toRight = rect.right - 1 - point.x;
    const int toTop = point.y - rect.top;
    const int toBottom = rect.bottom - 1 - point.y;
    const int nearest = std::min({toLeft, toRight, toTop, toBottom});
    if (nearest == toLeft) return {rect.left - 1, point.y};
    if (nearest == toRight) return {rect.right, point.y};
    if (nearest == toTop) return {point.x, rect.top - 1};
    return {point.x, rect.bottom};
}

bool windowManagerRuns(x11::Connection& connection) {
    xcb_connection_t* c = connection.get();
    const auto root =
        x11::takeReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, connection.root()), nullptr));
    return root && (root->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
}

NoWindowManagerFocus::NoWindowManagerFocus(x11::Connection& connection, xcb_window_t keyboard)
    : _connection(connection), _keyboard(keyboard) {}

NoWindowManagerFocus::~NoWindowManagerFocus() { giveBack(XCB_CURRENT_TIME); }

void NoWindowManagerFocus::handleEvent(const xcb_generic_event_t& event, common::PhysicalSize size) {
    switch (x11::eventType(event)) {
        case XCB_ENTER_NOTIFY: {
            const auto& enter = reinterpret_cast<const xcb_enter_notify_event_t&>(event);
            if (enter.event == _keyboard && crossesTheKeyboardsEdge(enter.mode, enter.detail)) {
                pointerEntered(enter, size);
            }
            return;
        }
        case XCB_LEAVE_NOTIFY: {
            const auto& leave = reinterpret_cast<const xcb_leave_notify_event_t&>(event);
            if (leave.event == _keyboard && crossesTheKeyboardsEdge(leave.mode, leave.detail)) giveBack(leave.time);
            return;
        }
        default:
            return;
    }
}

void NoWindowManagerFocus::pointerEntered(const xcb_enter_notify_event_t& enter, common::PhysicalSize size) {
    _lentTo = 0;
    xcb_connection_t* c = _connection.get();
    const common::PhysicalRect keyboard =
        common::PhysicalRect::fromOriginAndSize({enter.root_x - enter.event_x, enter.root_y - enter.event_y}, size);
    const common::PhysicalPoint before = pointJustOutside(keyboard, {enter.root_x, enter.root_y});
    // One round trip for the three answers.
    const auto rootCookie = xcb_get_window_attributes(c, _connection.root());
    const auto focusCookie = xcb_get_input_focus(c);
    const auto underCookie = xcb_translate_coordinates(c, _connection.root(), _connection.root(),
                                                       static_cast<std::int16_t>(before.x),
                                                       static_cast<std::int16_t>(before.y));
    const auto root = x11::takeReply(xcb_get_window_attributes_reply(c, rootCookie, nullptr));
    const auto focus = x11::takeReply(xcb_get_input_focus_reply(c, focusCookie, nullptr));
    const auto under = x11::takeReply(xcb_translate_coordinates_reply(c, underCookie, nullptr));
    if (!root || (root->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0) return;
    if (!focus || !followsThePointer(focus->focus)) return;
    // The bare root, or the keyboard itself (a point off the screen): no window to type into.
    if (!under || under->child == XCB_WINDOW_NONE || under->child == _keyboard) return;
    // Reverting to the pointer: should the window go meanwhile, the focus follows the pointer again.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, under->child, enter.time);
    _connection.flush();
    _lentTo = under->child;
}

void NoWindowManagerFocus::giveBack(xcb_timestamp_t time) {
    if (_lentTo == 0) return;
    const xcb_window_t lent = _lentTo;
    _lentTo = 0;
    xcb_connection_t* c = _connection.get();
    // Given back only while it is still the one lent: whatever gave it to another window since keeps it.
    const auto focus = x11::takeReply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus || focus->focus != lent) return;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, time);
    _connection.flush();
}
