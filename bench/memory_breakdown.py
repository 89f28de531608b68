#!/usr/bin/env python3
"""Groups the memory of a running Wine process by what it holds, from /proc/PID/smaps.

  memory_breakdown.py --pid PID [--image NAME=PATH ...] [--all]

Prints one line per group, "GROUP rss_kb R pss_kb P", largest first, then a "total" line. The
groups: each --image (a PE file of ours, e.g. program=pelvorin.exe, app.so=data/app.so), Wine's
Windows-side DLLs, Wine's Unix side, other Linux libraries, fonts mapped from files, Wine's data
files (code pages, themes), the X shared-memory image, the C heap of the Unix side, thread stacks
and the other anonymous memory (the Windows heaps, and images Wine had to read rather than map).

An image Wine maps from its file shows under the file's name. One whose sections do not sit on
page boundaries in the file is read into anonymous memory instead; it is found by its headers:
the first page of an anonymous mapping that holds the same PE header as the file (read through
/proc/PID/mem when allowed), else the image's preferred base address.
"""
import argparse
import os
import re
import struct
import sys

MAPPING = re.compile(r"^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \d+\s*(.*)$")
FONT_SUFFIXES = (".ttf", ".ttc", ".otf", ".pfb", ".pcf", ".pcf.gz")


class Mapping:
    def __init__(self, start, end, name):
        self.start = start
        self.end = end
        self.name = name
        self.rss = 0
        self.pss = 0


def read_smaps(pid):
    mappings = []
    with open("/proc/%d/smaps" % pid) as smaps:
        for line in smaps:
            match = MAPPING.match(line)
            if match:
                mappings.append(Mapping(int(match.group(1), 16), int(match.group(2), 16), match.group(4).strip()))
            elif line.startswith("Rss:"):
                mappings[-1].rss = int(line.split()[1])
            elif line.startswith("Pss:"):
                mappings[-1].pss = int(line.split()[1])
    return mappings


def pe_header(data):
    """(image base, size of image, time stamp) from the start of a PE file or image, or None."""
    if len(data) < 0x40 or data[:2] != b"MZ":
        return None
    offset = struct.unpack_from("<I", data, 0x3C)[0]
    if offset + 24 + 0x40 > len(data) or data[offset:offset + 4] != b"PE\0\0":
        return None
    stamp = struct.unpack_from("<I", data, offset + 8)[0]
    optional = offset + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    if magic == 0x20B:  # PE32+
        base = struct.unpack_from("<Q", data, optional + 24)[0]
    elif magic == 0x10B:
        base = struct.unpack_from("<I", data, optional + 28)[0]
    else:
        return None
    size = struct.unpack_from("<I", data, optional + 56)[0]
    return base, size, stamp


def image_range(pid, mappings, path):
    """The address range the image of the PE file at `path` occupies in the process, or None."""
    with open(path, "rb") as f:
        header = pe_header(f.read(4096))
    if header is None:
        return None
    base, size, stamp = header
    real = os.path.realpath(path)
    for m in mappings:
        if m.name and os.path.realpath(m.name) == real:
            return m.start, m.start + size  # mapped from the file: its first mapping is the header
    try:
        with open("/proc/%d/mem" % pid, "rb") as memory:
            for m in mappings:
                if m.name or m.end - m.start < 4096:
                    continue
                try:
                    memory.seek(m.start)
                    found = pe_header(memory.read(4096))
                except OSError:
                    continue
                if found is not None and found[1:] == (size, stamp):
                    return m.start, m.start + size
    except OSError:
        pass
    for m in mappings:
        if m.start == base:
            return base, base + size
    return None


def group_of(name):
    if not name:
        return "anonymous (heaps, stacks, read images)"
    if name == "[heap]":
        return "Unix C heap"
    if name.startswith("[stack"):
        return "Unix main stack"
    if name.startswith("["):
        return "kernel ([vdso], [vvar])"
    lower = name.lower()
    if lower.endswith(FONT_SUFFIXES) or "/fontconfig/" in lower:
        return "fonts mapped from files"
    if "/x86_64-windows/" in name or "/i386-windows/" in name:
        return "Wine DLLs (Windows side)"
    if "/wine/" in name and (".so" in name or name.endswith(("wine64", "wine64-preloader", "wine"))):
        return "Wine (Unix side)"
    if name.startswith("/SYSV") or name.startswith("/dev/shm") or name.startswith("/memfd:"):
        return "shared memory (X images)"
    if ".so" in os.path.basename(name):
        return "Linux libraries"
    if "/wine/" in name or "/drive_c/" in name or "/nls/" in name:
        return "Wine data files"
    return "other files"


def breakdown(pid, images):
    mappings = read_smaps(pid)
    ranges = []
    for label, path in images:
        found = image_range(pid, mappings, path)
        if found:
            ranges.append((label, found))
    groups = {}
    for m in mappings:
        group = None
        for label, (start, end) in ranges:
            if start <= m.start < end:
                group = label
                break
        if group is None:
            group = group_of(m.name)
        rss, pss = groups.get(group, (0, 0))
        groups[group] = (rss + m.rss, pss + m.pss)
    return groups


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--image", action="append", default=[], help="LABEL=PATH of a PE file of ours")
    parser.add_argument("--all", action="store_true", help="also print groups under 64 KiB")
    args = parser.parse_args()
    images = []
    for item in args.image:
        label, sep, path = item.partition("=")
        if not sep or not label or not os.path.isfile(path):
            parser.error("--image needs LABEL=PATH of an existing file, got %r" % item)
        images.append((label, path))
    try:
        groups = breakdown(args.pid, images)
    except (FileNotFoundError, ProcessLookupError, PermissionError) as error:
        print("cannot read the memory map of process %d: %s" % (args.pid, error), file=sys.stderr)
        return 1
    total_rss = sum(r for r, _ in groups.values())
    total_pss = sum(p for _, p in groups.values())
    for group, (rss, pss) in sorted(groups.items(), key=lambda item: -item[1][0]):
        if args.all or rss >= 64 or group in dict(images):
            print("%s rss_kb %d pss_kb %d" % (group, rss, pss))
    print("total rss_kb %d pss_kb %d" % (total_rss, total_pss))
    return 0


if __name__ == "__main__":
    sys.exit(main())
