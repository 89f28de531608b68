/*
 * Compares each display list with the one before, draws the difference into a pooled bitmap and
 * hands it out as shared, read-only pixels. compose settles the damage first, then takes a buffer,
 * lets catchUp bring its old pixels level with the shown frame and draws the changed rectangles
 * over them. The shown frame, its damage and its number change together, because catchUp judges
 * from them how far behind a buffer is.
 */
#include "runtime/frame_composer.h"

#include <algorithm>

namespace runtime {

FrameComposer::FrameComposer(raster::Rasterizer& rasterizer, loop::EventLoop& loop, Repaint repaint)
    : _rasterizer(rasterizer), _loop(loop), _repaint(repaint), _damage(rasterizer) {}

FrameComposer::~FrameComposer() {
    // The pending task captures this, so it must not outlive the composer.
    if (_trimTimer != 0) _loop.cancel(_trimTimer);
}

std::optional<FrameComposer::Frame> FrameComposer::compose(const EngineDrawOp* ops, std::size_t count,
                                                           double pixelRatio, int width, int height) {
    if (width == 0 || height == 0) return std::nullopt;
    if (_repaint == Repaint::everything) _damage.forget();
    FrameDamage changed = _damage.compare(ops, count, pixelRatio, width, height);
    if (!changed.full && changed.rects.empty() && _shownFrame) {
        return Frame{_shownFrame, std::move(changed)};  // the same pixels: nothing to draw
    }
    FramePool::Buffer target = _frames.take();
    raster::Bitmap& bitmap = *target.bitmap;
    const bool sameSize = bitmap.width == width && bitmap.height == height;
    const bool fromShown = _shownFrame && _shownFrame->width == width && _shownFrame->height == height;
    if (changed.full || !fromShown) {
        if (!sameSize) bitmap.resize(width, height);
        _rasterizer.render(ops, count, pixelRatio, bitmap);
        // Partial damage is widened here, so that the caller and the next catchUp both treat the
        // whole bitmap as redrawn.
        changed = FrameDamage::everything();
    } else {
        if (!sameSize) {
            bitmap.resize(width, height);
            // After a resize the old pixels are no use; 0 makes catchUp copy the whole shown
            // frame.
            target.content = 0;
        }
        catchUp(bitmap, target.content);
        _rasterizer.renderRegions(ops, count, pixelRatio, bitmap, changed.rects);
    }
    ++_frameNumber;
    _shownDamage = changed;
    _shownFrame = _frames.share(std::move(target.bitmap), _frameNumber);
    // Each drawn frame restarts the wait, so the pool is trimmed only after one second without
    // drawing.
    if (_trimTimer != 0) _loop.cancel(_trimTimer);
    _trimTimer = _loop.postDelayed(idleTrimMicros, [this] {
        _trimTimer = 0;
        _frames.trim();
    });
    return Frame{_shownFrame, std::move(changed)};
}

void FrameComposer::catchUp(raster::Bitmap& bitmap, std::uint64_t content) const {
    if (content == _frameNumber) return;
    const raster::Bitmap& shown = *_shownFrame;
    const auto copy = [&](const common::PhysicalRect& rect) {
        for (int y = rect.top; y < rect.bottom; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * shown.width;
            std::copy(shown.pixels.begin() + static_cast<std::ptrdiff_t>(row + rect.left),
                      shown.pixels.begin() + static_cast<std::ptrdiff_t>(row + rect.right),
                      bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(row + rect.left));
        }
    };
    // Frame 3, for instance, usually gets the bitmap of frame 1 while frame 2 is shown: 1 + 1 ==
    // 2, so frame 2's rectangles suffice.
    if (content != 0 && content + 1 == _frameNumber && !_shownDamage.full) {
        for (const auto& rect : _shownDamage.rects) copy(rect);  // one frame behind: what it changed
    } else {
        copy({0, 0, shown.width, shown.height});
    }
}

}  // namespace runtime
