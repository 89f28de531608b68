/*
 * Shows the engine's frames on a Wayland surface and turns the seat's pointer events into engine
 * events. A frame given to presentFrame waits in _pending, with its damage gathering beside it,
 * until commitPending finds the surface configured, no frame callback outstanding and a buffer
 * free. The surface's size and the scale of the outputs it is on reach the engine through
 * sendMetrics. The pointer listeners keep the position and the press, and sendPointer reports from
 * them. Metrics and pointer events reach the engine only once attachEngine has been called.
 */
#include "wayland/engine_view.h"

#include <linux/input-event-codes.h>
#include <wayland-cursor.h>

#include <algorithm>
#include <cstring>

#include "loop/event_loop.h"
#include "runtime/standard_error_log.h"
#include "wayland/wayland_connection.h"

namespace wayland {
namespace {

// Logical pixels scrolled per wheel notch: three lines of 20, as on X11 and Windows.
constexpr double scrollPixelsPerNotch = 60.0;
constexpr int cursorSize = 24;  // logical pixels

std::int64_t nowMicros() {
    // The engine's default clock, so pointer times compare with EngineApi.nowMicros.
    static const loop::SteadyClock clock;
    return clock.nowMicros();
}

// Cursor themes name the same shape differently, so the names are tried in order of preference;
// null when the theme has none of them.
wl_cursor* findCursor(wl_cursor_theme* theme, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (wl_cursor* cursor = wl_cursor_theme_get_cursor(theme, name)) return cursor;
    }
    return nullptr;
}

}  // namespace

const wl_surface_listener EngineView::surfaceListener = {&EngineView::onEnter, &EngineView::onLeave};
const wl_callback_listener EngineView::frameListener = {&EngineView::onFrameDone};
// The entries stand in the protocol's event order. libwayland aborts when an event arrives for a
// null entry, so binding a higher version needs its handlers here first.
const wl_pointer_listener EngineView::pointerListener = {
    &EngineView::onPointerEnter,
    &EngineView::onPointerLeave,
    &EngineView::onPointerMotion,
    &EngineView::onPointerButton,
    &EngineView::onPointerAxis,
    &EngineView::onPointerFrame,
    &EngineView::onPointerAxisSource,
    &EngineView::onPointerAxisStop,
    &EngineView::onPointerAxisDiscrete,
    nullptr,  // axis_value120: version 8, above the one bound
};

EngineView::EngineView(Connection& connection, posix::MainThreadQueue& queue, common::LogicalSize size)
    : _connection(connection), _queue(queue), _size(size), _buffers(connection.shm()) {
    _surface = wl_compositor_create_surface(connection.compositor());
    wl_surface_add_listener(_surface, &surfaceListener, this);
    _cursorSurface = wl_compositor_create_surface(connection.compositor());
    // A commit that found no free buffer left its frame in _pending; a buffer coming back is what
    // tries it again.
    _buffers.setReleased([this] { commitPending(); });
    _seatWatch = connection.watch(Connection::Watched::seat, [this] { followSeat(); });
    _outputWatch = connection.watch(Connection::Watched::outputs, [this] { followOutputScale(); });
    // Picks up a pointer the seat already has, without waiting for a change to be reported.
    followSeat();
}

EngineView::~EngineView() {
    // The watches captured `this`, so they are removed before anything they use is destroyed. The
    // cursor theme owns the buffer attached to the cursor surface and therefore goes after it.
    _engine = nullptr;
    _connection.unwatch(_seatWatch);
    _connection.unwatch(_outputWatch);
    if (_pointer != nullptr) wl_pointer_release(_pointer);
    if (_frameCallback != nullptr) wl_callback_destroy(_frameCallback);
    if (_cursorSurface != nullptr) wl_surface_destroy(_cursorSurface);
    if (_cursorTheme != nullptr) wl_cursor_theme_destroy(_cursorTheme);
    if (_surface != nullptr) wl_surface_destroy(_surface);
    _connection.flush();
}

void EngineView::followSeat() {
    const bool hasPointer = (_connection.seatCapabilities() & WL_SEAT_CAPABILITY_POINTER) != 0;
    // Compared with _pointer, so that a seat change that leaves the pointer as it was does nothing
    // here.
    if (hasPointer && _pointer == nullptr) {
        _pointer = wl_seat_get_pointer(_connection.seat());
        wl_pointer_add_listener(_pointer, &pointerListener, this);
    } else if (!hasPointer && _pointer != nullptr) {
        wl_pointer_release(_pointer);
        _pointer = nullptr;
        // No release can follow once the pointer is gone, so the engine is told to drop the press.
        // This comes before the flags are cleared, as they decide whether there is one.
        if (_pointerInside && _pressed) sendPointer(ENGINE_POINTER_CANCEL);
        _pointerInside = false;
        _pressed = false;
    }
}

