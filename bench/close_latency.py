#!/usr/bin/env python3
"""Times a close click under Wine: "click released -> window off the screen" and "click released
-> process gone".

The click goes through XTest (as in click_latency.py: no process start between the click and its
timing). The window counts as off the screen once the X server no longer reports the X window
viewable (unmapped or destroyed); the process as gone once its /proc entry is gone or a zombie.
Both are read on the driver's own clock, polled every millisecond.

  close_latency.py --window XID --pid PID --point X,Y [--timeout S]

Prints one line "gone_ms G exit_ms E" and exits 0; on a time-out prints what it saw and exits 1.
"""
import argparse
import ctypes
import os
import sys
import time

from click_latency import XTest

IS_VIEWABLE = 2  # XWindowAttributes.map_state


class XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
        ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
        ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p),
    ]


# A destroyed window answers BadWindow; Xlib's default handler would end the driver.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, event: 0)


class ScreenWindows:
    def __init__(self):
        self._x11 = ctypes.CDLL("libX11.so.6")
        self._x11.XOpenDisplay.restype = ctypes.c_void_p
        self._x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                                   ctypes.POINTER(XWindowAttributes)]
        self._x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._x11.XSetErrorHandler(_ERROR_HANDLER)
        self._display = self._x11.XOpenDisplay(None)
        if not self._display:
            raise RuntimeError("cannot open the X display %r" % os.environ.get("DISPLAY"))

    def viewable(self, window):
        attributes = XWindowAttributes()
        if not self._x11.XGetWindowAttributes(self._display, window, ctypes.byref(attributes)):
            return False
        return attributes.map_state == IS_VIEWABLE

    def close(self):
        self._x11.XCloseDisplay(self._display)


def process_gone(pid):
    try:
        with open("/proc/%d/stat" % pid) as stat:
            # The state follows the command name in parentheses, which may hold spaces.
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return True


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--window", required=True, help="the X id of the window (decimal or 0x hex)")
    parser.add_argument("--pid", type=int, required=True, help="the process that owns the window")
    parser.add_argument("--point", required=True, help="where to click on the screen: X,Y")
    parser.add_argument("--timeout", type=float, default=20.0, help="seconds to wait for both")
    args = parser.parse_args()
    try:
        window = int(args.window, 0)
        x, y = (int(v) for v in args.point.split(","))
    except ValueError:
        parser.error("--window needs an X id and --point X,Y")

    screen = ScreenWindows()
    xtest = XTest()
    gone = exited = None
    try:
        if not screen.viewable(window) or process_gone(args.pid):
            print("the window is not on the screen or the process is not running before the click",
                  file=sys.stderr)
            return 1
        xtest.move(x, y)
        time.sleep(0.05)  # the pointer rests on the button before it is pressed, as a hand's does
        xtest.button(True)
        time.sleep(0.005)
        xtest.button(False)
        released = time.monotonic()
        deadline = released + args.timeout
        while exited is None and time.monotonic() < deadline:
            now = time.monotonic()
            if gone is None and not screen.viewable(window):
                gone = now
            if process_gone(args.pid):
                exited = now
                gone = gone if gone is not None else now
            time.sleep(0.001)
    finally:
        xtest.close()
        screen.close()
    if exited is None:
        print("gone_ms %s exit_ms -" % ("-" if gone is None else "%.1f" % ((gone - released) * 1000.0)))
        return 1
    print("gone_ms %.1f exit_ms %.1f" % ((gone - released) * 1000.0, (exited - released) * 1000.0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
