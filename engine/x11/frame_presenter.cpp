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

void FramePresenter::prepare(int width, int height) {
    if (!_sharedMemoryUsable || _segment != 0 || width <= 0 || height <= 0) return;
    startSegment(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(std::uint32_t));
}

bool FramePresenter::startSegment(std::size_t bytes) {
    xcb_connection_t* c = _connection.get();
    const int id = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) {
        _sharedMemoryUsable = false;
        return false;
    }
    void* memory = ::shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        ::shmctl(id, IPC_RMID, nullptr);
        _sharedMemoryUsable = false;
        return false;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    _attachment = xcb_shm_attach_checked(c, segment, static_cast<std::uint32_t>(id), 0);
    xcb_flush(c);
    // Marked for removal at once: the segment goes when both sides have detached, even if we are
    // killed. Linux lets the server attach it all the same while we hold it.
    ::shmctl(id, IPC_RMID, nullptr);
    _segment = segment;
    _memory = memory;
    _segmentBytes = bytes;
    _lastSharedPresent = Clock::now();  // its idle life counts from here until it is used
    return true;
}

bool FramePresenter::ensureSegment(std::size_t bytes) {
    if (!_sharedMemoryUsable) return false;
    if (_segment == 0 || _segmentBytes < bytes) {
        releaseSegment();
        if (!startSegment(bytes)) return false;
    }
    if (_attachment) {
        const auto error = takeReply(xcb_request_check(_connection.get(), *_attachment));
        _attachment.reset();
        if (error != nullptr) {
            // A server on another machine cannot see our memory.
            abandonSharedMemory();
            return false;
        }
    }
    return true;
}

void FramePresenter::abandonSharedMemory() {
    if (_memory != nullptr) ::shmdt(_memory);
    _memory = nullptr;
    _segment = 0;
    _segmentBytes = 0;
    _attachment.reset();
    _sharedMemoryUsable = false;
}

void FramePresenter::releaseSegment() {
    if (_segment == 0) return;
    xcb_connection_t* c = _connection.get();
    if (_attachment) {
        // Never confirmed: the server may or may not have attached it.
        const auto error = takeReply(xcb_request_check(c, *_attachment));
        _attachment.reset();
        if (error != nullptr) {
            abandonSharedMemory();
            return;
        }
    }
    xcb_shm_detach(c, _segment);
    // The server must have let go of it before our mapping goes.
    takeReply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    _segment = 0;
    if (_memory != nullptr) ::shmdt(_memory);
    _memory = nullptr;
    _segmentBytes = 0;
}

std::optional<FramePresenter::Clock::time_point> FramePresenter::releaseTime() const {
    if (_segment == 0) return std::nullopt;
    return _lastSharedPresent + segmentIdleLife;
}

void FramePresenter::releaseIdleSegment(Clock::time_point now) {
    if (const auto due = releaseTime(); due && now >= *due) releaseSegment();
}

void FramePresenter::present(const raster::Bitmap& frame, const common::PhysicalRect& requested) {
    common::PhysicalRect area = requested;
    area.right = std::min(area.right, frame.width);
    area.bottom = std::min(area.bottom, frame.height);
    if (area.left < 0 || area.top < 0 || area.width() <= 0 || area.height() <= 0 ||
        frame.pixels.size() < static_cast<std::size_t>(frame.width) * frame.height) {
        return;
    }
    const std::size_t areaBytes = static_cast<std::size_t>(area.width()) * area.height() * sizeof(std::uint32_t);
    const std::size_t frameBytes = frame.pixels.size() * sizeof(std::uint32_t);
    if (areaBytes < sharedMemoryFromBytes || !ensureSegment(frameBytes)) {
        putImage(frame, area);
        return;
    }
    _lastSharedPresent = Clock::now();
    // Each place of the segment holds the latest pixels that went through it: a request the
    // server has not read yet then shows newer pixels of the same place, never stale ones, so
    // no completion wait is needed before the next frame is copied in.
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
    // Whole rows lie one after the other in the frame and go from there; the rows of a narrower
    // rectangle are gathered first, a band of at most sharedMemoryFromBytes at a time.
    const bool wholeRows = area.left == 0 && area.width() == frame.width;
    std::size_t bandWords = maxWords > headerWords ? maxWords - headerWords : 1;
    if (!wholeRows) bandWords = std::min(bandWords, sharedMemoryFromBytes / sizeof(std::uint32_t));
    const int rowsPerRequest = static_cast<int>(std::max<std::size_t>(1, bandWords / rowWords));
    for (int band = area.top; band < area.bottom; band += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, area.bottom - band);
        const std::uint32_t* data = frame.pixels.data() + static_cast<std::size_t>(band) * frame.width;
        if (!wholeRows) {
            _rows.resize(static_cast<std::size_t>(rows) * area.width());
            for (int r = 0; r < rows; ++r) {
                const std::uint32_t* source = frame.pixels.data() + static_cast<std::size_t>(band + r) * frame.width +
                                              area.left;
                std::memcpy(_rows.data() + static_cast<std::size_t>(r) * area.width(), source,
                            rowWords * sizeof(std::uint32_t));
            }
            data = _rows.data();
        }
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, _window, _gc, static_cast<std::uint16_t>(area.width()),
                      static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(area.left),
                      static_cast<std::int16_t>(band), 0, _depth,
                      static_cast<std::uint32_t>(static_cast<std::size_t>(rows) * rowWords * sizeof(std::uint32_t)),
                      reinterpret_cast<const std::uint8_t*>(data));
    }
}

}  // namespace x11