std::optional<common::LogicalPoint> EngineView::pressPosition() const {
    if (!_pressed) return std::nullopt;
    return _pressPosition;
}

std::optional<common::LogicalPoint> EngineView::pointerPosition() const {
    if (!_pointerInside) return std::nullopt;
    return _pointerPosition;
}

void EngineView::attachEngine(runtime::Engine* engine) { _engine = engine; }

void EngineView::sendMetrics() {
    if (_engine == nullptr) return;
    // Adding 0.5 before the cast rounds to the nearest pixel: a product of 200.8 becomes 201.3 and
    // is cut to 201.
    _engine->setViewMetrics(static_cast<int>(_size.width * _scale + 0.5), static_cast<int>(_size.height * _scale + 0.5),
                            _scale);
}

void EngineView::resize(common::LogicalSize size) {
    // An empty or negative size leaves the old one in force; commitPending divides by the width.
    if (size == _size || size.width <= 0 || size.height <= 0) return;
    _size = size;
    sendMetrics();
}

void EngineView::setConfigured() {
    if (!_configured && _pending == nullptr && _shown != nullptr) {
        // Shown again after being hidden: the last frame, whole, into a surface that holds none.
        _pending = _shown;
        _pendingDamage = runtime::FrameDamage::everything();
    }
    // Set before the call, since commitPending refuses an unconfigured surface. A repeated
    // configure skips the block above and only retries a frame that is waiting.
    _configured = true;
    commitPending();
}

void EngineView::setUnmapped() {
    // _shown is kept, so that setConfigured has a frame to put back.
    _configured = false;
    _mapped = false;
    // An unmapped surface gets no frame callback: the next configure commits at once.
    if (_frameCallback != nullptr) {
        wl_callback_destroy(_frameCallback);
        _frameCallback = nullptr;
    }
}

void EngineView::postToMain(std::function<void()> task) {
    if (!_queue.post(std::move(task))) log("engine view: a task for the main thread was dropped (the view is gone)");
}

void EngineView::presentFrame(std::shared_ptr<const raster::Bitmap> frame, const runtime::FrameDamage& damage) {
    if (frame == nullptr) return;
    // Frames that came while the compositor did not want one add up to one.
    const bool whole = damage.full || _pendingDamage.full || (_pending == nullptr && _shown == nullptr) ||
                       (_shown != nullptr && (_shown->width != frame->width || _shown->height != frame->height));
    // Rectangles describe a change from an earlier frame, so they are of no use when there is none
    // or when it had another size. Once the waiting damage is full it stays full until the commit.
    if (whole) {
        _pendingDamage = runtime::FrameDamage::everything();
    } else {
        // A frame replaced before its commit still leaves its damage behind: if A changes one
        // corner and B another, B is committed with both rectangles, because the compositor last
        // saw the frame before A.
        if (_pending == nullptr) _pendingDamage = runtime::FrameDamage::only({});
        _pendingDamage.rects.insert(_pendingDamage.rects.end(), damage.rects.begin(), damage.rects.end());
    }
    _pending = std::move(frame);
    commitPending();
}

void EngineView::commitPending() {
    // An outstanding callback holds back the next commit, which keeps the view to the compositor's
    // pace; newer frames replace the waiting one meanwhile.
    if (!_configured || _pending == nullptr || _frameCallback != nullptr) return;
    const raster::Bitmap& frame = *_pending;
    if (frame.width <= 0 || frame.height <= 0) return;
    auto taken = _buffers.take(frame.width, frame.height);
    if (!taken.ok()) {
        // The frame stays in _pending, so the next call tries it again.
        log("engine view: " + taken.error());
        return;
    }
    ShmBuffer* buffer = taken.value();
    if (buffer == nullptr) return;  // both held by the compositor: again when one comes back
    // The whole frame: the buffer may hold one from two commits ago. The damage tells the
    // compositor what to repaint.
    std::memcpy(buffer->pixels, frame.pixels.data(), frame.pixels.size() * sizeof(std::uint32_t));
    // From the commit on the compositor may read these pixels, so they must not be written again
    // until it releases the buffer.
    buffer->busy = true;
    // A frame drawn at another scale than the output's (a change under way) says its own.
    const int frameScale = std::max(1, static_cast<int>(frame.width / _size.width + 0.5));
    wl_surface_set_buffer_scale(_surface, frameScale);
    wl_surface_attach(_surface, buffer->buffer, 0, 0);
    if (_pendingDamage.full) {
        wl_surface_damage_buffer(_surface, 0, 0, frame.width, frame.height);
    } else {
        // These rectangles are in buffer pixels, as wl_surface_damage_buffer expects, so they are
        // not divided by the scale.
        for (const common::PhysicalRect& rect : _pendingDamage.rects) {
            if (!rect.empty()) wl_surface_damage_buffer(_surface, rect.left, rect.top, rect.width(), rect.height());
        }
    }
    // The callback belongs to the commit that follows it, so it has to be requested first. Scale,
    // buffer and damage likewise take effect together at that commit.
    _frameCallback = wl_surface_frame(_surface);
    wl_callback_add_listener(_frameCallback, &frameListener, this);
    wl_surface_commit(_surface);
    _connection.flush();
    _mapped = true;
    // Kept to be shown again after an unmap and for presentFrame to compare sizes with.
    _shown = std::move(_pending);
    _pending = nullptr;
    _pendingDamage = runtime::FrameDamage::only({});
}

