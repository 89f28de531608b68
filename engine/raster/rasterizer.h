// Draws a display list into a bitmap at a device-pixel ratio: anti-aliased rounded boxes,
// borders, shadows, lines, clips, opacity and text.
#pragma once

#include <cstddef>
#include <optional>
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
    void render(const EngineDrawOp* ops, std::size_t count, double pixelRatio, Bitmap& target,
                const common::PhysicalRect& area);

    // The same for the pixels of `regions` only, leaving the rest of `target` as it is: each
    // region ends up byte for byte as render() would have left it.
    void renderRegions(const EngineDrawOp* ops, std::size_t count, double pixelRatio, Bitmap& target,
                       const std::vector<common::PhysicalRect>& regions);

    // The device pixels that drawing `op` alone could change, before any clip: a box's shape and
    // its shadow's reach, a line's stroke, a text's glyphs. Empty for what draws nothing (a
    // malformed op, text no font can place); nullopt for ops that draw nothing themselves (clips
    // and opacity), which change only what the ops between them draw.
    std::optional<common::FractionalPhysicalRect> paintedArea(const EngineDrawOp& op, double pixelRatio);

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
    // Clears and draws `area` only, telling of the ops in `report`.
    void renderArea(const EngineDrawOp* ops, std::size_t count, double pixelRatio, Bitmap& target,
                    const common::PhysicalRect& area, Report& report);
    void draw(const EngineDrawOp* ops, std::size_t count, double pixelRatio, Canvas& canvas, Report& report);

    TextLayout& _text;
    std::vector<PlacedGlyph> _glyphs;  // kept between texts so that a line costs no allocation
    Report _report;
    ShadowCache _shadows;
    RoundedBoxCoverageCache _boxes;
};

}  // namespace raster
