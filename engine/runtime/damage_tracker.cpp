/*
 * Keeps a self-contained snapshot of the last display list and works out which pixels the next one
 * can change. compare() drives it: collect() flattens the list into drawing ops that each carry
 * their own clip and opacity, the ops that differ go through reach() to become pixel rectangles,
 * and disjoint() merges those. The new snapshot then takes the place of the old one, so every call
 * is measured against the call before it, even one that answered that everything is damaged.
 */
#include "runtime/damage_tracker.h"

#include <algorithm>
#include <cmath>

namespace runtime {

namespace {

// Ops of an unknown kind are still collected and compared, but reach() gives them no area, so they
// add no damage.
bool draws(std::int32_t kind) { return kind == ENGINE_OP_BOX || kind == ENGINE_OP_TEXT || kind == ENGINE_OP_LINE; }

bool sameRect(const common::FractionalPhysicalRect& a, const common::FractionalPhysicalRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A device coordinate as a whole pixel inside [lo, hi]; NaN goes to lo, huge values to the ends.
int clampedPixel(double v, int lo, int hi) {
    // The negated test is what catches NaN, since every comparison with NaN is false. The cast has
    // to come last: converting a double outside int's range is undefined.
    if (!(v > lo)) return lo;
    if (v >= hi) return hi;
    return static_cast<int>(v);
}

bool overlap(const common::PhysicalRect& a, const common::PhysicalRect& b) { return !a.intersected(b).empty(); }

// Rectangles made disjoint by uniting each with those it overlaps; more than `maxRects` become one.
std::vector<common::PhysicalRect> disjoint(const std::vector<common::PhysicalRect>& rects, std::size_t maxRects) {
    // No two rectangles in `out` overlap at any time. {10,10,30,20} followed by {25,15,35,25}
    // leaves {10,10,35,25}, which can also cover pixels that neither of them held.
    std::vector<common::PhysicalRect> out;
    for (common::PhysicalRect rect : rects) {
        if (rect.empty()) continue;
        for (std::size_t i = 0; i < out.size();) {
            if (overlap(out[i], rect)) {
                rect = rect.united(out[i]);
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
                i = 0;  // the larger rectangle may now meet one already passed
            } else {
                ++i;
            }
        }
        out.push_back(rect);
    }
    // Past the limit, precision is given up for fewer rectangles. `all` starts empty and adds
    // nothing to the union, so the box begins at the first rectangle and not at the origin.
    if (out.size() > maxRects) {
        common::PhysicalRect all;
        for (const auto& rect : out) all = all.united(rect);
        out.assign(1, all);
    }
    return out;
}

}  // namespace

// Fields are compared exactly, so a NaN makes an op differ even from itself and errs towards more
// damage. op.opacity is left out because `opacity` holds the product in force. A field added to
// EngineDrawOp that affects drawing must be added here too, or its changes leave stale pixels on
// screen.
bool DamageTracker::PaintedOp::sameAs(const PaintedOp& other) const {
    const EngineDrawOp& a = op;
    const EngineDrawOp& b = other.op;
    return a.kind == b.kind && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
           std::equal(std::begin(a.radii), std::end(a.radii), std::begin(b.radii)) && a.fill == b.fill &&
           a.borderWidth == b.borderWidth && a.borderColor == b.borderColor && a.shadowOffsetX == b.shadowOffsetX &&
           a.shadowOffsetY == b.shadowOffsetY && a.shadowBlur == b.shadowBlur && a.shadowColor == b.shadowColor &&
           a.textLength == b.textLength && a.style.size == b.style.size && a.style.weight == b.style.weight &&
           a.style.color == b.style.color && text == other.text && family == other.family &&
           sameRect(clip, other.clip) && opacity == other.opacity;
}

void DamageTracker::collect(const EngineDrawOp* ops, std::size_t count, double r, std::vector<PaintedOp>& out) const {
    // The clip and opacity stacks as the rasteriser keeps them (Rasterizer::render, Canvas).
    std::vector<common::FractionalPhysicalRect> clips{{-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL}};
    // The bottom entry of each stack is never popped, so back() is valid even when the list pops
    // more than it pushes.
    std::vector<double> opacities{1.0};
    std::size_t used = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const EngineDrawOp& op = ops[i];
        switch (op.kind) {
            case ENGINE_OP_PUSH_CLIP: {
                // A malformed clip pushes the current one again instead of being skipped, so that
                // its matching pop does not remove an outer clip.
                common::FractionalPhysicalRect next = clips.back();
                const bool valid = std::isfinite(op.x) && std::isfinite(op.y) && std::isfinite(op.width) &&
                                   std::isfinite(op.height) && op.width >= 0 && op.height >= 0;
                if (valid) {
                    next.left = std::max(next.left, op.x * r);
                    next.top = std::max(next.top, op.y * r);
                    next.right = std::min(next.right, (op.x + op.width) * r);
                    next.bottom = std::min(next.bottom, (op.y + op.height) * r);
                    // All empty clips become the same value, so two of them compare equal. It
                    // stays empty under nested clips: left can only grow from 0 and right only
                    // shrink from 0.
                    if (!(next.right > next.left) || !(next.bottom > next.top)) next = {0, 0, 0, 0};
                }
                clips.push_back(next);
                continue;
            }
            case ENGINE_OP_POP_CLIP:
                if (clips.size() > 1) clips.pop_back();
                continue;
            case ENGINE_OP_PUSH_OPACITY: {
                // Nested opacities multiply: 0.5 inside 0.5 draws at 0.25. A value that is not
                // finite counts as 1 but is still pushed, to keep the pops paired.
                const double clean = std::isfinite(op.opacity) ? std::clamp(op.opacity, 0.0, 1.0) : 1.0;
                opacities.push_back(opacities.back() * clean);
                continue;
            }
            case ENGINE_OP_POP_OPACITY:
                if (opacities.size() > 1) opacities.pop_back();
                continue;
            default:
                break;
        }
        // Slots from an earlier frame are reused so that their strings keep their capacity.
        // Growing comes before the reference is taken, since it may move the vector's elements.
        if (used == out.size()) out.emplace_back();
        PaintedOp& painted = out[used++];
        painted.op = op;
        painted.op.text = nullptr;
        painted.op.style.family = nullptr;
        if (op.kind == ENGINE_OP_TEXT && op.text) {
            painted.text.assign(op.text, op.textLength);
        } else {
            painted.text.clear();  // text without its bytes draws nothing, as no text at all
        }
        // Text without bytes but with a length of 4 gets the length 0 here, so sameAs() finds it
        // equal to an empty text.
        if (op.kind == ENGINE_OP_TEXT) painted.op.textLength = painted.text.size();
        if (op.kind == ENGINE_OP_TEXT && op.style.family) {
            painted.family.assign(op.style.family);
        } else {
            painted.family.clear();
        }
        painted.clip = clips.back();
        painted.opacity = opacities.back();
    }
    // Drops the slots left over from a longer list; otherwise they would be compared as ops of
    // this frame.
    out.resize(used);
}

common::PhysicalRect DamageTracker::reach(const PaintedOp& painted, double r, int width, int height) {
    if (!draws(painted.op.kind) || !(painted.opacity > 0)) return {};
    // A copy of the op gets its string pointers back, aimed at the strings of `painted`, so it is
    // valid only while `painted` is unchanged.
    EngineDrawOp op = painted.op;
    op.text = painted.text.data();
    op.style.family = painted.family.c_str();
    const auto area = _rasterizer.paintedArea(op, r);
    if (!area) return {};
    const double left = std::max(area->left, painted.clip.left);
    const double top = std::max(area->top, painted.clip.top);
    const double right = std::min(area->right, painted.clip.right);
    const double bottom = std::min(area->bottom, painted.clip.bottom);
    if (!(right > left) || !(bottom > top)) return {};
    // Outwards to whole pixels: a pixel partly covered changes too.
    return {clampedPixel(std::floor(left), 0, width), clampedPixel(std::floor(top), 0, height),
            clampedPixel(std::ceil(right), 0, width), clampedPixel(std::ceil(bottom), 0, height)};
}

FrameDamage DamageTracker::compare(const EngineDrawOp* ops, std::size_t count, double pixelRatio, int width,
                                   int height) {
    // Runs even when the lists cannot be compared, because this list is what the next call
    // compares with.
    collect(ops, count, pixelRatio, _next);
    const bool comparable = _haveLast && width == _width && height == _height && pixelRatio == _pixelRatio;
    FrameDamage damage = FrameDamage::everything();
    if (comparable) {
        // The ops both frames share at the start and at the end are left out; between them,
        // lists of one length are compared place by place, others damage all they hold.
        const std::size_t oldCount = _last.size();
        const std::size_t newCount = _next.size();
        const std::size_t shorter = std::min(oldCount, newCount);
        std::size_t head = 0;
        while (head < shorter && _next[head].sameAs(_last[head])) ++head;
        // The limit `shorter - head` keeps an op from being counted at both ends. With old {A, A}
        // and new {A}, head is 1 and tail must stay 0, or the ranges below would end before they
        // begin.
        std::size_t tail = 0;
        while (tail < shorter - head && _next[newCount - 1 - tail].sameAs(_last[oldCount - 1 - tail])) ++tail;
        std::vector<common::PhysicalRect> rects;
        if (oldCount == newCount) {
            for (std::size_t i = head; i < newCount - tail; ++i) {
                if (_next[i].sameAs(_last[i])) continue;
                // Both places count: the old one has to be uncovered and the new one painted.
                rects.push_back(reach(_last[i], pixelRatio, width, height));
                rects.push_back(reach(_next[i], pixelRatio, width, height));
            }
        } else {
            // With {background, other} becoming {background, key, other}, head and tail are both
            // 1: the old range is empty and the new one holds only the key.
            for (std::size_t i = head; i < oldCount - tail; ++i)
                rects.push_back(reach(_last[i], pixelRatio, width, height));
            for (std::size_t i = head; i < newCount - tail; ++i)
                rects.push_back(reach(_next[i], pixelRatio, width, height));
        }
        damage = FrameDamage::only(disjoint(rects, maxRects));
    }
    // The swap also hands the old list's storage to the next collect().
    std::swap(_last, _next);
    _haveLast = true;
    _width = width;
    _height = height;
    _pixelRatio = pixelRatio;
    return damage;
}

}  // namespace runtime
