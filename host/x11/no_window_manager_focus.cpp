#include "no_window_manager_focus.h"

#include <utility>
#include <vector>

#include "x11/event_type.h"
#include "x11/xcb_reply.h"

namespace {

// The crossings of a grab (the title bar's drag holds the pointer) move no pointer.
bool movesThePointer(std::uint8_t mode) { return mode == XCB_NOTIFY_MODE_NORMAL; }

bool followsThePointer(xcb_window_t focus) { return focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == XCB_WINDOW_NONE; }

}  // namespace

bool windowManagerRuns(x11::Connection& connection) {
    xcb_connection_t* c = connection.get();
    const auto root =
        x11::takeReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, connection.root()), nullptr));
    return root && (root->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
}

NoWindowManagerFocus::NoWindowManagerFocus(x11::Connection& connection, xcb_window_t keyboard)
    : _connection(connection), _keyboard(keyboard) {
    // Under a window manager the focus is its business, and the pointer's travels none of ours.
    if (windowManagerRuns(connection)) return;
    xcb_connection_t* c = connection.get();
    const xcb_window_t root = connection.root();
    const auto attributes =
        x11::takeReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr));
    const auto tree = x11::takeReply(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    const auto pointer = x11::takeReply(xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr));
    if (!attributes || !tree) return;
    // Where the pointer is now, before the keyboard shows: should it show under the pointer, the
    // pointer came from there.
    if (pointer && pointer->child != keyboard) _cameFrom = pointer->child;
    // The root's own enter: the pointer came back to the bare root from a child.
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                               XCB_EVENT_MASK_ENTER_WINDOW;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    // What this program hears from each already (the settings manager's window, say) is kept:
    // the masks asked for together, in one round trip.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    std::vector<std::pair<xcb_window_t, xcb_get_window_attributes_cookie_t>> asked;
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (!isOwn(children[i])) asked.emplace_back(children[i], xcb_get_window_attributes(c, children[i]));
    }
    for (const auto& [child, cookie] : asked) {
        const auto heard = x11::takeReply(xcb_get_window_attributes_reply(c, cookie, nullptr));
        if (heard) watch(child, heard->your_event_mask);  // else gone already
    }
    _connection.flush();
}

bool NoWindowManagerFocus::isOwn(xcb_window_t window) const {
    const xcb_setup_t* setup = xcb_get_setup(_connection.get());
    return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

NoWindowManagerFocus::~NoWindowManagerFocus() { giveBack(XCB_CURRENT_TIME); }

void NoWindowManagerFocus::watch(xcb_window_t window, std::uint32_t heard) {
    if (!_watched.insert(window).second) return;
    // This client's own selection on another client's window: it changes nothing for that client.
    const std::uint32_t mask = heard | XCB_EVENT_MASK_ENTER_WINDOW;
    xcb_change_window_attributes(_connection.get(), window, XCB_CW_EVENT_MASK, &mask);
}

void NoWindowManagerFocus::handleEvent(const xcb_generic_event_t& event) {
    switch (x11::eventType(event)) {
        case XCB_CREATE_NOTIFY: {
            const auto& create = reinterpret_cast<const xcb_create_notify_event_t&>(event);
            // Menus and tooltips are where the pointer passes, not where it types.
            if (create.parent == _connection.root() && !create.override_redirect && !isOwn(create.window)) {
                watch(create.window, XCB_EVENT_MASK_NO_EVENT);  // new: nothing selected on it yet
                _connection.flush();
            }
            return;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto& destroy = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
            if (destroy.event != _connection.root()) return;
            _watched.erase(destroy.window);
            if (destroy.window == _cameFrom) _cameFrom = 0;
            return;
        }
        case XCB_ENTER_NOTIFY: {
            const auto& enter = reinterpret_cast<const xcb_enter_notify_event_t&>(event);
            if (!movesThePointer(enter.mode)) return;
            if (enter.event == _keyboard) {
                // From its own view, which covers it, the pointer was on the keyboard already.
                if (enter.detail == XCB_NOTIFY_DETAIL_INFERIOR) return;
                // From the root, its parent, whatever was noted before.
                if (enter.detail == XCB_NOTIFY_DETAIL_ANCESTOR || enter.detail == XCB_NOTIFY_DETAIL_VIRTUAL) {
                    _cameFrom = 0;
                }
                pointerEntered(enter.time);
            } else if (enter.event == _connection.root()) {
                if (enter.detail == XCB_NOTIFY_DETAIL_INFERIOR) _cameFrom = 0;
            } else if (_watched.count(enter.event) != 0) {
                _cameFrom = enter.event;
            }
            return;
        }
        case XCB_LEAVE_NOTIFY: {
            const auto& leave = reinterpret_cast<const xcb_leave_notify_event_t&>(event);
            if (leave.event == _keyboard && movesThePointer(leave.mode) && leave.detail != XCB_NOTIFY_DETAIL_INFERIOR) {
                giveBack(leave.time);
            }
            return;
        }
        default:
            return;
    }
}

void NoWindowManagerFocus::pointerEntered(xcb_timestamp_t time) {
    _lentTo = 0;
    if (_cameFrom == 0) return;
    xcb_connection_t* c = _connection.get();
    // One round trip for the three answers.
    const auto rootCookie = xcb_get_window_attributes(c, _connection.root());
    const auto focusCookie = xcb_get_input_focus(c);
    const auto targetCookie = xcb_get_window_attributes(c, _cameFrom);
    const auto root = x11::takeReply(xcb_get_window_attributes_reply(c, rootCookie, nullptr));
    const auto focus = x11::takeReply(xcb_get_input_focus_reply(c, focusCookie, nullptr));
    const auto target = x11::takeReply(xcb_get_window_attributes_reply(c, targetCookie, nullptr));
    if (!root || (root->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0) return;
    if (!focus || !followsThePointer(focus->focus)) return;
    // Gone or hidden since the pointer left it: no window to type into.
    if (!target || target->map_state != XCB_MAP_STATE_VIEWABLE) return;
    // Reverting to the pointer: should the window go meanwhile, the focus follows the pointer again.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, _cameFrom, time);
    _connection.flush();
    _lentTo = _cameFrom;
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