void EngineView::onFrameDone(void* data, wl_callback* callback, std::uint32_t) {
    auto& self = *static_cast<EngineView*>(data);
    wl_callback_destroy(callback);
    // A frame callback fires once. It is cleared before commitPending, which would otherwise
    // return at once.
    self._frameCallback = nullptr;
    self.commitPending();
}

void EngineView::presentAccessibilityTree(std::shared_ptr<const runtime::AccessibilityTree>) {
    // The AT-SPI bridge speaks for an X11 window; on Wayland the tree has no reader yet.
}

void EngineView::setCursor(int cursor) {
    if (cursor != ENGINE_CURSOR_DEFAULT && cursor != ENGINE_CURSOR_CLICK) cursor = ENGINE_CURSOR_DEFAULT;
    if (cursor == _cursor) return;
    // Remembered even while the pointer is elsewhere: onPointerEnter shows it on the next entry.
    _cursor = cursor;
    // The compositor shows the surface's cursor only while the pointer is over it.
    if (_pointerInside) showCursor();
}

void EngineView::showCursor() {
    if (_pointer == nullptr) return;
    // Theme images are loaded for one pixel size, so a change of scale needs a reload: 24 pixels
    // at scale 1, 48 at scale 2.
    if (_cursorTheme == nullptr || _cursorThemeScale != _scale) {
        if (_cursorTheme != nullptr) wl_cursor_theme_destroy(_cursorTheme);
        // XCURSOR_THEME names the desktop's theme; without one, libwayland-cursor's own.
        _cursorTheme = wl_cursor_theme_load(nullptr, cursorSize * _scale, _connection.shm());
        _cursorThemeScale = _scale;
    }
    if (_cursorTheme == nullptr) return;
    wl_cursor* cursor = _cursor == ENGINE_CURSOR_CLICK ? findCursor(_cursorTheme, {"pointer", "hand2", "hand1"})
                                                       : findCursor(_cursorTheme, {"default", "left_ptr"});
    if (cursor == nullptr || cursor->image_count == 0) return;
    // An animated cursor shows only its first image.
    wl_cursor_image* image = cursor->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (buffer == nullptr) return;
    wl_surface_set_buffer_scale(_cursorSurface, _scale);
    wl_surface_attach(_cursorSurface, buffer, 0, 0);
    wl_surface_damage_buffer(_cursorSurface, 0, 0, static_cast<std::int32_t>(image->width),
                             static_cast<std::int32_t>(image->height));
    wl_surface_commit(_cursorSurface);
    // The hotspot is given in logical pixels while the image's is in buffer pixels: 14 at scale 2
    // becomes 7. The serial must be that of the latest enter, or the compositor ignores the
    // request.
    wl_pointer_set_cursor(_pointer, _enterSerial, _cursorSurface, static_cast<std::int32_t>(image->hotspot_x) / _scale,
                          static_cast<std::int32_t>(image->hotspot_y) / _scale);
    _connection.flush();
}

void EngineView::log(const std::string& line) { runtime::logToStandardError(line); }

void EngineView::followOutputScale() {
    // The largest scale wins: a surface across outputs of scale 1 and 2 is drawn at 2, which the
    // first scales down, rather than at 1, which the second would enlarge. On no known output it
    // is 1.
    int scale = 1;
    // An output that went is no longer one the surface is on.
    std::erase_if(_outputs, [this](const wl_output* output) { return _connection.output(output) == nullptr; });
    for (const wl_output* output : _outputs) {
        if (const Output* known = _connection.output(output)) scale = std::max(scale, known->scale);
    }
    if (scale == _scale) return;
    _scale = scale;
    sendMetrics();
    if (_scaleChanged) _scaleChanged(_scale);
    // The theme was loaded for the old scale; showCursor sees the difference and replaces it.
    if (_pointerInside) showCursor();
}

