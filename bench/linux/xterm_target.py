#!/usr/bin/env python3
"""The terminal the Linux bench types into: an xterm whose program stamps every character it
reads from the terminal on CLOCK_MONOTONIC, as paste_target does for a window. Prints, like
paste_target:
  ready WINDOW             xterm mapped, focused, its terminal raw
  key NANOSECONDS HEX      each character read (UTF-8 bytes in hex)
Runs until its standard input closes. Ctrl+V reaches it as the byte 16 ("key ... 16").

  xterm_target.py            (starts xterm running itself with --inside FIFO)
"""
import os
import subprocess
import sys
import tempfile
import threading
import time
import tty


def inside(fifo_path):
    window = os.environ.get("WINDOWID", "0")
    with open(fifo_path, "w", buffering=1) as out:
        tty.setraw(0)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
        out.write("ready %s\n" % window)
        pending = b""
        while True:
            data = os.read(0, 64)
            stamp = time.monotonic_ns()
            if not data:
                return
            pending += data
            # Whole UTF-8 characters only: a letter is one arrival however it is read.
            while pending:
                lead = pending[0]
                size = 1 if lead < 0x80 else 2 if lead < 0xE0 else 3 if lead < 0xF0 else 4
                if len(pending) < size:
                    break
                out.write("key %d %s\n" % (stamp, pending[:size].hex()))
                pending = pending[size:]


def outside():
    directory = tempfile.mkdtemp(prefix="dorvanex-xterm-target.")
    fifo = os.path.join(directory, "arrivals")
    os.mkfifo(fifo)
    xterm = subprocess.Popen(["xterm", "-geometry", "40x5+20+700", "-xrm", "XTerm*allowTitleOps: false",
                              "-e", sys.executable, os.path.abspath(__file__), "--inside", fifo],
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    stop = threading.Event()

    def relay():
        with open(fifo) as arrivals:
            for line in arrivals:
                sys.stdout.write(line)
                sys.stdout.flush()
        stop.set()

    threading.Thread(target=relay, daemon=True).start()
    sys.stdin.read()  # the driver closes it to end the target
    xterm.terminate()
    try:
        xterm.wait(5)
    except subprocess.TimeoutExpired:
        xterm.kill()
    os.unlink(fifo)
    os.rmdir(directory)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--inside":
        inside(sys.argv[2])
    else:
        outside()
