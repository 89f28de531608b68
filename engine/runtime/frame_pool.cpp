/*
 * Recycles bitmaps through a shelf guarded by a mutex. share wraps a finished bitmap in a pointer
 * whose deleter shelves it again with its frame number, take hands it out for the next drawing,
 * and trim empties the shelf.
 */
#include "runtime/frame_pool.h"

namespace runtime {

FramePool::FramePool() : _shelf(std::make_shared<Shelf>()) {}

FramePool::Buffer FramePool::take() {
    {
        std::lock_guard<std::mutex> lock(_shelf->mutex);
        if (!_shelf->free.empty()) {
            Buffer buffer = std::move(_shelf->free.back());
            _shelf->free.pop_back();
            return buffer;
        }
    }
    return {std::make_unique<raster::Bitmap>(), 0};
}

std::shared_ptr<const raster::Bitmap> FramePool::share(std::unique_ptr<raster::Bitmap> bitmap, std::uint64_t number) {
    // The pool may be gone by the time the last holder lets go (the engine shut down first).
    std::weak_ptr<Shelf> shelf = _shelf;
    return std::shared_ptr<const raster::Bitmap>(bitmap.release(), [shelf, number](const raster::Bitmap* pixels) {
        std::unique_ptr<raster::Bitmap> owned(const_cast<raster::Bitmap*>(pixels));
        const std::shared_ptr<Shelf> alive = shelf.lock();
        if (!alive) return;
        std::lock_guard<std::mutex> lock(alive->mutex);
        // When the shelf is full, `owned` still has the bitmap and frees it on return.
        if (alive->free.size() < keptBitmaps) alive->free.push_back({std::move(owned), number});
    });
}

void FramePool::trim() {
    // Declared outside the lock's scope, so the bitmaps are freed after the mutex is released.
    std::vector<Buffer> dropped;
    {
        std::lock_guard<std::mutex> lock(_shelf->mutex);
        dropped.swap(_shelf->free);
    }
}

}  // namespace runtime
