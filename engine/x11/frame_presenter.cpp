#include "x11/frame_presenter.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"

namespace x11 {
namespace {

// The root visual in 32-bit words of 0x00RRGGBB, least significant byte first: the frame's
// own 0xAARRGGBB words as they lie in memory.
bool screenTakesOurPixels(const xcb_setup_t* setup, const xcb_screen_t* screen) {
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    bool wordPerPixel = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0; xcb_format_next(&formats)) {
        if (formats.data->depth == screen->root_depth) wordPerPixel = formats.data->bits_per_pixel == 32;
    }
    if (!wordPerPixel) return false;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem > 0; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t& visual = *visuals.data;
            if (visual.visual_id != screen->root_visual) continue;
            return visual._class == XCB_VISUAL_CLASS_TRUE_COLOR && visual.red_mask == 0xff0000 &&
                   visual.green_mask == 0x00ff00 && visual.blue_mask == 0x0000ff;
        }
    }
    return false;
}

bool serverHasSharedMemory(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_shm_id);
    if (extension == nullptr || !extension->present) return false;
    return takeReply(xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr)) != nullptr;
}

}  // namespace

common::Result<std::unique_ptr<FramePresenter>, std::string> FramePresenter::create(Connection& connection,
                                                                                    xcb_window_t window,
                                                                                    PresenterOptions options) {
    xcb_connection_t* c = connection.get();
    xcb_screen_t* screen = connection.screen();
    if (!screenTakesOurPixels(xcb_get_setup(c), screen)) {
        return common::Unexpected("the X screen's pixel format (depth " + std::to_string(screen->root_depth) +
                                  ") is not 32-bit 0x00RRGGBB, the only one the keyboard draws in");
    }
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    std::unique_ptr<FramePresenter> presenter(new FramePresenter(connection, window, gc, screen->root_depth));
    presenter->_sharedMemoryUsable = options.allowSharedMemory && serverHasSharedMemory(c);
    return presenter;
}

FramePresenter::~FramePresenter() {
    releaseSegment();
    xcb_free_gc(_connection.get(), _gc);
}

bool FramePresenter::ensureSegment(std::size_t bytes) {
    if (!_sharedMemoryUsable) return false;
    if (_segment != 0 && _segmentBytes >= bytes) return true;
    releaseSegment();
    xcb_connection_t* c = _connection.get();
    _segmentId = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (_segmentId < 0) {
        _sharedMemoryUsable = false;
        return false;
    }
    _memory = ::shmat(_segmentId, nullptr, 0);
    if (_memory == reinterpret_cast<void*>(-1)) {
        _memory = nullptr;
        ::shmctl(_segmentId, IPC_RMID, nullptr);
        _segmentId = -1;
        _sharedMemoryUsable = false;
        return false;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    const auto error =
        takeReply(xcb_request_check(c, xcb_shm_attach_checked(c, segment, static_cast<std::uint32_t>(_segmentId), 0)));
    // Marked for removal at once: the segment goes when both sides have detached, even if we
    // are killed.
    ::shmctl(_segmentId, IPC_RMID, nullptr);
    if (error != nullptr) {
        // A server on another machine cannot see our memory.
        ::shmdt(_memory);
        _memory = nullptr;
        _segmentId = -1;
        _sharedMemoryUsable = false;
        return false;
    }
    _segment = segment;
    _segmentBytes = bytes;
    return true;
}

void FramePresenter::releaseSegment() {
    if (_segment != 0) {
        xcb_shm_detach(_connection.get(), _segment);
        // The server must have let go of it before our mapping goes.
        takeReply(xcb_get_input_focus_reply(_connection.get(), xcb_get_input_focus(_connection.get()), nullptr));
        _segment = 0;
    }
    if (_memory != nullptr) {
        ::shmdt(_memory);
        _memory = nullptr;
    }
    _segmentId = -1;
    _segmentBytes = 0;
}

void FramePresenter::present(const raster::Bitmap& frame, const common::PhysicalRect& requested) {
    common::PhysicalRect area = requested;
    area.right = std::min(area.right, frame.width);
    area.bottom = std::min(area.bottom, frame.height);
    if (area.left < 0 || area.top < 0 || area.width() <= 0 || area.height() <= 0 ||
        frame.pixels.size() < static_cast<std::size_t>(frame.width) * frame.height) {
        return;
    }
    const std::size_t frameBytes = frame.pixels.size() * sizeof(std::uint32_t);
    if (!ensureSegment(frameBytes)) {
        putImage(frame, area);
        return;
    }
    // The segment always holds the whole latest frame: a request the server has not read yet
    // then shows newer pixels of the same place, never stale ones, so no completion wait is
    // needed before the next frame is copied in.
    const auto* source = frame.pixels.data();
    auto* target = static_cast<std::uint32_t*>(_memory);
    for (int y = area.top; y < area.bottom; ++y) {
        const std::size_t offset = static_cast<std::size_t>(y) * frame.width + area.left;
        std::memcpy(target + offset, source + offset, static_cast<std::size_t>(area.width()) * sizeof(std::uint32_t));
    }
    xcb_shm_put_image(_connection.get(), _window, _gc, static_cast<std::uint16_t>(frame.width),
                      static_cast<std::uint16_t>(frame.height), static_cast<std::uint16_t>(area.left),
                      static_cast<std::uint16_t>(area.top), static_cast<std::uint16_t>(area.width()),
                      static_cast<std::uint16_t>(area.height()), static_cast<std::int16_t>(area.left),
                      static_cast<std::int16_t>(area.top), _depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, _segment, 0);
}

void FramePresenter::putImage(const raster::Bitmap& frame, const common::PhysicalRect& area) {
    xcb_connection_t* c = _connection.get();
    // The request's own header takes a few words of the maximum request length (in words).
    const std::size_t maxWords = xcb_get_maximum_request_length(c);
    const std::size_t headerWords = 8;
    const std::size_t rowWords = static_cast<std::size_t>(area.width());
    const int rowsPerRequest =
        static_cast<int>(std::max<std::size_t>(1, (maxWords > headerWords ? maxWords - headerWords : 1) / rowWords));
    for (int band = area.top; band < area.bottom; band += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, area.bottom - band);
        _rows.resize(static_cast<std::size_t>(rows) * area.width());
        for (int r = 0; r < rows; ++r) {
            const std::uint32_t* source = frame.pixels.data() + static_cast<std::size_t>(band + r) * frame.width +
                                          area.left;
            std::memcpy(_rows.data() + static_cast<std::size_t>(r) * area.width(), source,
                        rowWords * sizeof(std::uint32_t));
        }
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, _window, _gc, static_cast<std::uint16_t>(area.width()),
                      static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(area.left),
                      static_cast<std::int16_t>(band), 0, _depth,
                      static_cast<std::uint32_t>(_rows.size() * sizeof(std::uint32_t)),
                      reinterpret_cast<const std::uint8_t*>(_rows.data()));
    }
}

}  // namespace x11
