#!/usr/bin/env python3
"""Times a program's start-up from outside, by the X events of its window.

  start_timeline.py --title TITLE [--timeout S]

Watches the root window of $DISPLAY (substructure events: no window manager needed), prints
"watching" once it does, and then stamps, in seconds since the epoch (the clock `date +%s%N`
reads, so the caller can start the program itself and subtract its own start time):

  created_at   the first top-level X window created after "watching" (Wine made the
               program's window: process start-up, libraries, our code up to CreateWindowExW)
  mapped_at    the window titled TITLE mapped: on the screen
  settled_at   its last move or resize within SETTLE_MS after the map (the start-up sequence of
               window-management calls: size, centring); mapped_at when there was none
  configures   how many moves and resizes that window had from its creation until it settled

Prints them on one line, "created_at C mapped_at M settled_at S configures N", and exits 0;
exits 1 with what it saw when the window did not map within the time-out.
"""
import argparse
import ctypes
import os
import select
import sys
import time

CREATE_NOTIFY = 16
MAP_NOTIFY = 19
CONFIGURE_NOTIFY = 22
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
SETTLE_MS = 300.0


class XAnyWindowEvent(ctypes.Structure):
    # CreateNotify, MapNotify and ConfigureNotify all start with these; the window is the
    # sixth field for each (after the parent or event window).
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("any", XAnyWindowEvent), ("pad", ctypes.c_long * 24)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, event: 0)


class RootWatch:
    def __init__(self):
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XSetErrorHandler(_ERROR_HANDLER)
        self._x11 = x11
        self._display = x11.XOpenDisplay(None)
        if not self._display:
            raise RuntimeError("cannot open the X display %r" % os.environ.get("DISPLAY"))
        x11.XSelectInput(self._display, x11.XDefaultRootWindow(self._display), SUBSTRUCTURE_NOTIFY_MASK)
        x11.XSync(self._display, 0)
        self._fd = x11.XConnectionNumber(self._display)

    def events(self, timeout):
        """(type, window, time) of the events that arrive within `timeout` seconds."""
        select.select([self._fd], [], [], max(0.0, timeout))
        stamp = time.time()
        out = []
        event = XEvent()
        while self._x11.XPending(self._display):
            self._x11.XNextEvent(self._display, ctypes.byref(event))
            out.append((event.type, event.any.window, stamp))
        return out

    def title(self, window):
        name = ctypes.c_char_p()
        if not self._x11.XFetchName(self._display, window, ctypes.byref(name)) or not name.value:
            return None
        text = name.value.decode("utf-8", "replace")
        self._x11.XFree(name)
        return text

    def close(self):
        self._x11.XCloseDisplay(self._display)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--title", required=True)
    parser.add_argument("--timeout", type=float, default=60.0)
    args = parser.parse_args()

    watch = RootWatch()
    print("watching")
    sys.stdout.flush()
    created = mapped = settled = None
    window = None
    configured = {}  # X window -> moves and resizes seen
    deadline = time.time() + args.timeout
    try:
        while time.time() < deadline:
            if mapped is not None and time.time() - (settled or mapped) > SETTLE_MS / 1000.0:
                break
            for kind, xid, stamp in watch.events(0.05):
                if kind == CREATE_NOTIFY:
                    created = stamp if created is None else created
                    configured.setdefault(xid, 0)
                elif kind == MAP_NOTIFY and mapped is None and watch.title(xid) == args.title:
                    window, mapped = xid, stamp
                elif kind == CONFIGURE_NOTIFY and xid in configured:
                    if window is None or (xid == window and stamp - mapped <= SETTLE_MS / 1000.0):
                        configured[xid] += 1
                        if xid == window:
                            settled = stamp
    finally:
        watch.close()
    at = lambda t: "-" if t is None else "%.4f" % t
    print("created_at %s mapped_at %s settled_at %s configures %d" % (
        at(created), at(mapped), at(settled if settled is not None else mapped), configured.get(window, 0)))
    return 0 if mapped is not None else 1


if __name__ == "__main__":
    sys.exit(main())
