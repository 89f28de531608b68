// The drawing state of one render pass: the target, the clip stack and the opacity stack,
// and the coverage-weighted blending of shapes, masks and glyphs into the target.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/geometry.h"
#include "raster/bitmap.h"
#include "raster/glyph_image.h"
#include "raster/rounded_box_coverage_cache.h"
#include "raster/rounded_rect.h"

namespace raster {

// An 8-bit coverage mask (255 = fully covered) placed at (originX, originY) in device pixels.
struct CoverageMask {
    int originX = 0, originY = 0, width = 0, height = 0;
    std::vector<std::uint8_t> values;  // width * height

    std::size_t byteSize() const { return sizeof(CoverageMask) + values.size(); }
};

class Canvas {
public:
    // `target` must hold width * height pixels. Nothing outside `limit` (the whole target when
    // absent) is touched; unlike a clip, the limit leaves every pixel inside it exactly as an
    // unlimited pass would paint it, so a frame can be repainted region by region. With `boxes`,
    // rounded boxes filled at full opacity inside a pixel-aligned clip take their coverage from it
    // (the same pixels, less work).
    explicit Canvas(Bitmap& target, std::optional<common::PhysicalRect> limit = std::nullopt,
                    RoundedBoxCoverageCache* boxes = nullptr);

    // Intersects the clip with `rect`; a later popClip restores the previous clip.
    void pushClip(const common::FractionalPhysicalRect& rect);
    // Returns false (and changes nothing) when there is no clip to pop.
    bool popClip();
    // Multiplies the opacity of what follows by `opacity` (0..1).
    void pushOpacity(double opacity);
    bool popOpacity();

    // The pixels that can still be touched: the target's area intersected with the clip.
    common::PhysicalRect visibleBounds() const;
    // Whole-pixel bounds of `rect` (rounded outwards) intersected with visibleBounds().
    common::PhysicalRect visiblePart(const common::FractionalPhysicalRect& rect) const;

    // Makes the visible pixels transparent, except those that `opaqueCover` (if given) covers
    // fully: the caller fills it with an opaque colour next, at full opacity, so clearing them
    // would be work thrown away.
    void clear(const RoundedRect* opaqueCover = nullptr);

    // `color` is premultiplied in all of these.
    void fillRoundedRect(const RoundedRect& shape, std::uint32_t color);
    // Paints the ring between `outer` and `inner` (inner lies inside outer).
    void fillRing(const RoundedRect& outer, const RoundedRect& inner, std::uint32_t color);
    void fillMask(const CoverageMask& mask, std::uint32_t color);
    // The same, with the mask moved by (dx, dy) whole pixels.
    void fillMask(const CoverageMask& mask, int dx, int dy, std::uint32_t color);
    // The same for a shadow beneath `cover`, which the caller fills next with an opaque colour:
    // the pixels that fill will overwrite (those `cover` covers fully) are left alone.
    void fillMaskBeneath(const CoverageMask& mask, int dx, int dy, std::uint32_t color, const RoundedRect& cover);
    // A glyph's coverage with its top-left pixel at (left, top).
    void fillGlyph(const GlyphImage& glyph, int left, int top, std::uint32_t color);
    // A stroke of `width` along the segment (x0, y0)–(x1, y1), with butt ends.
    void strokeLine(double x0, double y0, double x1, double y1, double width, std::uint32_t color);

private:
    // Visits every visible pixel of `bounds`, blending `color` by coverage(px, py) × clip × opacity.
    template <class CoverageFn>
    void paint(common::PhysicalRect bounds, std::uint32_t color, CoverageFn coverage);
    // Blends `color` through 8-bit coverage whose top-left pixel lies at (left, top), leaving
    // alone in each row py the columns [x0, x1) that skip(py, x0, x1) names.
    template <class SkipFn>
    void paintCoverage(const std::uint8_t* coverage, int width, int height, int left, int top, std::uint32_t color,
                       SkipFn skip);
    // Fills through kept coverage anchored at (ax, ay); full opacity, pixel-aligned clip.
    void fillBox(const RoundedBoxCoverage& box, int ax, int ay, std::uint32_t color);
    // Opacity 1 and a clip on whole pixels: where kept coverage and the span kernels apply.
    bool plainState() const;

    Bitmap& _target;
    RoundedBoxCoverageCache* _boxes = nullptr;
    common::PhysicalRect _limit;
    std::vector<common::FractionalPhysicalRect> _clips;  // the front entry is the whole target
    std::vector<double> _opacities;                      // the front entry is 1
};

}  // namespace raster
