// Moving the window with the pointer from the title bar: the window manager's own move
// (_NET_WM_MOVERESIZE) when it offers one, else the window follows the pointer under our own
// pointer grab until the button is released. Neither gives the window the focus: the grab is
// the pointer's only, and the window manager's move is asked for, not a click on its frame.
// The drag is asked for only once the interface's pan has won, some pixels after the press, so
// both start from where the button went down: the point pressed stays under the pointer.
#pragma once

#include <xcb/xcb.h>

#include <string>

#include "common/result.h"
#include "x11/plugin_registrar.h"

namespace plugins {

class X11PointerDrag {
public:
    explicit X11PointerDrag(x11::PluginRegistrar& registrar);
    ~X11PointerDrag();
    X11PointerDrag(const X11PointerDrag&) = delete;
    X11PointerDrag& operator=(const X11PointerDrag&) = delete;

    // Starts the move with the primary button held; the reason when it cannot.
    common::Result<void, std::string> start();
    bool dragging() const { return _dragging; }

private:
    bool handleEvent(const xcb_generic_event_t& event);
    common::Result<void, std::string> startWindowManagerMove(int rootX, int rootY);
    void end();

    x11::PluginRegistrar& _registrar;
    int _handlerId = 0;
    bool _dragging = false;
    // Where the primary button last went down on the view: on the root and in the window.
    int _pressRootX = 0;
    int _pressRootY = 0;
    int _pressWindowX = 0;
    int _pressWindowY = 0;
};

}  // namespace plugins
