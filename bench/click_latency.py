#!/usr/bin/env python3
"""Times "click released -> letter in the editor" for a keyboard window under Wine.

Clicks go to the X server through XTest (libXtst, loaded with ctypes: no process start per
click, so the figure is the program's, not the driver's). The editor's text length is read on
the Windows side by keyboard_watch.exe in its edit mode, which prints a line at every change; the driver times the
line's arrival on its own clock, so no clock is shared across the Wine boundary.

  click_latency.py --watch "wine keyboard_watch.exe edit TITLE SECONDS" --keys "X,Y X,Y ..." --clicks N --seed S

Prints one line: "clicks N median_ms M p95_ms P max_ms X lost L" and exits 0 when every click
produced exactly one letter, 1 otherwise.

  click_latency.py --keys "X,Y ..." --sequence "I I ..." --gap-ms G

clicks the keys with the given indexes, one every G ms, without watching (for tests that check
the editor's text themselves).
"""
import argparse
import ctypes
import os
import random
import select
import shlex
import statistics
import subprocess
import sys
import time

LETTER_TIMEOUT_S = 5.0


class XTest:
    def __init__(self):
        self._x11 = ctypes.CDLL("libX11.so.6")
        self._xtst = ctypes.CDLL("libXtst.so.6")
        self._x11.XOpenDisplay.restype = ctypes.c_void_p
        self._x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._x11.XFlush.argtypes = [ctypes.c_void_p]
        self._x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self._x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                    ctypes.c_ulong]
        self._xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self._display = self._x11.XOpenDisplay(None)
        if not self._display:
            raise RuntimeError("cannot open the X display %r" % os.environ.get("DISPLAY"))

    def move(self, x, y):
        self._xtst.XTestFakeMotionEvent(self._display, -1, x, y, 0)
        self._x11.XSync(self._display, 0)

    def button(self, pressed):
        self._xtst.XTestFakeButtonEvent(self._display, 1, 1 if pressed else 0, 0)
        self._x11.XSync(self._display, 0)

    def close(self):
        self._x11.XCloseDisplay(self._display)


class Watcher:
    """Reads keyboard_watch.exe's edit lines: "ready N" first, then the new length at every change."""

    def __init__(self, command):
        self._process = subprocess.Popen(shlex.split(command), stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        self._buffer = b""
        line = self._read_line(30.0)
        if line is None or not line.startswith("ready "):
            self.stop()
            raise RuntimeError("keyboard_watch did not start (got %r)" % line)
        self.length = int(line.split()[1])

    def _read_line(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\n" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            ready, _, _ = select.select([self._process.stdout], [], [], left)
            if not ready:
                return None
            chunk = os.read(self._process.stdout.fileno(), 4096)
            if not chunk:
                return None
            self._buffer += chunk
        line, self._buffer = self._buffer.split(b"\n", 1)
        return line.decode().strip()

    def wait_length(self, wanted, timeout):
        """Time at which the length reached `wanted`, or None on time-out."""
        deadline = time.monotonic() + timeout
        while self.length < wanted:
            line = self._read_line(max(0.0, deadline - time.monotonic()))
            if line is None:
                return None
            self.length = int(line)
        return time.monotonic()

    def stop(self):
        self._process.terminate()
        try:
            self._process.wait(10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()


def percentile(values, fraction):
    ordered = sorted(values)
    index = min(len(ordered) - 1, max(0, int(round(fraction * len(ordered) + 0.5)) - 1))
    return ordered[index]


def click_sequence(keys, sequence, gap_ms):
    indexes = [int(i) for i in sequence.split()]
    if any(i < 0 or i >= len(keys) for i in indexes):
        print("a key index is out of range", file=sys.stderr)
        return 2
    xtest = XTest()
    try:
        for index in indexes:
            x, y = keys[index]
            xtest.move(x, y)
            xtest.button(True)
            xtest.button(False)
            time.sleep(gap_ms / 1000.0)
    finally:
        xtest.close()
    print("clicks %d" % len(indexes))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--watch", help="command that runs keyboard_watch.exe edit on the editor")
    parser.add_argument("--sequence", help="key indexes to click, unwatched: 'I I ...'")
    parser.add_argument("--gap-ms", type=float, default=50.0, help="time between unwatched clicks")
    parser.add_argument("--keys", required=True, help="screen centres of the keys: 'X,Y X,Y ...'")
    parser.add_argument("--clicks", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--pause-ms", type=float, default=15.0, help="rest between a letter and the next click")
    args = parser.parse_args()

    keys = [tuple(int(v) for v in pair.split(",")) for pair in args.keys.split()]
    if not keys or any(len(k) != 2 for k in keys) or args.clicks < 1:
        parser.error("--keys needs at least one X,Y pair and --clicks a positive count")
    if args.sequence is not None:
        return click_sequence(keys, args.sequence, args.gap_ms)
    if not args.watch:
        parser.error("--watch or --sequence is required")
    rng = random.Random(args.seed)
    xtest = XTest()
    watcher = Watcher(args.watch)
    latencies = []
    lost = 0
    lost_in_a_row = 0
    try:
        for _ in range(args.clicks):
            x, y = rng.choice(keys)
            xtest.move(x, y)
            time.sleep(0.005)
            xtest.button(True)
            time.sleep(0.005)
            wanted = watcher.length + 1
            xtest.button(False)
            sent = time.monotonic()
            arrived = watcher.wait_length(wanted, LETTER_TIMEOUT_S)
            if arrived is None:
                lost += 1
                lost_in_a_row += 1
                if lost_in_a_row >= 5:
                    print("5 clicks in a row typed nothing: stopping", file=sys.stderr)
                    break
                continue
            lost_in_a_row = 0
            latencies.append((arrived - sent) * 1000.0)
            time.sleep(args.pause_ms / 1000.0)
        # A letter too many shows up late: give it a moment.
        extra = watcher.wait_length(watcher.length + 1, 0.5)
    finally:
        watcher.stop()
        xtest.close()
    if not latencies:
        print("clicks %d median_ms - p95_ms - max_ms - lost %d" % (args.clicks, lost))
        return 1
    print("clicks %d median_ms %.2f p95_ms %.2f max_ms %.2f lost %d extra %d" % (
        args.clicks, statistics.median(latencies), percentile(latencies, 0.95), max(latencies), lost,
        0 if extra is None else 1))
    return 0 if lost == 0 and extra is None else 1


if __name__ == "__main__":
    sys.exit(main())
