// Turns the interface's display lists into frames to present: only what changed is drawn, over
// a copy of the last frame's pixels, into a bitmap that is handed over whole, so that the loop
// may start on the next frame while the main thread shows this one. The bitmaps kept for that
// are let go of once frames stop following each other. Loop thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine_api.h"
#include "loop/event_loop.h"
#include "raster/bitmap.h"
#include "raster/rasterizer.h"
#include "runtime/damage_tracker.h"
#include "runtime/frame_damage.h"
#include "runtime/frame_pool.h"
#include "runtime/repaint.h"

namespace runtime {

class FrameComposer {
public:
    struct Frame {
        std::shared_ptr<const raster::Bitmap> pixels;
        FrameDamage changed;  // from the frame composed before
    };

    FrameComposer(raster::Rasterizer& rasterizer, loop::EventLoop& loop, Repaint repaint);
    ~FrameComposer();

    // The frame the display list paints at `pixelRatio` into width × height physical pixels;
    // nothing before there is a size to draw at. The list is read during this call only.
    std::optional<Frame> compose(const EngineDrawOp* ops, std::size_t count, double pixelRatio, int width, int height);
    // The next frame draws every pixel (a new size or ratio, new fonts, a forced redraw).
    void redrawEverything() { _damage.forget(); }

private:
    // Brings `bitmap`, which holds the pixels of frame `content`, to those of the shown frame.
    void catchUp(raster::Bitmap& bitmap, std::uint64_t content) const;

    static constexpr std::int64_t idleTrimMicros = 1'000'000;

    raster::Rasterizer& _rasterizer;
    loop::EventLoop& _loop;
    const Repaint _repaint;
    DamageTracker _damage;
    FramePool _frames;
    std::shared_ptr<const raster::Bitmap> _shownFrame;  // the last frame handed over
    FrameDamage _shownDamage;                           // what it changed from the one before
    std::uint64_t _frameNumber = 0;                     // of _shownFrame
    loop::TaskId _trimTimer = 0;
};

}  // namespace runtime