void EngineView::onEnter(void* data, wl_surface*, wl_output* output) {
    auto& self = *static_cast<EngineView*>(data);
    // Removed before it is added, so that an output is listed once even if its enter is repeated.
    std::erase(self._outputs, output);
    self._outputs.push_back(output);
    self.followOutputScale();
}

void EngineView::onLeave(void* data, wl_surface*, wl_output* output) {
    auto& self = *static_cast<EngineView*>(data);
    std::erase(self._outputs, output);
    self.followOutputScale();
}

void EngineView::sendPointer(int kind, double scrollDeltaY) {
    // The watcher hears of the event before the engine does, and also while no engine is attached.
    if (_pointerWatch) _pointerWatch(kind, _pointerPosition);
    if (_engine == nullptr) return;
    EnginePointerEvent event{};
    event.kind = kind;
    event.x = _pointerPosition.x;
    event.y = _pointerPosition.y;
    event.scrollDeltaY = scrollDeltaY;
    event.timeMicros = nowMicros();
    _engine->sendPointerEvent(event);
}

void EngineView::onPointerEnter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                                wl_fixed_t y) {
    auto& self = *static_cast<EngineView*>(data);
    // One wl_pointer serves all the client's surfaces, so entries into others arrive here too.
    if (surface != self._surface) return;
    self._pointerInside = true;
    self._enterSerial = serial;
    self._pointerPosition = {wl_fixed_to_double(x), wl_fixed_to_double(y)};
    // The protocol leaves the cursor undefined after an enter until the client sets one.
    self.showCursor();
    self.sendPointer(ENGINE_POINTER_MOVE);
}

void EngineView::onPointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
    auto& self = *static_cast<EngineView*>(data);
    if (surface != self._surface || !self._pointerInside) return;
    self._pointerInside = false;
    if (self._pressed) {
        // The compositor took the pointer away while the button was down: the press is lost.
        self._pressed = false;
        self.sendPointer(ENGINE_POINTER_CANCEL);
    } else {
        self.sendPointer(ENGINE_POINTER_LEAVE);
    }
}

void EngineView::onPointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    auto& self = *static_cast<EngineView*>(data);
    // Motion events name no surface; the flag set by the last enter or leave tells whether this
    // one is the view's.
    if (!self._pointerInside) return;
    self._pointerPosition = {wl_fixed_to_double(x), wl_fixed_to_double(y)};
    self.sendPointer(ENGINE_POINTER_MOVE);
}

void EngineView::onPointerButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button,
                                 std::uint32_t state) {
    auto& self = *static_cast<EngineView*>(data);
    if (!self._pointerInside || button != BTN_LEFT) return;
    if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
        self._pressed = true;
        self._pressPosition = self._pointerPosition;
        self.sendPointer(ENGINE_POINTER_DOWN);
    } else if (self._pressed) {
        // A release with no press on record, as after a cancel, is not passed on.
        self._pressed = false;
        self.sendPointer(ENGINE_POINTER_UP);
    }
}

void EngineView::onPointerAxisDiscrete(void* data, wl_pointer*, std::uint32_t axis, std::int32_t discrete) {
    auto& self = *static_cast<EngineView*>(data);
    // Only gathered here; the axis event that follows turns the sum into one scroll.
    if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL) self._discreteScroll += discrete;
}

void EngineView::onPointerAxis(void* data, wl_pointer*, std::uint32_t, std::uint32_t axis, wl_fixed_t value) {
    auto& self = *static_cast<EngineView*>(data);
    if (!self._pointerInside || axis != WL_POINTER_AXIS_VERTICAL_SCROLL) return;
    // A wheel's notches (sent before the axis event) scroll as on X11; a touchpad's distance
    // is in logical pixels already. Positive: content moves up, revealing what is below.
    const double notches = self._discreteScroll;
    // Reset so that a later touchpad event is not taken for a wheel. Two notches give 120 logical
    // pixels, while a touchpad's 12.5 with no notches passes as 12.5.
    self._discreteScroll = 0;
    const double delta = notches != 0 ? notches * scrollPixelsPerNotch : wl_fixed_to_double(value);
    self.sendPointer(ENGINE_POINTER_SCROLL, delta);
}

}  // namespace wayland
