#!/usr/bin/env python3
"""Answers the window-state handshake of the ICCCM on a display that has no window manager.

    wm_state_agent.py            (on $DISPLAY; runs until killed or the display goes away)

Every desktop's window manager sets a mapped top-level window's WM_STATE to NormalState, and to
WithdrawnState once the window is unmapped. Wine waits for that answer whenever it hides or
destroys a window it counts as managed (one with a caption or a sizing frame): on a bare Xvfb
nobody answers, and each hide or close then stalls for Wine's 2-second time-out. This agent gives
that one answer and nothing else: it does not reparent, decorate, stack, move or focus anything,
so the tests still see X as it is without a window manager, minus the stall no user ever sees.

It prints "ready" on standard output once it watches the root window.
"""
import ctypes
import sys

MAP_NOTIFY = 19
UNMAP_NOTIFY = 18
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
PROP_MODE_REPLACE = 0
WITHDRAWN_STATE = 0
NORMAL_STATE = 1

# XEvent is a union of 24 longs; the map and unmap events share their first fields.
class XMapOrUnmapEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("event", ctypes.c_ulong),
        ("window", ctypes.c_ulong),
        ("override_redirect", ctypes.c_int),  # from_configure for an unmap: not read
    ]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", XMapOrUnmapEvent), ("pad", ctypes.c_long * 24)]


def main() -> int:
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                    ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    # A window may be gone before its state is written: that error is expected, not fatal.
    error_handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)
    x11.XSetErrorHandler(error_handler)

    display = x11.XOpenDisplay(None)
    if not display:
        print("wm_state_agent: cannot open the X display", file=sys.stderr)
        return 1
    root = x11.XDefaultRootWindow(display)
    wm_state = x11.XInternAtom(display, b"WM_STATE", 0)
    x11.XSelectInput(display, root, SUBSTRUCTURE_NOTIFY_MASK)
    x11.XSync(display, 0)
    print("ready", flush=True)

    event = XEvent()
    state = (ctypes.c_long * 2)()
    while True:
        x11.XNextEvent(display, ctypes.byref(event))
        if event.type == MAP_NOTIFY:
            if event.xmap.override_redirect:
                continue  # menus, tooltips: never managed by anyone
            state[0] = NORMAL_STATE
        elif event.type == UNMAP_NOTIFY:
            state[0] = WITHDRAWN_STATE
        else:
            continue
        state[1] = 0  # no icon window
        x11.XChangeProperty(display, event.xmap.window, wm_state, wm_state, 32, PROP_MODE_REPLACE,
                            ctypes.cast(state, ctypes.c_void_p), 2)
        x11.XFlush(display)


if __name__ == "__main__":
    sys.exit(main())
