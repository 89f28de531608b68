// Without a window manager the X input focus follows the pointer (PointerRoot) or is nobody's
// (None), so while the pointer is on the keyboard a letter's keys would reach the keyboard itself.
// While that is so, the focus is given to the top-level window the pointer came from (the one just
// outside the edge it crossed) as the pointer enters the keyboard, and handed back to the pointer
// as it leaves, so that the desktop behaves elsewhere as before. Where no window is found (the
// pointer came from the bare root), the focus is left as it was: the paste then types nothing and
// says why. Nothing is done while a window manager runs or while some window has the focus.
#pragma once

#include <xcb/xcb.h>

#include "common/geometry.h"
#include "x11/x11_connection.h"

// The point one pixel beyond the edge of `rect` nearest to `point` (inside `rect`): where the
// pointer was just before it crossed into `rect`, when it came across that edge.
common::PhysicalPoint pointJustOutside(const common::PhysicalRect& rect, common::PhysicalPoint point);

// A client holds the root's substructure redirect: a window manager runs.
bool windowManagerRuns(x11::Connection& connection);

class NoWindowManagerFocus {
public:
    // `keyboard` is the top-level window; it must select its enter and leave events.
    NoWindowManagerFocus(x11::Connection& connection, xcb_window_t keyboard);
    // Hands a focus still lent back to the pointer: the keyboard closing under the pointer leaves
    // no window holding it.
    ~NoWindowManagerFocus();
    NoWindowManagerFocus(const NoWindowManagerFocus&) = delete;
    NoWindowManagerFocus& operator=(const NoWindowManagerFocus&) = delete;

    // Sees the keyboard window's crossings (`size` its size now); never takes an event.
    void handleEvent(const xcb_generic_event_t& event, common::PhysicalSize size);

    // The window given the focus while the pointer is on the keyboard; 0 when none.
    xcb_window_t lentTo() const { return _lentTo; }

private:
    void pointerEntered(const xcb_enter_notify_event_t& enter, common::PhysicalSize size);
    // The focus lent goes back to the pointer, if it is still where it was lent.
    void giveBack(xcb_timestamp_t time);

    x11::Connection& _connection;
    xcb_window_t _keyboard;
    xcb_window_t _lentTo = 0;
};
