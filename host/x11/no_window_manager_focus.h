// Without a window manager the X input focus follows the pointer (PointerRoot) or is nobody's
// (None), so while the pointer is on the keyboard a letter's keys would reach the keyboard itself.
// While no window manager runs, the top-level window the pointer was last in is noted (the
// pointer's crossings into the root's children, which any client may watch); when the pointer
// enters the keyboard while the focus follows it, that window gets the focus, and when the pointer
// leaves the focus follows the pointer again, so that the desktop behaves elsewhere as before. A
// pointer that jumps onto a key (a touch screen) came from the window it was in all the same. Where
// it came from the bare root, or that window is gone, the focus is left as it was: the paste then
// types nothing and says why. Nothing is done while a window manager runs or some window has the
// focus.
#pragma once

#include <xcb/xcb.h>

#include <set>

#include "x11/x11_connection.h"

// A client holds the root's substructure redirect: a window manager runs.
bool windowManagerRuns(x11::Connection& connection);

class NoWindowManagerFocus {
public:
    // `keyboard` is the top-level window; it must select its own enter and leave events. Watches
    // the root's children when no window manager runs now.
    NoWindowManagerFocus(x11::Connection& connection, xcb_window_t keyboard);
    // Hands a focus still lent back to the pointer: the keyboard closing under the pointer leaves
    // no window holding it.
    ~NoWindowManagerFocus();
    NoWindowManagerFocus(const NoWindowManagerFocus&) = delete;
    NoWindowManagerFocus& operator=(const NoWindowManagerFocus&) = delete;

    // Sees the pointer's crossings and the root's children created and destroyed; never takes an event.
    void handleEvent(const xcb_generic_event_t& event);

    // The top-level window the pointer was last in before the keyboard; 0 for the bare root or none seen.
    xcb_window_t cameFrom() const { return _cameFrom; }
    // The window given the focus while the pointer is on the keyboard; 0 when none.
    xcb_window_t lentTo() const { return _lentTo; }

private:
    // This program's own windows (the keyboard, the clipboard's and the selection's) are never
    // watched: they keep the events they chose, and nothing is typed into them.
    bool isOwn(xcb_window_t window) const;
    // Adds the pointer's entries to `heard`, what this program hears from `window` already.
    void watch(xcb_window_t window, std::uint32_t heard);
    void pointerEntered(xcb_timestamp_t time);
    // The focus lent goes back to the pointer, if it is still where it was lent.
    void giveBack(xcb_timestamp_t time);

    x11::Connection& _connection;
    xcb_window_t _keyboard;
    std::set<xcb_window_t> _watched;  // the root's children whose crossings come here
    xcb_window_t _cameFrom = 0;
    xcb_window_t _lentTo = 0;
};
