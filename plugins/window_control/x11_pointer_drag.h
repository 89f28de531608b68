// Moving the window with the pointer from the title bar: the window manager's own move
// (_NET_WM_MOVERESIZE) when it offers one, else the window follows the pointer under our own
// pointer grab until the button is released. Neither gives the window the focus: the grab is
// the pointer's only, and the window manager's move is asked for, not a click on its frame.
#pragma once

#include <xcb/xcb.h>

#include <string>

#include "x11/plugin_registrar.h"

namespace plugins {

class X11PointerDrag {
public:
    explicit X11PointerDrag(x11::PluginRegistrar& registrar);
    ~X11PointerDrag();
    X11PointerDrag(const X11PointerDrag&) = delete;
    X11PointerDrag& operator=(const X11PointerDrag&) = delete;

    // Starts the move with the primary button held; false with the reason when it cannot.
    bool start(std::string& error);
    bool dragging() const { return _dragging; }

private:
    bool handleEvent(const xcb_generic_event_t& event);
    bool startWindowManagerMove(int rootX, int rootY, std::string& error);
    void end();

    x11::PluginRegistrar& _registrar;
    int _handlerId = 0;
    bool _dragging = false;
    int _pointerStartX = 0;
    int _pointerStartY = 0;
    int _windowStartX = 0;
    int _windowStartY = 0;
};

}  // namespace plugins
