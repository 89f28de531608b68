// The bitmaps that frames are drawn into, taken back once every holder (the main thread's
// view, a present still queued) has let go of them: a frame that repaints only what changed
// starts from an earlier frame's pixels instead of a new bitmap.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "raster/bitmap.h"

namespace runtime {

class FramePool {
public:
    // A bitmap to draw into and the number of the frame whose pixels it still holds (0: none).
    struct Buffer {
        std::unique_ptr<raster::Bitmap> bitmap;
        std::uint64_t content = 0;
    };

    // At most this many bitmaps wait in the pool: the one being shown is held elsewhere, and a
    // frame needs one more to draw into.
    static constexpr std::size_t keptBitmaps = 1;

    FramePool();
    // A bitmap nobody else holds, or a new empty one.
    Buffer take();
    // The finished frame `number`, to be shown: read-only from now on. When its last holder lets
    // go (on any thread) the bitmap returns to the pool, remembering `number`.
    std::shared_ptr<const raster::Bitmap> share(std::unique_ptr<raster::Bitmap> bitmap, std::uint64_t number);
    // Lets go of the waiting bitmaps, so that an idle view holds one frame's pixels only.
    void trim();

private:
    struct Shelf {
        std::mutex mutex;
        std::vector<Buffer> free;
    };
    std::shared_ptr<Shelf> _shelf;
};

}  // namespace runtime
