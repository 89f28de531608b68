/*
 * Walks a list of draw ops in logical pixels, scales each by the pixel ratio and paints it through
 * a Canvas onto a premultiplied bitmap. The public render calls check the target and reset the
 * report, renderArea clears what needs clearing, and draw then handles the ops in list order,
 * since clips and opacities apply to what follows them. paintedArea answers separately where a
 * single op could paint, and must stay in step with what draw does. Shadow masks, box data and the
 * glyph list are members kept between calls.
 */
#include "raster/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "raster/canvas.h"
#include "raster/premultiplied_color.h"
#include "raster/rounded_rect.h"
#include "raster/shadow_mask.h"

namespace raster {

using common::FractionalPhysicalRect;
using common::PhysicalRect;

namespace {

// Coordinates come from the caller, and one NaN or infinity would spread through the bounds
// arithmetic, so ops are tested with this before their geometry is used.
bool allFinite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

bool hasAlpha(std::uint32_t argb) { return (argb >> 24) != 0; }

// Zero sizes are valid and simply draw nothing or little; negative ones make the op count as
// skipped. Finiteness is tested first, over the radii and shadow offsets as well, which may have
// either sign here.
bool validBox(const EngineDrawOp& op) {
    return allFinite({op.x, op.y, op.width, op.height, op.radii[0], op.radii[1], op.radii[2], op.radii[3],
                      op.borderWidth, op.shadowOffsetX, op.shadowOffsetY, op.shadowBlur}) &&
           op.width >= 0 && op.height >= 0 && op.borderWidth >= 0 && op.shadowBlur >= 0;
}

// The far edges are scaled as sums, not as a scaled width, so boxes that touch in logical pixels
// still share an edge: at ratio 1.5 a box from 10 to 15 ends at 22.5, exactly where its neighbour
// starts.
RoundedRect boxShape(const EngineDrawOp& op, double ratio) {
    double radii[4];
    for (int i = 0; i < 4; ++i) radii[i] = op.radii[i] * ratio;
    return RoundedRect::make(op.x * ratio, op.y * ratio, (op.x + op.width) * ratio, (op.y + op.height) * ratio, radii);
}

bool opaque(std::uint32_t argb) { return (argb >> 24) == 255; }

// Paints from back to front: shadow, fill, border. The op must have passed validBox.
void drawBox(Canvas& canvas, ShadowCache& shadows, const EngineDrawOp& op, double ratio) {
    const RoundedRect shape = boxShape(op, ratio);
    if (shape.empty()) return;
    if (hasAlpha(op.shadowColor)) {
        const RoundedRect shadow = shape.translated(op.shadowOffsetX * ratio, op.shadowOffsetY * ratio);
        const double sigma = blurRadiusToSigma(op.shadowBlur) * ratio;
        const std::uint32_t color = premultiply(op.shadowColor);
        // Under an opaque fill most of a key's shadow is painted over at once: it is not drawn there.
        auto draw = [&](const CoverageMask& mask, int dx, int dy) {
            if (opaque(op.fill)) {
                canvas.fillMaskBeneath(mask, dx, dy, color, shape);
            } else {
                canvas.fillMask(mask, dx, dy, color);
            }
        };
        int dx = 0, dy = 0;
        // A cached mask is shared by shadows at different places, and find reports through dx and
        // dy how far to move it. Without one, a mask is built for this place, limited to the
        // visible bounds, and drawn without an offset; it lives just until the draw returns.
        if (const CoverageMask* cached = shadows.find(shadow, sigma, dx, dy)) {
            draw(*cached, dx, dy);
        } else {
            draw(buildShadowMask(shadow, sigma, canvas.visibleBounds()), 0, 0);
        }
    }
    if (hasAlpha(op.fill)) canvas.fillRoundedRect(shape, premultiply(op.fill));
    if (op.borderWidth > 0 && hasAlpha(op.borderColor)) {
        // The border lies inside the box: it fills the ring between the shape and the shape inset
        // by the scaled width, so a border of 2 at ratio 1.5 takes 3 device pixels from each side.
        canvas.fillRing(shape, shape.inset(op.borderWidth * ratio), premultiply(op.borderColor));
    }
}

// The pixel bounds of what drawBox touches, in device pixels; the shadow's part follows
// buildShadowMask: the shape's whole pixels spread by ceil(3 sigma), plus one pixel for the
// eighth-pixel rounding of cached masks.
FractionalPhysicalRect boxArea(const EngineDrawOp& op, double ratio) {
    double radii[4];
    for (int i = 0; i < 4; ++i) radii[i] = op.radii[i] * ratio;
    const RoundedRect shape =
        RoundedRect::make(op.x * ratio, op.y * ratio, (op.x + op.width) * ratio, (op.y + op.height) * ratio, radii);
    if (shape.empty()) return {};
    // Starts from the exact, possibly fractional edges of the shape; the border adds nothing, as
    // it stays within them.
    FractionalPhysicalRect area{shape.left, shape.top, shape.right, shape.bottom};
    if (hasAlpha(op.shadowColor)) {
        const RoundedRect shadow = shape.translated(op.shadowOffsetX * ratio, op.shadowOffsetY * ratio);
        // buildShadowMask may bound the deviation further, which only shortens the reach.
        const double sigma = blurRadiusToSigma(op.shadowBlur) * ratio;
        // A sigma of 1.4 gives ceil(4.2) + 1 = 6 pixels. With no blur the one pixel for rounding
        // remains.
        const double reach = (sigma > 0 ? std::ceil(3 * sigma) : 0) + 1;
        // A union with the shape, because an offset shadow may stick out on one side and fall
        // short on the other.
        area.left = std::min(area.left, std::floor(shadow.left) - reach);
        area.top = std::min(area.top, std::floor(shadow.top) - reach);
        area.right = std::max(area.right, std::ceil(shadow.right) + reach);
        area.bottom = std::max(area.bottom, std::ceil(shadow.bottom) + reach);
    }
    return area;
}

// What Canvas::strokeLine touches.
FractionalPhysicalRect lineArea(double x0, double y0, double x1, double y1, double width) {
    const double half = width / 2;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    // A width that is zero, negative or NaN, or a line without length, covers nothing.
    if (!(width > 0) || (dx == 0 && dy == 0)) return {};
    // An axis-parallel line reaches exactly half its width, while a slanted one gets a further
    // pixel: width 3 spreads by 1.5 or by 2.5. The spread is applied past the end points as well
    // as sideways.
    const double spread = dx == 0 || dy == 0 ? half : half + 1;
    return {std::min(x0, x1) - spread, std::min(y0, y1) - spread, std::max(x0, x1) + spread, std::max(y0, y1) + spread};
}

}  // namespace

// Keeps a reference, so the layout must outlive the rasteriser.
Rasterizer::Rasterizer(TextLayout& text) : _text(text) {}

namespace {

// The pixel count must match the size exactly, since drawing addresses pixels through width and
// height. The cast keeps the product from overflowing int.
bool usable(const Bitmap& target) {
    return target.width > 0 && target.height > 0 &&
           target.pixels.size() == static_cast<std::size_t>(target.width) * target.height;
}

}  // namespace

void Rasterizer::render(const EngineDrawOp* ops, std::size_t count, double pixelRatio, Bitmap& target) {
    render(ops, count, pixelRatio, target, PhysicalRect{0, 0, target.width, target.height});
}

void Rasterizer::render(const EngineDrawOp* ops, std::size_t count, double pixelRatio, Bitmap& target,
                        const PhysicalRect& area) {
    _report = {};
    if (!usable(target)) {
        // Whatever pixels an inconsistent target does hold become transparent, so no old picture
        // is left in them.
        std::fill(target.pixels.begin(), target.pixels.end(), 0u);
        _report.skipped = ops ? count : 0;
        return;
    }
    renderArea(ops, count, pixelRatio, target, area, _report);
}

// Repaints several parts of one target, running the whole op list once for each non-empty part. An
// unusable target is left as it is, with an empty report.
void Rasterizer::renderRegions(const EngineDrawOp* ops, std::size_t count, double pixelRatio, Bitmap& target,
                               const std::vector<PhysicalRect>& regions) {
    _report = {};
    if (!usable(target)) return;
    bool first = true;
    for (const PhysicalRect& region : regions) {
        // Cut to the target first, so a region wholly outside costs no pass and does not use up
        // the one that fills the report.
        const PhysicalRect part = region.intersected({0, 0, target.width, target.height});
        if (part.empty()) continue;
        // Every pass meets the same ops: the report tells of them once.
        Report passReport;
        renderArea(ops, count, pixelRatio, target, part, first ? _report : passReport);
        first = false;
    }
}

void Rasterizer::renderArea(const EngineDrawOp* ops, std::size_t count, double pixelRatio, Bitmap& target,
                            const PhysicalRect& area, Report& report) {
    // The box data is handed in from the rasteriser, so it outlasts this canvas.
    Canvas canvas(target, area, &_boxes);
    // The negated comparison also catches NaN. The area is still cleared, so that a refused list
    // shows as empty rather than as the previous frame.
    if (!(pixelRatio > 0) || !std::isfinite(pixelRatio) || ops == nullptr) {
        canvas.clear();
        report.skipped = ops ? count : 0;
        return;
    }
    const double r = pixelRatio;
    // A display list usually starts with an opaque background: what it covers is not cleared first.
    RoundedRect background;
    // Only the first op qualifies, as a later box could have something beneath it. The test
    // repeats the validity check of draw: a box that draw would skip must not suppress clearing.
    const bool opaqueBackground = count > 0 && ops[0].kind == ENGINE_OP_BOX && validBox(ops[0]) && opaque(ops[0].fill);
    if (opaqueBackground) background = boxShape(ops[0], r);
    // The shape itself is passed, not its bounds, because rounded corners leave pixels the box
    // does not cover. A null pointer clears the whole area.
    canvas.clear(opaqueBackground && !background.empty() ? &background : nullptr);
    draw(ops, count, pixelRatio, canvas, report);
}

// Bounds for one op taken alone: clips and opacities around it are not considered, so the answer
// may be larger than what reaches the bitmap. An op that would paint nothing gives an empty
// rectangle.
std::optional<FractionalPhysicalRect> Rasterizer::paintedArea(const EngineDrawOp& op, double pixelRatio) {
    const double r = pixelRatio;
    if (!(r > 0) || !std::isfinite(r)) return FractionalPhysicalRect{};
    switch (op.kind) {
        case ENGINE_OP_BOX:
            return validBox(op) ? boxArea(op, r) : FractionalPhysicalRect{};
        case ENGINE_OP_LINE:
            if (!allFinite({op.x, op.y, op.width, op.height, op.borderWidth}) || !hasAlpha(op.fill))
                return FractionalPhysicalRect{};
            return lineArea(op.x * r, op.y * r, (op.x + op.width) * r, (op.y + op.height) * r, op.borderWidth * r);
        case ENGINE_OP_TEXT: {
            if (!allFinite({op.x, op.y}) || op.text == nullptr || op.textLength == 0) return FractionalPhysicalRect{};
            // Lays the text out just as drawing does, so the glyph positions agree. It overwrites
            // _glyphs, the same list draw uses, and its contents hold only until the next
            // placement.
            if (!_text.place(op.text, op.textLength, op.style, op.x, op.y, r, _glyphs).ok())
                return FractionalPhysicalRect{};
            // Starts inside out, so the first glyph with pixels sets all four edges. If there is
            // none, as for a text of spaces, right stays below left and the result is empty.
            FractionalPhysicalRect area{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
            for (const PlacedGlyph& g : _glyphs) {
                if (g.image->width <= 0 || g.image->height <= 0) continue;
                area.left = std::min(area.left, static_cast<double>(g.left));
                area.top = std::min(area.top, static_cast<double>(g.top));
                area.right = std::max(area.right, static_cast<double>(g.left) + g.image->width);
                area.bottom = std::max(area.bottom, static_cast<double>(g.top) + g.image->height);
            }
            return area.right > area.left ? area : FractionalPhysicalRect{};
        }
        case ENGINE_OP_PUSH_CLIP:
        case ENGINE_OP_POP_CLIP:
        case ENGINE_OP_PUSH_OPACITY:
        case ENGINE_OP_POP_OPACITY:
            // No value, as distinct from an empty area: these ops paint nothing themselves but
            // change how the ops after them appear, so no rectangle describes their effect.
            return std::nullopt;
        default:
            return FractionalPhysicalRect{};  // skipped by the rasteriser
    }
}

// A bad op is counted and passed over without stopping the list. Clip and opacity pushes with bad
// values still push something neutral, which keeps the stacks in step with their pops.
void Rasterizer::draw(const EngineDrawOp* ops, std::size_t count, double pixelRatio, Canvas& canvas, Report& report) {
    const double r = pixelRatio;
    for (std::size_t i = 0; i < count; ++i) {
        const EngineDrawOp& op = ops[i];
        bool ok = true;
        switch (op.kind) {
            case ENGINE_OP_BOX:
                ok = validBox(op);
                if (ok) drawBox(canvas, _shadows, op, r);
                break;
            case ENGINE_OP_LINE:
                ok = allFinite({op.x, op.y, op.width, op.height, op.borderWidth}) && op.borderWidth >= 0;
                // A fully transparent line is valid, so it counts as drawn although the canvas is
                // not touched.
                if (ok && hasAlpha(op.fill)) {
                    canvas.strokeLine(op.x * r, op.y * r, (op.x + op.width) * r, (op.y + op.height) * r,
                                      op.borderWidth * r, premultiply(op.fill));
                }
                break;
            case ENGINE_OP_PUSH_CLIP:
                ok = allFinite({op.x, op.y, op.width, op.height}) && op.width >= 0 && op.height >= 0;
                if (ok) {
                    canvas.pushClip({op.x * r, op.y * r, (op.x + op.width) * r, (op.y + op.height) * r});
                } else {
                    // Still push, so that the matching pop does not undo an outer clip.
                    canvas.pushClip({-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL});
                }
                break;
            case ENGINE_OP_POP_CLIP:
                // Fails when there is no open clip to close; the stray pop is then counted as
                // skipped.
                ok = canvas.popClip();
                break;
            case ENGINE_OP_PUSH_OPACITY:
                ok = std::isfinite(op.opacity);
                canvas.pushOpacity(ok ? op.opacity : 1.0);  // pushed either way, to keep pops paired
                break;
            case ENGINE_OP_POP_OPACITY:
                ok = canvas.popOpacity();
                break;
            case ENGINE_OP_TEXT: {
                ok = allFinite({op.x, op.y}) && (op.text != nullptr || op.textLength == 0);
                // An empty text leaves ok set and counts as drawn, even when its pointer is null.
                if (!ok || op.textLength == 0) break;
                if (!_text.place(op.text, op.textLength, op.style, op.x, op.y, r, _glyphs).ok()) {
                    if (!_text.fonts().hasAnyFont()) {
                        ++report.textWithoutFont;
                        // Moves on to the next op directly, past the tally below, so text that
                        // fails for want of any font is counted in textWithoutFont alone and not
                        // as skipped.
                        continue;
                    }
                    ok = false;
                    break;
                }
                const std::uint32_t color = premultiply(op.style.color);
                // Glyphs are drawn straight after placement, while the image pointers in _glyphs
                // are still those of this text.
                for (const PlacedGlyph& g : _glyphs) canvas.fillGlyph(*g.image, g.left, g.top, color);
                break;
            }
            default:
                ok = false;
                break;
        }
        if (ok) {
            ++report.drawn;
        } else {
            ++report.skipped;
        }
    }
}

}  // namespace raster
