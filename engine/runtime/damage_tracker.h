// Finds what a frame paints differently from the last one: the display list, which the element
// tree paints anew each frame, is compared op by op with the last frame's. Where ops differ (a
// hovered key's new fill, a shadow that fades, an element that appears or leaves), the damage is
// what the old op touched and what the new one touches, shadows and glyphs included, cut to the
// clip each was drawn in. Pixels outside the damage are painted by the same ops, in the same
// order, under the same clips and opacity in both frames, so they are the same pixels.
//
// The tracker keeps a copy of the last display list (texts included). Loop thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine_api.h"
#include "raster/canvas.h"
#include "raster/rasterizer.h"
#include "runtime/frame_damage.h"

namespace runtime {

class DamageTracker {
public:
    // Above this many rectangles the damage becomes their bounding box: a few rectangles are
    // what one change makes, and each costs the rasteriser a pass over the display list.
    static constexpr std::size_t maxRects = 8;

    explicit DamageTracker(raster::Rasterizer& rasterizer) : _rasterizer(rasterizer) {}

    // Compares the frame's display list with the last one given and keeps it for the next call.
    // Everything is damaged for the first list, after forget(), and when the frame's size or
    // ratio differs from the last one's.
    FrameDamage compare(const EngineDrawOp* ops, std::size_t count, double pixelRatio, int width, int height);
    // The next comparison damages everything: what was painted before is no guide any more.
    void forget() { _haveLast = false; }

private:
    // One op that draws, as the frame paints it: its fields and texts, the clip and opacity in
    // force when it is drawn.
    struct PaintedOp {
        EngineDrawOp op{};  // string pointers cleared; `text` and `family` hold the strings
        std::string text;
        std::string family;
        common::FractionalPhysicalRect clip;
        double opacity = 1;
        bool sameAs(const PaintedOp& other) const;
    };

    void collect(const EngineDrawOp* ops, std::size_t count, double pixelRatio, std::vector<PaintedOp>& out) const;
    // The whole pixels `painted` can change in a width × height frame.
    common::PhysicalRect reach(const PaintedOp& painted, double pixelRatio, int width, int height);

    raster::Rasterizer& _rasterizer;
    std::vector<PaintedOp> _last;
    std::vector<PaintedOp> _next;  // kept between frames, so that its strings keep their room
    bool _haveLast = false;
    int _width = 0;
    int _height = 0;
    double _pixelRatio = 0;
};

}  // namespace runtime
