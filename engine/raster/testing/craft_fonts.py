#!/usr/bin/python3
"""Writes the font fuzz target's seed corpus, which the font tests also read:

    craft_fonts.py LIBERATION_DIR CORPUS_DIR

seed-*.ttf are small subsets of the Liberation fonts (the keyboard's letters and a few ASCII
characters, renamed as engine/runtime/subset_font.py renames the bundled copies);
crafted-*.ttf are seed-sans.ttf with one field changed the way a damaged or hostile file
would have it. The seeds are modified copies of the Liberation fonts, so their licence goes
with them (LICENSE-Liberation.txt, a harmless non-font input to the fuzzer). The outputs are
checked in; run this again only to change them.
"""
import os
import shutil
import struct
import sys

from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._g_l_y_f import GlyphCoordinates
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0

# fontTools stamps the time into 'head' from this, so that the same inputs give the same files.
os.environ.setdefault("SOURCE_DATE_EPOCH", "1767139200")
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "runtime"))
import subset_font  # noqa: E402

LICENCE = "/usr/share/doc/fonts-liberation2/copyright"
LETTERS = "ƁɓƊɗÀàÑñŊŋÃãƳƴÉéËëÓóŜŝŦŧ"
SEED_TEXT = LETTERS + "AVTo?X .,"


def tables(data):
    """The table directory: tag -> (offset, length)."""
    count = struct.unpack_from(">H", data, 4)[0]
    found = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack_from(">4sIII", data, 12 + 16 * i)
        found[tag.decode("latin-1")] = (offset, length)
    return found


def u16(data, at):
    return struct.unpack_from(">H", data, at)[0]


def put16(data, at, value):
    struct.pack_into(">H", data, at, value & 0xFFFF)


def glyph_location(data, glyph):
    t = tables(data)
    head, loca, glyf = t["head"][0], t["loca"][0], t["glyf"][0]
    if u16(data, head + 50):
        start, end = struct.unpack_from(">II", data, loca + 4 * glyph)
    else:
        start, end = 2 * u16(data, loca + 2 * glyph), 2 * u16(data, loca + 2 * glyph + 2)
    return glyf + start, end - start


def unicode_subtable(data):
    """Offset of the character map subtable stb_truetype uses (the last Unicode one listed)."""
    cmap = tables(data)["cmap"][0]
    chosen = None
    for i in range(u16(data, cmap + 2)):
        record = cmap + 4 + 8 * i
        platform, encoding = u16(data, record), u16(data, record + 2)
        if platform == 0 or (platform == 3 and encoding in (1, 10)):
            chosen = record
    return chosen, cmap + struct.unpack_from(">I", data, chosen + 4)[0]


def first_pair_subtable(data):
    gpos = tables(data)["GPOS"][0]
    lookups = gpos + u16(data, gpos + 8)
    for i in range(u16(data, lookups)):
        lookup = lookups + u16(data, lookups + 2 + 2 * i)
        if u16(data, lookup) == 2:
            return lookup + u16(data, lookup + 6)
    raise SystemExit("craft_fonts.py: the seed has no pair adjustment")


def make_seeds(liberation, corpus):
    subset_font.UNICODE_RANGES = [(ord(c), ord(c)) for c in SEED_TEXT]
    for source, name, family in (("LiberationSans-Regular.ttf", "seed-sans.ttf", "Seed Sans"),
                                 ("LiberationMono-Bold.ttf", "seed-mono-bold.ttf", "Seed Mono")):
        target = os.path.join(corpus, name)
        if subset_font.main(["subset_font.py", os.path.join(liberation, source), target, family]) != 0:
            raise SystemExit(f"craft_fonts.py: could not subset {source}")
    # The older kern table, read only when a font has no GPOS.
    font = TTFont(os.path.join(corpus, "seed-sans.ttf"))
    del font["GPOS"]
    cmap = font.getBestCmap()
    kern = newTable("kern")
    kern.version = 0
    sub = KernTable_format_0()
    sub.version, sub.coverage, sub.format = 0, 1, 0
    sub.kernTable = {(cmap[ord("A")], cmap[ord("V")]): -152, (cmap[ord("T")], cmap[ord("o")]): -113}
    kern.kernTables = [sub]
    font["kern"] = kern
    font.save(os.path.join(corpus, "seed-sans-kern.ttf"))


