#!/usr/bin/env python3
"""Times "button release -> letter received" for a keyboard on an X display.

Starts paste_target (the focused window the keyboard types into), then clicks one point of the
keyboard N times with XTest. The release is stamped on CLOCK_MONOTONIC just before it is sent;
paste_target stamps each arrival (a pasted letter, or a typed key) on the same clock.

  click_to_paste.py --target PASTE_TARGET --point X,Y --clicks N

Prints one line: "clicks N median_ms M p95_ms P max_ms X lost L on_press K kind KIND" where
on_press counts letters that arrived while the button was still down (a keyboard that types on
press: their latency is taken from the press) and KIND says what arrived (paste, key).
Exit 0 when every click brought exactly one letter, 1 otherwise.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from click_latency import LineReader, XTest  # noqa: E402  (the Windows bench's drivers)

LETTER_TIMEOUT_S = 2.0
HOLD_S = 0.03    # a finger's press, long enough for every keyboard to see it
SETTLE_S = 0.05  # between clicks: nothing left in flight


class Target:
    def __init__(self, program):
        self._process = subprocess.Popen([program], stdout=subprocess.PIPE, stdin=subprocess.PIPE)
        self._lines = LineReader(self._process.stdout)
        line = self.read_line(10.0)
        if line is None or not line.startswith("ready "):
            self.stop()
            raise RuntimeError("paste_target did not start (got %r)" % line)

    def read_line(self, timeout):
        return self._lines.read(timeout)

    def drain(self, timeout):
        lines = []
        while True:
            line = self.read_line(timeout)
            if line is None:
                return lines
            lines.append(line)

    def stop(self):
        self._process.stdin.close()
        try:
            self._process.wait(5)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()


def arrival(line):
    """(kind, nanoseconds) of a paste_target line that carries a letter, else None."""
    parts = line.split()
    if len(parts) >= 2 and parts[0] in ("paste", "key"):
        return parts[0], int(parts[1])
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--target", required=True)
    parser.add_argument("--point", required=True)
    parser.add_argument("--clicks", type=int, default=200)
    args = parser.parse_args()
    x, y = (int(v) for v in args.point.split(","))

    xtest = XTest()
    target = Target(args.target)
    latencies, lost, on_press, extra, kinds = [], 0, 0, 0, set()
    try:
        xtest.move(x, y)
        for _ in range(args.clicks):
            pressed_ns = time.monotonic_ns()
            xtest.button(True)
            early = [a for a in (arrival(line) for line in target.drain(HOLD_S)) if a]
            released_ns = time.monotonic_ns()
            xtest.button(False)
            if early:
                on_press += 1
                kinds.add(early[0][0])
                latencies.append((early[0][1] - pressed_ns) / 1e6)
                extra += len(early) - 1
            else:
                got = None
                deadline = time.monotonic() + LETTER_TIMEOUT_S
                while got is None and time.monotonic() < deadline:
                    line = target.read_line(deadline - time.monotonic())
                    if line is None:
                        break
                    got = arrival(line)
                if got is None:
                    lost += 1
                else:
                    kinds.add(got[0])
                    latencies.append((got[1] - released_ns) / 1e6)
            extra += len([a for a in (arrival(line) for line in target.drain(SETTLE_S)) if a])
    finally:
        target.stop()
        xtest.close()

    if latencies:
        ordered = sorted(latencies)
        p95 = ordered[min(len(ordered) - 1, int(round(0.95 * (len(ordered) - 1))))]
        print("clicks %d median_ms %.3f p95_ms %.3f max_ms %.3f lost %d on_press %d extra %d kind %s"
              % (args.clicks, statistics.median(ordered), p95, ordered[-1], lost, on_press, extra,
                 "+".join(sorted(kinds))))
    else:
        print("clicks %d median_ms - p95_ms - max_ms - lost %d on_press 0 extra %d kind -" % (args.clicks, lost, extra))
    return 0 if lost == 0 and extra == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
