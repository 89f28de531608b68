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

namespace {

bool allFinite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

bool hasAlpha(std::uint32_t argb) { return (argb >> 24) != 0; }

bool validBox(const EngineDrawOp& op) {
    return allFinite({op.x, op.y, op.width, op.height, op.radii[0], op.radii[1], op.radii[2], op.radii[3],
                      op.borderWidth, op.shadowOffsetX, op.shadowOffsetY, op.shadowBlur}) &&
           op.width >= 0 && op.height >= 0 && op.borderWidth >= 0 && op.shadowBlur >= 0;
}

RoundedRect boxShape(const EngineDrawOp& op, double ratio) {
    double radii[4];
    for (int i = 0; i < 4; ++i) radii[i] = op.radii[i] * ratio;
    return RoundedRect::make(op.x * ratio, op.y * ratio, (op.x + op.width) * ratio, (op.y + op.height) * ratio, radii);
}

bool opaque(std::uint32_t argb) { return (argb >> 24) == 255; }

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
        if (const CoverageMask* cached = shadows.find(shadow, sigma, dx, dy)) {
            draw(*cached, dx, dy);
        } else {
            draw(buildShadowMask(shadow, sigma, canvas.visibleBounds()), 0, 0);
        }
    }
    if (hasAlpha(op.fill)) canvas.fillRoundedRect(shape, premultiply(op.fill));
    if (op.borderWidth > 0 && hasAlpha(op.borderColor)) {
        canvas.fillRing(shape, shape.inset(op.borderWidth * ratio), premultiply(op.borderColor));
    }
}

}  // namespace

Rasterizer::Rasterizer(TextLayout& text) : _text(text) {}

void Rasterizer::render(const EngineDrawOp* ops, std::size_t count, double pixelRatio, Bitmap& target) {
    render(ops, count, pixelRatio, target, PixelBounds{0, 0, target.width, target.height});
}

void Rasterizer::render(const EngineDrawOp* ops, std::size_t count, double pixelRatio, Bitmap& target,
                        const PixelBounds& area) {
    _report = {};
    const bool usableTarget = target.width > 0 && target.height > 0 &&
                              target.pixels.size() == static_cast<std::size_t>(target.width) * target.height;
    if (!usableTarget) {
        std::fill(target.pixels.begin(), target.pixels.end(), 0u);
        _report.skipped = ops ? count : 0;
        return;
    }
    Canvas canvas(target, area, &_boxes);
    if (!(pixelRatio > 0) || !std::isfinite(pixelRatio) || ops == nullptr) {
        canvas.clear();
        _report.skipped = ops ? count : 0;
        return;
    }
    const double r = pixelRatio;
    // A display list usually starts with an opaque background: what it covers is not cleared first.
    RoundedRect background;
    const bool opaqueBackground = count > 0 && ops[0].kind == ENGINE_OP_BOX && validBox(ops[0]) && opaque(ops[0].fill);
    if (opaqueBackground) background = boxShape(ops[0], r);
    canvas.clear(opaqueBackground && !background.empty() ? &background : nullptr);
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
                if (!ok || op.textLength == 0) break;
                if (!_text.place(op.text, op.textLength, op.style, op.x, op.y, r, _glyphs).ok()) {
                    if (!_text.fonts().hasAnyFont()) {
                        ++_report.textWithoutFont;
                        continue;
                    }
                    ok = false;
                    break;
                }
                const std::uint32_t color = premultiply(op.style.color);
                for (const PlacedGlyph& g : _glyphs) canvas.fillGlyph(*g.image, g.left, g.top, color);
                break;
            }
            default:
                ok = false;
                break;
        }
        if (ok) {
            ++_report.drawn;
        } else {
            ++_report.skipped;
        }
    }
}

}  // namespace raster