def craft(corpus):
    seed = open(os.path.join(corpus, "seed-sans.ttf"), "rb").read()
    font = TTFont(os.path.join(corpus, "seed-sans.ttf"))
    order = font.getGlyphOrder()
    cmap = font.getBestCmap()
    glyph_a = order.index(cmap[ord("A")])
    composite = order.index(cmap[ord("À")])

    def patched(change):
        data = bytearray(seed)
        change(data)
        return data

    def contours(data):
        put16(data, glyph_location(data, glyph_a)[0], 0x7FFF)

    def far_lookup_list(data):
        put16(data, tables(data)["GPOS"][0] + 8, 0xFFF0)

    def far_pair_set(data):
        sub = first_pair_subtable(data)
        put16(data, sub + (10 if u16(data, sub) == 1 else 8), 0xFFF0)

    def cmap_format(data):
        put16(data, unicode_subtable(data)[1], 2)

    def cmap_outside(data):
        struct.pack_into(">I", data, unicode_subtable(data)[0] + 4, 0x7FFFFFF0)

    def cmap_search(data):
        put16(data, unicode_subtable(data)[1] + 12, 0xFFFE)

    def composite_cycle(data):
        put16(data, glyph_location(data, composite)[0] + 12, composite)

    def composite_far(data):
        # Every part of the composite at full offset: the shifted outline leaves the 16-bit range.
        at, length = glyph_location(data, composite)
        pos = at + 10
        while True:
            flags = u16(data, pos)
            if flags & 1:
                put16(data, pos + 4, 0x7FFF)
            else:
                data[pos + 4] = 0x7F
            if not flags & 0x20:
                break
            pos += 4 + (4 if flags & 1 else 2) + (2 if flags & 8 else 4 if flags & 0x40 else 8 if flags & 0x80 else 0)

    def glyph_outside(data):
        t = tables(data)
        head, loca, glyf_length = t["head"][0], t["loca"][0], t["glyf"][1]
        if u16(data, head + 50):
            struct.pack_into(">I", data, loca + 4 * (glyph_a + 1), glyf_length + 64)
        else:
            put16(data, loca + 2 * (glyph_a + 1), (glyf_length + 64) // 2)

    def no_metrics(data):
        put16(data, tables(data)["hhea"][0] + 34, 0)

    def zero_em(data):
        put16(data, tables(data)["head"][0] + 18, 0)

    def gpos_minor(data):
        put16(data, tables(data)["GPOS"][0] + 2, 1)

    def no_pair_sets(data):
        sub = first_pair_subtable(data)
        if u16(data, sub) == 1:
            put16(data, sub + 8, 0)
        else:
            put16(data, sub + 12, 0)  # no first classes

    def glyph_beyond_count(data):
        # The segment holding 'A' maps it past the last glyph.
        sub = unicode_subtable(data)[1]
        segments = u16(data, sub + 6) // 2
        for i in range(segments):
            end, start = u16(data, sub + 14 + 2 * i), u16(data, sub + 16 + 2 * segments + 2 * i)
            if start <= ord("A") <= end:
                put16(data, sub + 16 + 4 * segments + 2 * i, 0xFFF0 - ord("A"))
                put16(data, sub + 16 + 6 * segments + 2 * i, 0)
                return
        raise SystemExit("craft_fonts.py: no segment holds 'A'")

    # Points far outside the glyph's small box, in curves stb_truetype would flatten whole.
    far = TTFont(os.path.join(corpus, "seed-sans.ttf"))
    outline = far["glyf"][cmap[ord("A")]]
    outline.coordinates = GlyphCoordinates([(0, 0), (600, 32000), (1200, 0), (600, -32000)])
    outline.flags = bytearray([1, 0, 1, 0])
    outline.endPtsOfContours = [3]
    outline.numberOfContours = 1
    far.recalcBBoxes = False  # the box stays that of the letter
    far.save(os.path.join(corpus, "crafted-points-far-outside.ttf"))

    cases = {
        "crafted-contours-32767.ttf": contours,
        "crafted-gpos-far-lookup-list.ttf": far_lookup_list,
        "crafted-gpos-far-pair-set.ttf": far_pair_set,
        "crafted-cmap-format-2.ttf": cmap_format,
        "crafted-cmap-subtable-outside.ttf": cmap_outside,
        "crafted-cmap-search-fields.ttf": cmap_search,
        "crafted-composite-cycle.ttf": composite_cycle,
        "crafted-composite-moved-far.ttf": composite_far,
        "crafted-glyph-outside-glyf.ttf": glyph_outside,
        "crafted-no-horizontal-metrics.ttf": no_metrics,
        "crafted-units-per-em-0.ttf": zero_em,
        "crafted-gpos-version-1-1.ttf": gpos_minor,
        "crafted-gpos-no-pair-sets.ttf": no_pair_sets,
        "crafted-cmap-glyph-beyond-count.ttf": glyph_beyond_count,
    }
    for name, change in cases.items():
        with open(os.path.join(corpus, name), "wb") as out:
            out.write(patched(change))


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: craft_fonts.py LIBERATION_DIR CORPUS_DIR\n")
        return 2
    os.makedirs(argv[2], exist_ok=True)
    shutil.copyfile(LICENCE, os.path.join(argv[2], "LICENSE-Liberation.txt"))
    make_seeds(argv[1], argv[2])
    craft(argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
