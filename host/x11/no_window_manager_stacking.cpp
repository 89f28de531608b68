/*
 * Puts the keyboard back on top when another child of the root shows above it, unless some client
 * holds the root's substructure redirect. The constructor selects the root's substructure events,
 * and handleEvent passes the map and configure notifications that matter to raiseAbove. That
 * method asks the server for the present stacking, then asks RaiseBudget, and only then restacks.
 */
#include "no_window_manager_stacking.h"

#include <algorithm>

#include "no_window_manager_focus.h"
#include "x11/event_type.h"
#include "x11/xcb_reply.h"

bool RaiseBudget::allow(xcb_window_t window, std::chrono::steady_clock::time_point now) {
    if (_givenUp.count(window) != 0) return false;
    // A span begins at a window's first raise and does not slide. Another window also begins a new
    // one, so windows that take turns never use the budget up.
    if (window != _window || now - _spanStart >= span) {
        _window = window;
        _spanStart = now;
        _raises = 0;
    }
    // Raises at 0, 100 and 200 ms bring the count to 3, so a request at 400 ms gives the window
    // up. From then on the first check refuses it, however much time passes, until forget removes
    // it.
    if (_raises == raisesPerSpan) {
        _givenUp.insert(window);
        return false;
    }
    ++_raises;
    return true;
}

void RaiseBudget::forget(xcb_window_t window) {
    _givenUp.erase(window);
    // With no current window, the next allow for this id begins a new span with a count of zero.
    if (window == _window) _window = 0;
}

NoWindowManagerStacking::NoWindowManagerStacking(x11::Connection& connection, xcb_window_t keyboard)
    : _connection(connection), _keyboard(keyboard) {
    // Under a window manager it keeps the stacking, and the root's traffic is none of ours.
    if (windowManagerRuns(connection)) return;
    xcb_connection_t* c = connection.get();
    const auto root =
        x11::takeReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, connection.root()), nullptr));
    if (!root) return;
    // The request replaces this client's whole event mask on the root, so what it selected there
    // before is merged in; otherwise those events would stop.
    const std::uint32_t mask = root->your_event_mask | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, connection.root(), XCB_CW_EVENT_MASK, &mask);
}

void NoWindowManagerStacking::handleEvent(const xcb_generic_event_t& event) {
    switch (x11::eventType(event)) {
        case XCB_MAP_NOTIFY: {
            const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
            // A client that selects a window's own structure events gets the same notification
            // with that window as `event`; only the copy reported on the root counts here.
            if (map.event == _connection.root() && map.window != _keyboard && !map.override_redirect) {
                raiseAbove(map.window, Mapped::yes);
            }
            return;
        }
        case XCB_CONFIGURE_NOTIFY: {
            // Moved, resized or restacked: it may stand above the keyboard now.
            const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            if (configure.event == _connection.root() && configure.window != _keyboard &&
                !configure.override_redirect) {
                // Unmapped windows can be configured too, so raiseAbove has to check that this one
                // is viewable.
                raiseAbove(configure.window, Mapped::unknown);
            }
            return;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto& destroy = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
            if (destroy.event == _connection.root()) _budget.forget(destroy.window);
            return;
        }
        default:
            return;
    }
}

void NoWindowManagerStacking::raiseAbove(xcb_window_t window, Mapped mapped) {
    xcb_connection_t* c = _connection.get();
    // One round trip: whether a window manager started since (it stacks the windows then), the
    // root's children bottom to top, and whether the window shows.
    const auto rootCookie = xcb_get_window_attributes(c, _connection.root());
    const auto treeCookie = xcb_query_tree(c, _connection.root());
    const auto windowCookie = xcb_get_window_attributes(c, window);
    const auto root = x11::takeReply(xcb_get_window_attributes_reply(c, rootCookie, nullptr));
    const auto tree = x11::takeReply(xcb_query_tree_reply(c, treeCookie, nullptr));
    const auto attributes = x11::takeReply(xcb_get_window_attributes_reply(c, windowCookie, nullptr));
    if (!root || (root->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0 || !tree || !attributes) return;
    if (mapped == Mapped::unknown && attributes->map_state != XCB_MAP_STATE_VIEWABLE) return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const xcb_window_t* end = children + xcb_query_tree_children_length(tree.get());
    const xcb_window_t* keyboard = std::find(children, end, _keyboard);
    // The children run bottom to top, so the search starts at the keyboard: in [A, keyboard, B] it
    // finds B but not A. A keyboard that is not among the root's children is not raised either.
    if (keyboard == end || std::find(keyboard, end, window) == end) return;  // below the keyboard
    // Asked last, because allow counts a raise: events that need none must not spend the budget.
    if (!_budget.allow(window, std::chrono::steady_clock::now())) return;
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    // Without a sibling, "above" means the top of the whole stack. The notification this causes
    // names the keyboard, which handleEvent skips, so a raise does not trigger another.
    xcb_configure_window(c, _keyboard, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    _connection.flush();
}
