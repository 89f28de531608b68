// Moving the top-level window with the pointer while the interface's title bar is dragged.
//
// The system's move loop activates even a no-activate window, so the drag follows the pointer
// with mouse capture instead. It hooks the engine's view with a plain window subclass (its
// GWLP_WNDPROC, so no comctl32, which is no KnownDLL and could be planted beside the program):
// the subclass remembers where the button went down and, while a drag lasts, moves the window on
// WM_MOUSEMOVE so that the point pressed stays under the pointer, as the system's own move does;
// it passes every message on, so the engine still sees its pointer events. The drag is asked for
// only once the interface's pan has won, some pixels after the press: starting from the
// pointer's position at that moment would leave the window behind by that distance.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "common/result.h"
#include "win32/plugin_registrar.h"

namespace plugins {

class PointerDrag {
public:
    explicit PointerDrag(win32::PluginRegistrar& registrar) : _registrar(registrar) {}
    ~PointerDrag();
    // The view's subclass points back here.
    PointerDrag(const PointerDrag&) = delete;
    PointerDrag& operator=(const PointerDrag&) = delete;

    // Watches the view's presses from now on (the view exists once the plug-in registers).
    void attachView(HWND view);

    // Starts moving `window` with the pointer; with the button already up there is nothing to
    // drag, and that is no failure. A failure says what went wrong.
    common::Result<void, std::string> start(HWND window);
    void end();

private:
    void followPointer();
    void detachView();
    static LRESULT CALLBACK viewSubclass(HWND view, UINT message, WPARAM wparam, LPARAM lparam);

    win32::PluginRegistrar& _registrar;
    HWND _subclassedView = nullptr;
    // The last press on the view (screen coordinates), while its button is down.
    std::optional<POINT> _press;
    // The drag in progress: where the pointer and the window started.
    bool _dragging = false;
    POINT _pointerStart{};
    POINT _windowStart{};
};

}  // namespace plugins
