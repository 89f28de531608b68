#!/usr/bin/env python3
"""Writes the bundled copy of a Liberation font: only the characters the keyboard can draw,
without hinting (our rasteriser ignores it), with kerning, under a family name of our own.

    subset_font.py INPUT.ttf OUTPUT.ttf FAMILY

The SIL Open Font License reserves the name "Liberation" (and the names of the fonts it is
based on) for the original: a modified copy must present itself under another name. The
copyright, licence and trademark records stay as they are.
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# Basic Latin, Latin-1 Supplement, Latin Extended-A and -B, IPA Extensions (ɓ ɗ ŋ), General
# Punctuation, and the replacement character drawn for invalid text.
UNICODE_RANGES = [(0x20, 0x7E), (0xA0, 0xFF), (0x100, 0x17F), (0x180, 0x24F), (0x250, 0x2AF),
                  (0x2000, 0x206F), (0xFFFD, 0xFFFD)]
RESERVED_NAMES = ("Liberation", "Arimo", "Cousine", "Tinos")
# Name records that present the font to users: family, unique id, full name, PostScript name,
# typographic and WWS family, variations prefix.
PRESENTED_NAME_IDS = (1, 3, 4, 6, 16, 18, 21, 25)


def main(argv):
    if len(argv) != 4:
        sys.stderr.write("usage: subset_font.py INPUT.ttf OUTPUT.ttf FAMILY\n")
        return 2
    source, target, family = argv[1:]
    if any(reserved.lower() in family.lower() for reserved in RESERVED_NAMES):
        sys.stderr.write(f"subset_font.py: '{family}' uses a reserved font name\n")
        return 2

    options = subset.Options()
    options.hinting = False
    options.layout_features = ["kern"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    # The missing-glyph box shows that a character is there even when no face draws it.
    options.notdef_outline = True
    options.glyph_names = False
    options.drop_tables += ["FFTM"]  # a FontForge build stamp
    try:
        font = TTFont(source)
    except Exception as error:  # fontTools raises plain exceptions for unreadable files
        sys.stderr.write(f"subset_font.py: cannot read {source}: {error}\n")
        return 1
    unicodes = [cp for first, last in UNICODE_RANGES for cp in range(first, last + 1)]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)

    name_table = font["name"]
    style = name_table.getDebugName(2) or "Regular"
    postscript_family = family.replace(" ", "")
    original = name_table.getDebugName(4) or "the original font"
    for record in name_table.names:
        if record.nameID in PRESENTED_NAME_IDS:
            if record.nameID == 3:
                text = f"{family} {style}; {name_table.getDebugName(5) or 'no version'}"
            elif record.nameID == 6:
                text = f"{postscript_family}-{style.replace(' ', '')}"
            elif record.nameID == 4:
                text = family if style == "Regular" else f"{family} {style}"
            elif record.nameID == 25:
                text = postscript_family
            else:
                text = family
            record.string = text
    # Saying where it comes from is allowed (acknowledging the authors), and makes the copy honest.
    name_table.setName(f"{family} {style} is a subset of {original}, made for the Dorvanex keyboard.", 10, 3, 1,
                       0x409)
    for record in name_table.names:
        if record.nameID in PRESENTED_NAME_IDS and any(r in record.toUnicode() for r in RESERVED_NAMES):
            sys.stderr.write(f"subset_font.py: name record {record.nameID} still uses a reserved name\n")
            return 1
    font.save(target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
