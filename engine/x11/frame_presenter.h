// Puts finished frames on a window: large rectangles through a MIT-SHM segment the server reads
// directly, small ones (a key's change) and everything where the server cannot share memory with
// us (a remote display, or SHM switched off) with plain PutImage requests cut to the server's
// request size. Only the rectangle asked for travels; the window keeps the rest. The segment is
// let go of once large rectangles stop coming, so that an idle view holds its frame's pixels once
// (the engine's frame), not twice.
#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/geometry.h"
#include "common/result.h"
#include "raster/bitmap.h"

namespace x11 {

class Connection;

enum class PresentPath { sharedMemory, putImage };

struct PresenterOptions {
    // Off: PutImage even where SHM works (DORVANEX_X11_NO_SHM=1 sets it, to try that path).
    bool allowSharedMemory = true;
};

class FramePresenter {
public:
    // Fails when the screen's pixels are not 32-bit, little-endian 0x00RRGGBB words, the one
    // layout our frames are in (every TrueColor depth-24 server on x86 uses it).
    static common::Result<std::unique_ptr<FramePresenter>, std::string> create(Connection& connection,
                                                                               xcb_window_t window,
                                                                               PresenterOptions options = {});
    ~FramePresenter();
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;

    using Clock = std::chrono::steady_clock;
    // Rectangles of fewer bytes go by PutImage: as quick as shared memory at that size.
    static constexpr std::size_t sharedMemoryFromBytes = 64 * 1024;
    // How long the segment outlives the last large rectangle.
    static constexpr std::chrono::milliseconds segmentIdleLife{1000};

    // Readies shared memory for frames of width × height ahead of the first one: the server's
    // answer is waited for only when a frame needs the segment.
    void prepare(int width, int height);
    // Shows `area` of `frame` at the same place of the window.
    void present(const raster::Bitmap& frame, const common::PhysicalRect& area);
    // Whether large rectangles can go through shared memory.
    PresentPath path() const { return _sharedMemoryUsable ? PresentPath::sharedMemory : PresentPath::putImage; }
    bool holdsSegment() const { return _segment != 0; }

    // When the segment goes unless a large rectangle comes first; nullopt while none is held.
    std::optional<Clock::time_point> releaseTime() const;
    // Lets go of the segment if its time has come.
    void releaseIdleSegment(Clock::time_point now);

private:
    FramePresenter(Connection& connection, xcb_window_t window, xcb_gcontext_t gc, std::uint8_t depth)
        : _connection(connection), _window(window), _gc(gc), _depth(depth) {}
    // Asks for a segment of `bytes`; false (and PutImage from then on) when none can be made.
    bool startSegment(std::size_t bytes);
    // A segment of at least `bytes`, attached by the server; false (and PutImage from then on)
    // when the server refuses.
    bool ensureSegment(std::size_t bytes);
    void releaseSegment();
    // Forgets a segment the server did not attach, and shared memory with it.
    void abandonSharedMemory();
    void putImage(const raster::Bitmap& frame, const common::PhysicalRect& area);

    Connection& _connection;
    xcb_window_t _window;
    xcb_gcontext_t _gc;
    std::uint8_t _depth;
    bool _sharedMemoryUsable = false;
    xcb_shm_seg_t _segment = 0;
    std::optional<xcb_void_cookie_t> _attachment;  // asked for, not yet confirmed
    void* _memory = nullptr;
    std::size_t _segmentBytes = 0;
    Clock::time_point _lastSharedPresent{};
    std::vector<std::uint32_t> _rows;  // PutImage's copy of a band of rows, at most one request's
};

}  // namespace x11
