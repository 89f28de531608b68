#!/usr/bin/env python3
"""Draws the application icon: the letter ɓ on the grey key square, as a multi-size .ico.

Usage: make_icon.py OUTPUT.ico
       make_icon.py --png SIZE OUTPUT.png   (one size, for the Linux desktop's icon theme)

Only the standard library: the letter is built from shapes (stem, bowl, top hook) and every
pixel is anti-aliased by sampling it on a grid. The images are 32-bit DIBs with their mask,
which every Windows version (and Wine) reads.
"""
import math
import struct
import sys
import zlib

SIZES = (16, 32, 128, 256)
KEY_GREY = (0xCC, 0xCC, 0xCC)   # the key colour, 0xFFCCCCCC
INK = (0x44, 0x44, 0x44)        # the letter, 0xFF444444
SAMPLES = 4                     # per axis and pixel

# Geometry on the unit square, y pointing down.
MARGIN = 0.04
CORNER = 0.18
STEM_X0, STEM_X1 = 0.30, 0.39
STEM_TOP, STEM_BOTTOM = 0.32, 0.84
BOWL_CENTRE = (0.555, 0.625)
BOWL_OUTER, BOWL_INNER = 0.225, 0.13
HOOK_CENTRE = (0.475, 0.32)
HOOK_OUTER, HOOK_INNER = 0.175, 0.085
HOOK_END_DEGREES = 15  # the hook runs from the stem (180°) over the top to here


def in_rounded_square(x, y):
    lo, hi = MARGIN, 1.0 - MARGIN
    if not (lo <= x <= hi and lo <= y <= hi):
        return False
    cx = min(max(x, lo + CORNER), hi - CORNER)
    cy = min(max(y, lo + CORNER), hi - CORNER)
    return (x - cx) ** 2 + (y - cy) ** 2 <= CORNER ** 2


def in_ring(x, y, centre, outer, inner):
    d2 = (x - centre[0]) ** 2 + (y - centre[1]) ** 2
    return inner ** 2 <= d2 <= outer ** 2


def in_letter(x, y):
    if STEM_X0 <= x <= STEM_X1 and STEM_TOP <= y <= STEM_BOTTOM:
        return True
    if in_ring(x, y, BOWL_CENTRE, BOWL_OUTER, BOWL_INNER):
        return True
    if in_ring(x, y, HOOK_CENTRE, HOOK_OUTER, HOOK_INNER):
        # Angle with y up: the upper half, from the stem's side round to the hook's end.
        angle = math.degrees(math.atan2(HOOK_CENTRE[1] - y, x - HOOK_CENTRE[0]))
        return HOOK_END_DEGREES <= angle <= 180
    return False


def render(size):
    """Rows top to bottom of (b, g, r, a)."""
    rows = []
    step = 1.0 / (size * SAMPLES)
    for py in range(size):
        row = []
        for px in range(size):
            key = ink = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px * SAMPLES + sx + 0.5) * step
                    y = (py * SAMPLES + sy + 0.5) * step
                    if in_rounded_square(x, y):
                        key += 1
                        if in_letter(x, y):
                            ink += 1
            total = SAMPLES * SAMPLES
            alpha = key / total
            if key == 0:
                row.append((0, 0, 0, 0))
                continue
            t = ink / key  # share of the covered part that is ink
            colour = [round(KEY_GREY[i] * (1 - t) + INK[i] * t) for i in range(3)]
            row.append((colour[2], colour[1], colour[0], round(alpha * 255)))
        rows.append(row)
    return rows


def dib(size, rows):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for row in reversed(rows):  # DIBs are stored bottom-up
        for b, g, r, a in row:
            pixels += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + bytes(pixels) + bytes(mask)


def png(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        for b, g, r, a in row:
            raw += bytes((r, g, b, a))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + \
        chunk(b"IEND", b"")


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--png" and sys.argv[2].isdigit() and 0 < int(sys.argv[2]) <= 1024:
        size = int(sys.argv[2])
        with open(sys.argv[3], "wb") as f:
            f.write(png(size, render(size)))
        return 0
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make_icon.py OUTPUT.ico | make_icon.py --png SIZE OUTPUT.png\n")
        return 2
    images = [(size, dib(size, render(size))) for size in SIZES]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dimension = 0 if size >= 256 else size  # 0 means 256
        out += struct.pack("<BBBBHHII", dimension, dimension, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    with open(sys.argv[1], "wb") as f:
        f.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
