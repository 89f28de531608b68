// The check a font file passes before stb_truetype may read it. stb_truetype follows the file's
// offsets and counts without comparing them with anything, so every table it reads for the
// calls FontFace makes (the character map subtable it picks, every glyph outline and composite,
// the glyph locations, horizontal metrics, GPOS pair kerning or the kern table) is walked here
// first, the way stb_truetype walks it, against the bounds of its table.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "common/result.h"

namespace raster {

// Limits on what one glyph may cost to draw; the bundled and system fonts stay far below them.
struct GlyphLimits {
    int maxComponentDepth = 8;      // composite glyphs made of composites, this many levels
    int maxComponentVisits = 1024;  // glyph outlines loaded to draw one glyph
    int maxVertices = 1 << 15;      // outline vertices of one glyph, composites included
    int maxSizeInEms = 16;          // width or height of a glyph's box (its bitmap) and of its points
};

// Returns the offset of the face's table directory (the first face of a collection), or what
// is wrong with the file.
common::Result<int, std::string> checkFontStructure(std::span<const unsigned char> data,
                                                    const GlyphLimits& limits = {});

}  // namespace raster
