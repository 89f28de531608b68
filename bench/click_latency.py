#!/usr/bin/env python3
"""Times "click released -> paste received" for a keyboard window under Wine.

Clicks go to the X server through XTest (libXtst, loaded with ctypes: no process start per
click, so the figure is the program's, not the driver's). A watcher on the Windows side prints a
line at every arrival, and the driver times the line's arrival on its own clock, so no clock is
shared across the Wine boundary. Two watchers speak this protocol ("ready N" first, then a line
starting with the new count at every arrival):

- paste_target.exe, a window that reports the paste the moment it receives it (the Ctrl+V
  key-down), with the clipboard's text: the tight measure of the keyboard's own work;
- keyboard_watch.exe in its edit mode, which polls an editor's text length every millisecond:
  click -> letter in the editor, the whole way as a user sees it.

  click_latency.py --watch "CMD" --keys "X,Y X,Y ..." --clicks N --seed S [--focus X,Y]
                   [--letters "L L ..."]

--focus clicks that point first (the watcher's window, so that it has the keyboard focus);
--letters names the letter of each key, and a paste whose text is another counts as wrong.
Prints one line: "clicks N median_ms M p95_ms P max_ms X lost L extra E wrong W" and exits 0
when every click produced exactly one arrival (and the right letter), 1 otherwise.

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


class LineReader:
    """The lines a child process writes on its standard output, each waited for up to a time-out."""

    def __init__(self, stream):
        self._stream = stream
        self._buffer = b""

    def read(self, timeout):
        """The next line without its newline, or None at the time-out or the end of the output."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            ready, _, _ = select.select([self._stream], [], [], left)
            if not ready:
                return None
            chunk = os.read(self._stream.fileno(), 4096)
            if not chunk:
                return None
            self._buffer += chunk
        line, self._buffer = self._buffer.split(b"\n", 1)
        return line.decode()


class Watcher:
    """Reads a watcher's lines: "ready N" first, then "COUNT [TEXT]" at every arrival."""

    def __init__(self, command):
        self._process = subprocess.Popen(shlex.split(command), stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        self._lines = LineReader(self._process.stdout)
        line = self._read_line(30.0)
        if line is None or not line.startswith("ready "):
            self.stop()
            raise RuntimeError("keyboard_watch did not start (got %r)" % line)
        self.length = int(line.split()[1])
        self.text = None  # what the last arrival reported after its count, if anything

    def _read_line(self, timeout):
        line = self._lines.read(timeout)
        return None if line is None else line.strip()

    def wait_length(self, wanted, timeout):
        """Time at which the length reached `wanted`, or None on time-out."""
        deadline = time.monotonic() + timeout
        while self.length < wanted:
            line = self._read_line(max(0.0, deadline - time.monotonic()))
            if line is None:
                return None
            fields = line.split(None, 1)
            self.length = int(fields[0])
            self.text = fields[1] if len(fields) > 1 else None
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


def code_points(letter):
    """A letter as paste_target.exe reports it: U+XXXX per UTF-16 unit, joined by "+"."""
    units = letter.encode("utf-16-le")
    return "+".join("U+%04X" % int.from_bytes(units[i:i + 2], "little") for i in range(0, len(units), 2))


def parse_point(text):
    x, y = (int(v) for v in text.split(","))
    return x, y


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
    parser.add_argument("--focus", help="X,Y to click before the keys: the watcher's window")
    parser.add_argument("--letters", help="the letter of each key, in the order of --keys")
    args = parser.parse_args()

    keys = [tuple(int(v) for v in pair.split(",")) for pair in args.keys.split()]
    if not keys or any(len(k) != 2 for k in keys) or args.clicks < 1:
        parser.error("--keys needs at least one X,Y pair and --clicks a positive count")
    letters = args.letters.split() if args.letters else None
    if letters is not None and len(letters) != len(keys):
        parser.error("--letters needs one letter per key")
    try:
        focus = parse_point(args.focus) if args.focus else None
    except ValueError:
        parser.error("--focus needs X,Y")
    if args.sequence is not None:
        return click_sequence(keys, args.sequence, args.gap_ms)
    if not args.watch:
        parser.error("--watch or --sequence is required")
    rng = random.Random(args.seed)
    xtest = XTest()
    watcher = Watcher(args.watch)
    latencies = []
    lost = 0
    wrong = 0
    lost_in_a_row = 0
    try:
        if focus is not None:
            xtest.move(*focus)
            xtest.button(True)
            xtest.button(False)
            time.sleep(0.2)  # the focus moves through Wine and the X server before the first key
        for _ in range(args.clicks):
            index = rng.randrange(len(keys))
            x, y = keys[index]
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
            if letters is not None and watcher.text != code_points(letters[index]):
                wrong += 1
            time.sleep(args.pause_ms / 1000.0)
        # A letter too many shows up late: give it a moment.
        extra = watcher.wait_length(watcher.length + 1, 0.5)
    finally:
        watcher.stop()
        xtest.close()
    if not latencies:
        print("clicks %d median_ms - p95_ms - max_ms - lost %d" % (args.clicks, lost))
        return 1
    print("clicks %d median_ms %.2f p95_ms %.2f max_ms %.2f lost %d extra %d wrong %d" % (
        args.clicks, statistics.median(latencies), percentile(latencies, 0.95), max(latencies), lost,
        0 if extra is None else 1, wrong))
    return 0 if lost == 0 and extra is None and wrong == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
