// Puts finished frames on a window: through a MIT-SHM segment the server reads directly, or,
// where the server cannot share memory with us (a remote display, or SHM switched off), with
// plain PutImage requests cut to the server's request size. Only the rectangle asked for
// travels; the window keeps the rest.
#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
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

    // Shows `area` of `frame` at the same place of the window.
    void present(const raster::Bitmap& frame, const common::PhysicalRect& area);
    PresentPath path() const { return _segment != 0 ? PresentPath::sharedMemory : PresentPath::putImage; }

private:
    FramePresenter(Connection& connection, xcb_window_t window, xcb_gcontext_t gc, std::uint8_t depth)
        : _connection(connection), _window(window), _gc(gc), _depth(depth) {}
    // A segment of at least `bytes`; false (and PutImage from then on) when the server refuses.
    bool ensureSegment(std::size_t bytes);
    void releaseSegment();
    void putImage(const raster::Bitmap& frame, const common::PhysicalRect& area);

    Connection& _connection;
    xcb_window_t _window;
    xcb_gcontext_t _gc;
    std::uint8_t _depth;
    bool _sharedMemoryUsable = false;
    xcb_shm_seg_t _segment = 0;
    int _segmentId = -1;
    void* _memory = nullptr;
    std::size_t _segmentBytes = 0;
    std::vector<std::uint32_t> _rows;  // PutImage's copy of the rows of a rectangle
};

}  // namespace x11
