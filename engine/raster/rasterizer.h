// Draws a display list into a bitmap at a device-pixel ratio: anti-aliased rounded boxes,
// borders, shadows, lines, clips, opacity and text.
#pragma once

#include <cstddef>
#include <vector>

#include "engine_api.h"
#include "raster/bitmap.h"
#include "raster/canvas.h"
#include "raster/rounded_box_coverage_cache.h"
#include "raster/shadow_cache.h"
#include "raster/text_layout.h"

namespace raster {

class Rasterizer {
public:
    explicit Rasterizer(TextLayout& text);
    // Clears `target` to transparent and draws `ops` (logical coordinates scaled by `pixelRatio`).
    // `target` must already have its physical size.
    void render(const EngineDrawOp* ops, std::size_t count, double pixelRatio, Bitmap& target);
    // The same within `area` only (device pixels): its pixels come out as the whole render
    // would give them, and every pixel outside it is left as it was.
    void render(const EngineDrawOp* ops, std::size_t count, double pixelRatio, Bitmap& target, const PixelBounds& area);

    // What the last render did with its ops: malformed ones (non-finite numbers, negative sizes,
    // unknown kinds, pops without a push) are skipped, as is text that no font can draw.
    struct Report {
        std::size_t drawn = 0;
        std::size_t skipped = 0;
        std::size_t textWithoutFont = 0;
    };
    const Report& lastReport() const { return _report; }
    const ShadowCache& shadowCache() const { return _shadows; }
    const RoundedBoxCoverageCache& boxCoverageCache() const { return _boxes; }

private:
    TextLayout& _text;
    std::vector<PlacedGlyph> _glyphs;  // kept between texts so that a line costs no allocation
    Report _report;
    ShadowCache _shadows;
    RoundedBoxCoverageCache _boxes;
};

}  // namespace raster
