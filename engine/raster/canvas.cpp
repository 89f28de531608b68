/*
 * Paints shapes, masks and glyphs by weighting a premultiplied colour with coverage, clip and
 * opacity and blending it over the target, confined to visibleBounds(). Each push stores the new
 * clip or opacity already combined with the one beneath, so the back entries are the whole current
 * state. A rounded box goes through cached coverage in fillBox() when a cache is given and
 * plainState() holds, and otherwise row by row through paint(). clear() and fillMaskBeneath()
 * leave out pixels that a later opaque fill will set, so their tests must agree with what
 * fillRoundedRect() and fillBox() write.
 */
#include "raster/canvas.h"

#include <algorithm>
#include <cmath>

#include "raster/pixel_spans.h"
#include "raster/premultiplied_color.h"

namespace raster {

using common::FractionalPhysicalRect;
using common::PhysicalRect;

namespace {

// Floors a device coordinate into [lo, hi]; NaN goes to lo, so garbage never becomes an index.
int clampFloor(double v, int lo, int hi) {
    // Both range checks come before the cast, because converting a double outside int's range is
    // undefined. In [0, 100], 12.7 gives 12, -3.2 gives 0 and 1e12 gives 100.
    if (!(v > lo)) return lo;
    if (v >= hi) return hi;
    return static_cast<int>(std::floor(v));
}

// For right and bottom edges, which are exclusive: 12.2 gives 13, so the partly covered pixel 12
// stays inside. NaN gives lo here too, so a rect with a NaN right edge ends up with no columns.
int clampCeil(double v, int lo, int hi) {
    if (!(v > lo)) return lo;
    if (v >= hi) return hi;
    return static_cast<int>(std::ceil(v));
}

}  // namespace

// The target is held by reference and must outlive the canvas; the base clip and the limit keep
// the size it has here. The limit stays out of the clip stack because clip edges weigh into
// coverage, while the limit only cuts pixels off.
Canvas::Canvas(Bitmap& target, std::optional<PhysicalRect> limit, RoundedBoxCoverageCache* boxes)
    : _target(target), _boxes(boxes) {
    const PhysicalRect whole{0, 0, target.width, target.height};
    _limit = limit ? limit->intersected(whole) : whole;
    _clips.push_back({0, 0, static_cast<double>(target.width), static_cast<double>(target.height)});
    _opacities.push_back(1.0);
}

// Comparing with exactly 1.0 works because the stack starts at 1.0 and multiplying by 1.0 changes
// nothing. A clip from 10 to 50.5 fails on its right edge.
bool Canvas::plainState() const {
    const FractionalPhysicalRect& clip = _clips.back();
    return _opacities.back() == 1.0 && clip.left == std::floor(clip.left) && clip.right == std::floor(clip.right) &&
           clip.top == std::floor(clip.top) && clip.bottom == std::floor(clip.bottom);
}

// Pixels are spared only with a cache, in plain state and when part of the cover is visible;
// otherwise `box` stays null and all visible pixels are cleared. The clip and opacity must be the
// same when the cover is filled, or spared pixels would keep their old contents.
void Canvas::clear(const RoundedRect* opaqueCover) {
    const PhysicalRect v = visibleBounds();
    if (v.empty()) return;
    const RoundedBoxCoverage* box = nullptr;
    int ax = 0, ay = 0;
    if (opaqueCover && _boxes && plainState() &&
        !visiblePart({opaqueCover->left, opaqueCover->top, opaqueCover->right, opaqueCover->bottom}).empty()) {
        box = _boxes->find(*opaqueCover);
        ax = anchorColumn(*opaqueCover);
        ay = anchorRow(*opaqueCover);
    }
    for (int py = v.top; py < v.bottom; ++py) {
        std::uint32_t* row = _target.pixels.data() + static_cast<std::size_t>(py) * _target.width;
        // With both ends at v.right, the first fill below clears the whole row and the second has
        // length zero.
        int keep0 = v.right, keep1 = v.right;
        const long long i = static_cast<long long>(py) - ay;
        if (box && i >= 0 && i < static_cast<long long>(box->rows.size()) && box->rows[i].interiorAlpha == 255) {
            // fillBox writes exactly these pixels with the opaque colour.
            keep0 = std::clamp(ax + box->rows[i].interiorX0, v.left, v.right);
            // Using keep0 as the lower bound keeps the ends in order. With 20 to 60 visible, an
            // interior of 10 to 90 spares the whole row, while one wholly to the left collapses
            // both ends to 20, so the second fill clears everything.
            keep1 = std::clamp(ax + box->rows[i].interiorX1, keep0, v.right);
        }
        fillSpan(row + v.left, keep0 - v.left, 0);
        fillSpan(row + keep1, v.right - keep1, 0);
    }
}

void Canvas::pushClip(const FractionalPhysicalRect& rect) {
    const FractionalPhysicalRect& current = _clips.back();
    FractionalPhysicalRect next;
    next.left = std::max(current.left, rect.left);
    next.top = std::max(current.top, rect.top);
    next.right = std::min(current.right, rect.right);
    next.bottom = std::min(current.bottom, rect.bottom);
    // An empty intersection stays empty (right <= left), which visibleBounds turns into nothing.
    if (!(next.right > next.left) || !(next.bottom > next.top))
        next = {current.left, current.top, current.left, current.top};
    // push_back may reallocate and leave `current` dangling, so `next` has to be complete by now.
    _clips.push_back(next);
}

// The base entry stays whatever the callers pop, so _clips.back() exists for all the methods that
// read it.
bool Canvas::popClip() {
    if (_clips.size() <= 1) return false;
    _clips.pop_back();
    return true;
}

// A NaN or infinite opacity counts as 1. Pushing 0.5 inside 0.5 stores 0.25, so a pop needs no
// division to get back to 0.5.
void Canvas::pushOpacity(double opacity) {
    const double clean = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
    _opacities.push_back(_opacities.back() * clean);
}

bool Canvas::popOpacity() {
    if (_opacities.size() <= 1) return false;
    _opacities.pop_back();
    return true;
}

// Fractional clips are rounded outwards: 10.4 to 20.2 gives columns 10 to 21. The partial weight
// of the end pixels is applied later, through spanOverlap.
PhysicalRect Canvas::visibleBounds() const {
    const FractionalPhysicalRect& clip = _clips.back();
    PhysicalRect b;
    b.left = clampFloor(clip.left, 0, _target.width);
    b.top = clampFloor(clip.top, 0, _target.height);
    b.right = clampCeil(clip.right, 0, _target.width);
    b.bottom = clampCeil(clip.bottom, 0, _target.height);
    return b.intersected(_limit);
}

// Clamping to the visible bounds keeps the result inside them, so its pixels can be indexed
// directly. A rect from 5 to 8 with 20 to 60 visible gives 20 to 20, which is empty.
PhysicalRect Canvas::visiblePart(const FractionalPhysicalRect& rect) const {
    const PhysicalRect v = visibleBounds();
    PhysicalRect b;
    b.left = clampFloor(rect.left, v.left, v.right);
    b.top = clampFloor(rect.top, v.top, v.bottom);
    b.right = clampCeil(rect.right, v.left, v.right);
    b.bottom = clampCeil(rect.bottom, v.top, v.bottom);
    return b;
}

// The bounds are cut to the visible area once more here, so a caller may pass wider ones.
template <class CoverageFn>
void Canvas::paint(PhysicalRect bounds, std::uint32_t color, CoverageFn coverage) {
    const PhysicalRect v = visibleBounds();
    bounds.left = std::max(bounds.left, v.left);
    bounds.top = std::max(bounds.top, v.top);
    bounds.right = std::min(bounds.right, v.right);
    bounds.bottom = std::min(bounds.bottom, v.bottom);
    const double opacity = _opacities.back();
    // A premultiplied colour of 0 has neither alpha nor colour to add, so blending it would change
    // nothing.
    if (bounds.empty() || color == 0 || opacity <= 0) return;
    const FractionalPhysicalRect& clip = _clips.back();
    // Pixel-aligned clip edges (the usual case) need no per-pixel clip coverage.
    const bool alignedClip = clip.left == std::floor(clip.left) && clip.right == std::floor(clip.right) &&
                             clip.top == std::floor(clip.top) && clip.bottom == std::floor(clip.bottom);
    const double scale = opacity * 255.0;
    for (int py = bounds.top; py < bounds.bottom; ++py) {
        // The vertical clip weight is the same along the row, so it is worked out once and a row
        // outside the clip is skipped whole.
        const double clipY = alignedClip ? 1.0 : spanOverlap(py, clip.top, clip.bottom);
        if (clipY <= 0) continue;
        std::uint32_t* row = _target.pixels.data() + static_cast<std::size_t>(py) * _target.width;
        for (int px = bounds.left; px < bounds.right; ++px) {
            double c = coverage(px, py);
            if (c <= 0) continue;
            // A clip starting at 10.25 gives column 10 a weight of 0.75 and leaves full weight to
            // the columns well inside.
            if (!alignedClip) c *= clipY * spanOverlap(px, clip.left, clip.right);
            // Adding 0.5 rounds to nearest: coverage 0.5 at opacity 0.5 gives 63.75, hence 64. The
            // min keeps full coverage, 255.5, at 255.
            const auto alpha = static_cast<std::uint32_t>(std::min(255.0, c * scale + 0.5));
            row[px] = blendOver(row[px], color, alpha);
        }
    }
}

void Canvas::fillRoundedRect(const RoundedRect& shape, std::uint32_t color) {
    if (shape.empty()) return;
    const PhysicalRect b = visiblePart({shape.left, shape.top, shape.right, shape.bottom});
    const double opacity = _opacities.back();
    if (b.empty() || color == 0 || opacity <= 0) return;
    // Cached coverage knows nothing of clip fractions or opacity, hence the plain state. When the
    // cache returns null, the row loop below does the work.
    if (_boxes && plainState()) {
        if (const RoundedBoxCoverage* box = _boxes->find(shape)) {
            fillBox(*box, anchorColumn(shape), anchorRow(shape), color);
            return;
        }
    }
    const FractionalPhysicalRect& clip = _clips.back();
    // Only the left and right edges matter here. A fractional top or bottom is one factor for the
    // whole row and goes into rowCoverage, but a fractional side would give single columns inside
    // the span a different alpha.
    const bool alignedClip = clip.left == std::floor(clip.left) && clip.right == std::floor(clip.right);
    // Row by row: per-pixel coverage only at the ends, one alpha for the interior span between.
    for (int py = b.top; py < b.bottom; ++py) {
        int x0 = 0, x1 = 0;
        shape.interiorSpan(py, x0, x1);
        x0 = std::clamp(x0, b.left, b.right);
        x1 = std::clamp(x1, x0, b.right);
        // Without a visible interior, or with fractional clip sides, the whole row takes per-pixel
        // coverage.
        if (!alignedClip || x0 >= x1) {
            paint({b.left, py, b.right, py + 1}, color, [&](int px, int y) { return shape.coverage(px, y); });
            continue;
        }
        paint({b.left, py, x0, py + 1}, color, [&](int px, int y) { return shape.coverage(px, y); });
        paint({x1, py, b.right, py + 1}, color, [&](int px, int y) { return shape.coverage(px, y); });
        // A row half covered by the shape at opacity 1 under an aligned clip gives 0.5 * 255 +
        // 0.5, so alpha 128 for the whole span.
        const double rowCoverage = shape.rowCoverage(py) * spanOverlap(py, clip.top, clip.bottom);
        const auto alpha = static_cast<std::uint32_t>(std::min(255.0, rowCoverage * opacity * 255.0 + 0.5));
        std::uint32_t* row = _target.pixels.data() + static_cast<std::size_t>(py) * _target.width;
        // The old pixels may be overwritten unread only if both the row's alpha and the colour's
        // own alpha are 255; otherwise they must show through.
        if (alpha == 255 && (color >> 24) == 255) {
            fillSpan(row + x0, x1 - x0, color);
        } else if (alpha > 0) {
            blendColorSpan(row + x0, x1 - x0, alpha == 255 ? color : scaleColor(color, alpha));
        }
    }
}

// Needs plainState(), since neither clip weight nor opacity is applied here.
void Canvas::fillBox(const RoundedBoxCoverage& box, int ax, int ay, std::uint32_t color) {
    const PhysicalRect v = visibleBounds();
    const bool opaque = (color >> 24) == 255;
    // Rows count from the anchor: a box at ay = -5 with the visible top at 0 starts at its row 5.
    // The subtraction is done in 64 bits so that a far-off anchor cannot overflow it.
    const long long first = std::max<long long>(0, static_cast<long long>(v.top) - ay);
    const long long last =
        std::min<long long>(static_cast<long long>(box.rows.size()), static_cast<long long>(v.bottom) - ay);
    for (long long i = first; i < last; ++i) {
        const RoundedBoxCoverage::Row& r = box.rows[static_cast<std::size_t>(i)];
        std::uint32_t* row = _target.pixels.data() + static_cast<std::size_t>(ay + i) * _target.width;
        // The columns [from, to) relative to the anchor, limited to the visible ones.
        auto visible = [&](int from, int to, int& x0, int& x1) {
            x0 = std::max(ax + from, v.left);
            x1 = std::min(ax + to, v.right);
            return x0 < x1;
        };
        int x0 = 0, x1 = 0;
        const std::uint8_t* left = box.edges.data() + r.edgeOffset;
        // The offset skips the bytes of hidden columns: with ax = 10, r.x0 = 0 and v.left = 12,
        // reading starts at the third byte.
        if (visible(r.x0, r.interiorX0, x0, x1)) blendCoverageSpan(row + x0, left + (x0 - ax - r.x0), x1 - x0, color);
        // A row stores only its two ends, the right one directly after the left; the interior
        // between them has no bytes, just interiorAlpha.
        const std::uint8_t* right = left + (r.interiorX0 - r.x0);
        if (visible(r.interiorX1, r.x1, x0, x1))
            blendCoverageSpan(row + x0, right + (x0 - ax - r.interiorX1), x1 - x0, color);
        if (r.interiorAlpha > 0 && visible(r.interiorX0, r.interiorX1, x0, x1)) {
            if (r.interiorAlpha == 255 && opaque) {
                fillSpan(row + x0, x1 - x0, color);
            } else {
                blendColorSpan(row + x0, x1 - x0, r.interiorAlpha == 255 ? color : scaleColor(color, r.interiorAlpha));
            }
        }
    }
}

void Canvas::fillRing(const RoundedRect& outer, const RoundedRect& inner, std::uint32_t color) {
    if (outer.empty()) return;
    if (inner.empty()) {
        fillRoundedRect(outer, color);
        return;
    }
    const PhysicalRect b = visiblePart({outer.left, outer.top, outer.right, outer.bottom});
    // One pass over the difference lets shared edge pixels come out right: 0.8 covered by the
    // outer and 0.3 by the inner gives 0.5. Two separate fills could not take the inner part away
    // again.
    auto ring = [&](int px, int py) { return outer.coverage(px, py) - inner.coverage(px, py); };
    for (int py = b.top; py < b.bottom; ++py) {
        // Where the inner shape covers a pixel fully, so does the outer one: nothing to paint.
        int x0 = b.right, x1 = b.right;
        // In rows that the inner shape covers only partly in height, both ends stay at b.right, so
        // the first paint takes the full width.
        if (spanOverlap(py, inner.top, inner.bottom) >= 1.0) {
            inner.interiorSpan(py, x0, x1);
            x0 = std::clamp(x0, b.left, b.right);
            x1 = std::clamp(x1, x0, b.right);
        }
        paint({b.left, py, x0, py + 1}, color, ring);
        paint({x1, py, b.right, py + 1}, color, ring);
    }
}

// The common loop of masks and glyphs. `skip` is called once per visible row and may narrow what
// is painted, for instance to spare pixels that a later fill overwrites.
template <class SkipFn>
void Canvas::paintCoverage(const std::uint8_t* coverage, int width, int height, int left, int top, std::uint32_t color,
                           SkipFn skip) {
    if (width <= 0 || height <= 0 || color == 0) return;
    const PhysicalRect v = visibleBounds();
    // 64-bit sums: a mask moved far off must not wrap around into the bitmap.
    const long long x0 = std::max<long long>(left, v.left),
                    x1 = std::min<long long>(static_cast<long long>(left) + width, v.right);
    const long long y0 = std::max<long long>(top, v.top),
                    y1 = std::min<long long>(static_cast<long long>(top) + height, v.bottom);
    if (x0 >= x1 || y0 >= y1) return;
    const double opacity = _opacities.back();
    if (opacity <= 0) return;
    const FractionalPhysicalRect& clip = _clips.back();
    const bool alignedClip = clip.left == std::floor(clip.left) && clip.right == std::floor(clip.right) &&
                             clip.top == std::floor(clip.top) && clip.bottom == std::floor(clip.bottom);
    // Opacity is reduced to 8 bits, so 0.999 becomes 255 and counts as full here, whereas
    // plainState() asks for exactly 1.
    const auto opacity255 = static_cast<std::uint32_t>(opacity * 255.0 + 0.5);
    const bool plain = opacity255 == 255 && alignedClip;
    for (long long py = y0; py < y1; ++py) {
        const std::uint8_t* in = coverage + static_cast<std::size_t>(py - top) * width;
        std::uint32_t* row = _target.pixels.data() + static_cast<std::size_t>(py) * _target.width;
        // Both ends are preset to the right edge, so a callback that leaves them alone skips
        // nothing.
        int skip0 = static_cast<int>(x1), skip1 = static_cast<int>(x1);
        skip(static_cast<int>(py), skip0, skip1);
        const long long s0 = std::clamp<long long>(skip0, x0, x1);
        // Clamping from s0 keeps the skipped range ordered and inside the visible columns,
        // whatever the callback named, so neither span below gets a negative length.
        const long long s1 = std::clamp<long long>(skip1, s0, x1);
        if (plain) {
            blendCoverageSpan(row + x0, in + (x0 - left), static_cast<int>(s0 - x0), color);
            blendCoverageSpan(row + s1, in + (s1 - left), static_cast<int>(x1 - s1), color);
            continue;
        }
        const double clipY = alignedClip ? 1.0 : spanOverlap(static_cast<int>(py), clip.top, clip.bottom);
        for (long long px = x0; px < x1; ++px) {
            // Jumps over the skipped columns. The jump may land on x1, so the check below must
            // come before the mask is read.
            if (px == s0) px = s1;
            if (px >= x1) break;
            std::uint32_t alpha = in[px - left];
            if (alpha == 0) continue;
            if (opacity255 != 255) alpha = div255(alpha * opacity255);
            if (!alignedClip) {
                alpha = static_cast<std::uint32_t>(
                    alpha * clipY * spanOverlap(static_cast<int>(px), clip.left, clip.right) + 0.5);
            }
            row[px] = blendOver(row[px], color, alpha);
        }
    }
}

void Canvas::fillMask(const CoverageMask& mask, std::uint32_t color) { fillMask(mask, 0, 0, color); }

namespace {

// Leaves the preset ends as they are, so the whole row is painted.
void skipNothing(int, int&, int&) {}

}  // namespace

void Canvas::fillMask(const CoverageMask& mask, int dx, int dy, std::uint32_t color) {
    paintCoverage(mask.values.data(), mask.width, mask.height, mask.originX + dx, mask.originY + dy, color,
                  skipNothing);
}

void Canvas::fillMaskBeneath(const CoverageMask& mask, int dx, int dy, std::uint32_t color, const RoundedRect& cover) {
    const int left = mask.originX + dx, top = mask.originY + dy;
    // Under partial opacity or a fractional clip the cover will not hide what is beneath it, so
    // the shadow must be painted in full.
    if (!plainState() || cover.empty()) {
        paintCoverage(mask.values.data(), mask.width, mask.height, left, top, color, skipNothing);
        return;
    }
    // The pixels that fillRoundedRect(cover, opaque colour) will set to that colour whatever is
    // beneath them: the rows its fill reaches at alpha 255, between their anti-aliased ends.
    if (const RoundedBoxCoverage* box = _boxes ? _boxes->find(cover) : nullptr) {
        // Cached and computed coverage are chosen in the same order as in fillRoundedRect, so the
        // skipped columns are those its fill will set.
        const int ax = anchorColumn(cover), ay = anchorRow(cover);
        paintCoverage(mask.values.data(), mask.width, mask.height, left, top, color, [&](int py, int& x0, int& x1) {
            const long long i = static_cast<long long>(py) - ay;
            // Rows above or below the box have no cover over them, and returning early leaves them
            // painted from end to end.
            if (i < 0 || i >= static_cast<long long>(box->rows.size())) return;
            const RoundedBoxCoverage::Row& r = box->rows[static_cast<std::size_t>(i)];
            // At an interior alpha below 255 the cover is blended, and a skipped shadow would be
            // missing beneath it.
            if (r.interiorAlpha != 255) return;
            x0 = ax + r.interiorX0;
            x1 = ax + r.interiorX1;
        });
        return;
    }
    paintCoverage(mask.values.data(), mask.width, mask.height, left, top, color, [&](int py, int& x0, int& x1) {
        // The same rounding as the fill's alpha: a row coverage of 0.999 gives 255.245 and is
        // skipped, while 0.998 gives 254.99 and is painted.
        if (std::min(255.0, cover.rowCoverage(py) * 255.0 + 0.5) < 255.0) return;
        cover.interiorSpan(py, x0, x1);
    });
}

void Canvas::fillGlyph(const GlyphImage& glyph, int left, int top, std::uint32_t color) {
    paintCoverage(glyph.coverage.data(), glyph.width, glyph.height, left, top, color, skipNothing);
}

void Canvas::strokeLine(double x0, double y0, double x1, double y1, double width, std::uint32_t color) {
    // Written as a negation so that a NaN width is refused along with zero and negative ones.
    if (!(width > 0)) return;
    const double half = width / 2;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A zero length has no direction to divide out below, and NaN or infinite end points are
    // stopped here too.
    if (!(length > 0) || !std::isfinite(length)) return;
    if (dx == 0 || dy == 0) {
        // Horizontal and vertical strokes are rectangles: exact coverage.
        const double l = std::min(x0, x1) - (dy != 0 ? half : 0);
        const double r = std::max(x0, x1) + (dy != 0 ? half : 0);
        // The width spreads across the stroke only, so the ends are not lengthened. From (10, 20)
        // to (50, 20) at width 3 the rectangle is 10 to 50 by 18.5 to 21.5, with rows 18 and 21
        // half covered.
        const double t = std::min(y0, y1) - (dx != 0 ? half : 0);
        const double btm = std::max(y0, y1) + (dx != 0 ? half : 0);
        fillRoundedRect(RoundedRect::make(l, t, r, btm, nullptr), color);
        return;
    }
    // A slanted stroke: coverage from the pixel centre's distance across and along the
    // segment, each as the overlap of a one-pixel span with the stroke's extent.
    const double ux = dx / length;
    const double uy = dy / length;
    // The extra pixel takes in those whose centre lies beyond the edge but which are still partly
    // covered.
    const double spread = half + 1;
    const FractionalPhysicalRect box{std::min(x0, x1) - spread, std::min(y0, y1) - spread, std::max(x0, x1) + spread,
                                     std::max(y0, y1) + spread};
    // The length shared by a one-pixel span around `centre` and [lo, hi]: centre 1.2 against -1.5
    // to 1.5 gives 0.7 to 1.5, so 0.8.
    auto overlap = [](double centre, double lo, double hi) {
        const double a = std::max(centre - 0.5, lo);
        const double b = std::min(centre + 0.5, hi);
        return b > a ? b - a : 0.0;
    };
    paint(visiblePart(box), color, [&](int px, int py) {
        const double rx = px + 0.5 - x0;
        const double ry = py + 0.5 - y0;
        // (ux, uy) has length 1, so both projections are in pixels. For a stroke from (0, 0) to
        // (30, 40) at width 3, pixel (4, 3) lies 5.5 along and -1.5 across, which gives a coverage
        // of 1 * 0.5.
        const double along = rx * ux + ry * uy;
        const double across = -rx * uy + ry * ux;
        return overlap(across, -half, half) * overlap(along, 0, length);
    });
}

}  // namespace raster
