/*
 * Puts the engine's frames into a child window and brings that window's input back to the engine.
 * A frame arrives in presentFrame, is kept as the latest one and goes to the presenter whole or by
 * its damaged rectangles; the kept frame also serves exposures. In the other direction handleEvent
 * claims the window's own events and turns them into pointer events and new metrics for the
 * attached engine. Accessibility starts late: the first tree sets off the search for a bus, and a
 * tree that comes too early waits for it. When construction fails, _failure holds the reason.
 */
#include "x11/engine_view.h"

#include "common/dpi_scale.h"
#include "loop/event_loop.h"
#include "runtime/standard_error_log.h"
#include "x11/accessibility_bus_watch.h"
#include "x11/accessibility_module_loader.h"
#include "x11/event_type.h"
#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"

namespace x11 {
namespace {

// Glyphs of the standard cursor font.
constexpr std::uint16_t cursorFontLeftPointer = 68;
constexpr std::uint16_t cursorFontHand = 60;
// Logical pixels scrolled per wheel notch: three lines of 20, as on Windows by default.
constexpr double scrollPixelsPerNotch = 60.0;
constexpr std::uint8_t primaryButton = 1;
// X reports the wheel as button presses, one press of button 4 or 5 for each notch.
constexpr std::uint8_t wheelUp = 4;
constexpr std::uint8_t wheelDown = 5;

std::int64_t nowMicros() {
    // The engine's default clock, so pointer times compare with EngineApi.nowMicros.
    static const loop::SteadyClock clock;
    return clock.nowMicros();
}

// The caller owns the cursor and has to free it, as ~EngineView does.
xcb_cursor_t fontCursor(xcb_connection_t* c, xcb_font_t font, std::uint16_t glyph) {
    const xcb_cursor_t cursor = xcb_generate_id(c);
    // In the cursor font a shape's mask is the glyph after it: the hand is 60 and its mask 61. The
    // six colour values make the shape black with a white outline.
    xcb_create_glyph_cursor(c, cursor, font, font, glyph, static_cast<std::uint16_t>(glyph + 1), 0, 0, 0, 0xffff,
                            0xffff, 0xffff);
    return cursor;
}

}  // namespace

EngineView::EngineView(Connection& connection, xcb_window_t parent, int width, int height, double pixelRatio,
                       posix::MainThreadQueue& queue, PresenterOptions presenterOptions)
    : _connection(connection), _queue(queue), _parent(parent), _pixelRatio(pixelRatio), _width(width), _height(height) {
    xcb_connection_t* c = connection.get();
    _window = xcb_generate_id(c);
    // No background: the frame covers the window, and a server-side clear first would flicker.
    const std::uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK;
    // The server reads the values in the order of the mask's bits, lowest first, so the back
    // pixmap has to precede the event mask.
    const std::uint32_t values[] = {
        XCB_BACK_PIXMAP_NONE,
        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
            XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
            XCB_EVENT_MASK_STRUCTURE_NOTIFY,
    };
    // The checked request waits for the server's answer. A failure is thus known here, at the cost
    // of a round trip, and does not turn up later among the events.
    const auto error = takeReply(xcb_request_check(
        c, xcb_create_window_checked(c, XCB_COPY_FROM_PARENT, _window, parent, 0, 0, static_cast<std::uint16_t>(width),
                                     static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                                     connection.screen()->root_visual, mask, values)));
    if (error != nullptr) {
        _failure = "cannot create the engine's view window (X error " + std::to_string(error->error_code) + ")";
        // Zero stands for "no window": handleEvent, setCursor, presentAccessibilityTree and the
        // destructor test for it.
        _window = 0;
        return;
    }
    const xcb_font_t cursorFont = xcb_generate_id(c);
    xcb_open_font(c, cursorFont, 6, "cursor");
    _arrow = fontCursor(c, cursorFont, cursorFontLeftPointer);
    _hand = fontCursor(c, cursorFont, cursorFontHand);
    // The cursors stay valid without the font they were made from.
    xcb_close_font(c, cursorFont);
    xcb_change_window_attributes(c, _window, XCB_CW_CURSOR, &_arrow);
    xcb_map_window(c, _window);

    auto presenter = FramePresenter::create(connection, _window, presenterOptions);
    if (!presenter.ok()) {
        // The window and cursors exist by now and are left to the destructor. With no presenter,
        // presentFrame drops what it is given.
        _failure = presenter.error();
        return;
    }
    _presenter = std::move(presenter).value();
    // The first frame is a whole one: its segment is asked for while the interface draws it.
    _presenter->prepare(width, height);
}

// The order matters. The bridge goes first because its callbacks use this object. Emptying the
// shared engine pointer then stops presses that are still queued, and the presenter goes before
// the window it draws into. The final flush sends the destroy requests, which would otherwise wait
// in xcb's buffer.
EngineView::~EngineView() {
    _accessibility.reset();  // clients are cut off before the window goes
    *_pressTarget = nullptr;
    _engine = nullptr;
    _presenter.reset();
    xcb_connection_t* c = _connection.get();
    if (_window != 0) xcb_destroy_window(c, _window);
    if (_arrow != 0) xcb_free_cursor(c, _arrow);
    if (_hand != 0) xcb_free_cursor(c, _hand);
    _connection.flush();
}

// The engine is stored twice: _engine for calls made by the view itself, and the shared pointer
// for accessibility presses, which may run after the view has gone.
void EngineView::attachEngine(runtime::Engine* engine) {
    _engine = engine;
    *_pressTarget = engine;
}

// Until this call presentFrame only keeps the newest frame; that one is drawn now. Further calls
// do nothing.
void EngineView::showFrames() {
    if (_windowShown) return;
    _windowShown = true;
    presentWhole();
}

void EngineView::startAccessibility() {
    // Set before the attempt, so that a bridge that fails to start is not tried again with each
    // new tree.
    _accessibilityTried = true;
    // The queued press holds no strong reference and does not touch the view, so it can outlive
    // it.
    std::weak_ptr<runtime::Engine*> target = _pressTarget;
    _accessibility = startAccessibilityBridge(
        _connection.get(), _window, _parent,
        [this, target](std::uint64_t id) {
            // The bridge's thread: the press is the main thread's, as a tap is.
            _queue.post([target, id] {
                // Two things can be missing by the time the task runs: the shared pointer, once
                // the view is destroyed, and the engine in it, when none is attached.
                if (std::shared_ptr<runtime::Engine*> engine = target.lock(); engine && *engine != nullptr) {
                    (*engine)->performSemanticsAction(id);
                }
            });
        },
        [this](const std::string& line) { log(line); });
}

void EngineView::sendMetrics() {
    if (_engine != nullptr) _engine->setViewMetrics(_width, _height, _pixelRatio);
}

void EngineView::resize(int width, int height) {
    if (width == _width && height == _height) return;
    const std::uint32_t size[] = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    xcb_configure_window(_connection.get(), _window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    // Recorded without waiting for the server. The ConfigureNotify that answers the request then
    // finds the same size and sends no second set of metrics.
    _width = width;
    _height = height;
    sendMetrics();
}

// Changes size and ratio as one step. Going from 400x200 at 1.0 to 800x400 at 2.0 sends the
// metrics once, with both new values, so the engine never lays out the new size at the old ratio.
// A new ratio at an unchanged size is sent too, which resize alone would skip.
void EngineView::rescale(int width, int height, double pixelRatio) {
    if (pixelRatio == _pixelRatio) {
        resize(width, height);
        return;
    }
    _pixelRatio = pixelRatio;
    if (width != _width || height != _height) {
        const std::uint32_t size[] = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
        xcb_configure_window(_connection.get(), _window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        _width = width;
        _height = height;
    }
    sendMetrics();
}

void EngineView::postToMain(std::function<void()> task) {
    if (!_queue.post(std::move(task))) log("engine view: a task for the main thread was dropped (the view is gone)");
}

void EngineView::presentFrame(std::shared_ptr<const raster::Bitmap> frame, const runtime::FrameDamage& damage) {
    if (frame == nullptr || _presenter == nullptr) return;
    // Damage is relative to the frame before, so rectangles are enough only when there is an
    // earlier frame of the same size. After a resize from 400x200 to 500x200 the whole frame goes
    // out, whatever the damage says.
    const bool whole = damage.full || _frame == nullptr || _frame->width != frame->width ||
                       _frame->height != frame->height;
    _frame = std::move(frame);
    if (!_windowShown) return;  // showFrames puts it on
    if (whole) {
        presentWhole();
        return;
    }
    // Only what the engine repainted travels to the X server.
    for (const common::PhysicalRect& rect : damage.rects) {
        if (rect.empty()) continue;
        _presenter->present(*_frame, rect);
    }
    // One flush for all the rectangles. Damage without any rectangle means nothing was sent.
    if (!damage.rects.empty()) _connection.flush();
}

void EngineView::presentAccessibilityTree(std::shared_ptr<const runtime::AccessibilityTree> tree) {
    if (_accessibility != nullptr) {
        _accessibility->present(std::move(tree));
        return;
    }
    if (_accessibilityTried || _window == 0) return;
    // The first tree comes after the first frame: the bus is looked for then, not at start, and
    // the bridge loaded only when there is one.
    if (_accessibilityBus == nullptr) _accessibilityBus = std::make_unique<AccessibilityBusWatch>(_connection);
    // A bus that is turned off ends the search for good. While it is absent the watch stays alive
    // and each new tree replaces the waiting one, so only the latest is served. Once it is present
    // the watch has done its work and the bridge takes over.
    switch (_accessibilityBus->bus()) {
        case AccessibilityBusWatch::Bus::turnedOff:
            _accessibilityBus.reset();
            _accessibilityTried = true;
            return;
        case AccessibilityBusWatch::Bus::absent:
            _waitingTree = std::move(tree);  // served once a bus comes
            return;
        case AccessibilityBusWatch::Bus::present:
            _accessibilityBus.reset();
            startAccessibility();
            if (_accessibility != nullptr) _accessibility->present(std::move(tree));
            return;
    }
}

void EngineView::accessibilityBusAppeared() {
    _accessibilityBus.reset();
    startAccessibility();
    if (_accessibility != nullptr && _waitingTree != nullptr) _accessibility->present(std::move(_waitingTree));
    // Also emptied when the bridge did not start, since no later call would use the tree.
    _waitingTree.reset();
}

void EngineView::presentWhole() {
    if (_frame != nullptr && _presenter != nullptr) {
        _presenter->present(*_frame, common::PhysicalRect{0, 0, _frame->width, _frame->height});
        _connection.flush();
    }
}

// The time at which the presenter wants its idle segment released; the loop that waits until then
// is expected to call onWakeTime. Without a presenter there is nothing to wait for.
std::optional<std::chrono::steady_clock::time_point> EngineView::wakeTime() const {
    return _presenter ? _presenter->releaseTime() : std::nullopt;
}

void EngineView::onWakeTime() {
    if (_presenter) _presenter->releaseIdleSegment(std::chrono::steady_clock::now());
}

void EngineView::setCursor(int cursor) {
    if (cursor != ENGINE_CURSOR_DEFAULT && cursor != ENGINE_CURSOR_CLICK) cursor = ENGINE_CURSOR_DEFAULT;
    // Compared after unknown numbers have become the default, so an unknown one sends nothing
    // while the default cursor is showing.
    if (cursor == _cursor || _window == 0) return;
    _cursor = cursor;
    // The server shows a window's cursor at once while the pointer is over it.
    const xcb_cursor_t shape = cursor == ENGINE_CURSOR_CLICK ? _hand : _arrow;
    xcb_change_window_attributes(_connection.get(), _window, XCB_CW_CURSOR, &shape);
    _connection.flush();
}

void EngineView::log(const std::string& line) { runtime::logToStandardError(line); }

// Takes window coordinates in physical pixels and passes logical ones on. The time is that of
// handling, from the engine's clock, and not the X server's timestamp, which counts from another
// origin.
void EngineView::sendPointer(int kind, int x, int y, double scrollDeltaY) {
    if (_engine == nullptr) return;
    EnginePointerEvent event{};
    event.kind = kind;
    event.x = dpi::toLogicalPixels(x, _pixelRatio);
    event.y = dpi::toLogicalPixels(y, _pixelRatio);
    event.scrollDeltaY = scrollDeltaY;
    event.timeMicros = nowMicros();
    _engine->sendPointerEvent(event);
}

// Returns true only for events of this view's own window, so the caller can offer the rest to
// others.
bool EngineView::handleEvent(const xcb_generic_event_t& event) {
    if (_window == 0) return false;
    // The root's property changes are everyone's: seen here, never taken.
    if (_accessibilityBus != nullptr && _accessibilityBus->busAppeared(event)) accessibilityBusAppeared();
    switch (eventType(event)) {
        case XCB_EXPOSE: {
            const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(event);
            if (expose.window != _window) return false;
            // One repaint for a run of exposures: the last one of the run has count 0.
            if (expose.count == 0) presentWhole();
            return true;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            if (configure.window != _window) return false;
            // A mere move, or the echo of a size that resize has already recorded, stops here
            // without new metrics.
            if (configure.width != _width || configure.height != _height) {
                _width = configure.width;
                _height = configure.height;
                sendMetrics();
            }
            return true;
        }
        case XCB_BUTTON_PRESS: {
            const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(event);
            if (press.event != _window) return false;
            if (press.detail == primaryButton) {
                _pressed = true;
                sendPointer(ENGINE_POINTER_DOWN, press.event_x, press.event_y);
            } else if (press.detail == wheelUp || press.detail == wheelDown) {
                // A notch away from the user reveals what is above: negative scroll.
                sendPointer(ENGINE_POINTER_SCROLL, press.event_x, press.event_y,
                            press.detail == wheelUp ? -scrollPixelsPerNotch : scrollPixelsPerNotch);
            }
            // Other buttons are taken as well but have no effect.
            return true;
        }
        case XCB_BUTTON_RELEASE: {
            const auto& release = reinterpret_cast<const xcb_button_release_event_t&>(event);
            if (release.event != _window) return false;
            // _pressed pairs the events: each DOWN is followed by at most one UP or CANCEL. A
            // release after a cancelled press is dropped, and so are those of the wheel buttons.
            if (release.detail == primaryButton && _pressed) {
                _pressed = false;
                sendPointer(ENGINE_POINTER_UP, release.event_x, release.event_y);
            }
            return true;
        }
        case XCB_MOTION_NOTIFY: {
            const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
            if (motion.event != _window) return false;
            sendPointer(ENGINE_POINTER_MOVE, motion.event_x, motion.event_y);
            return true;
        }
        case XCB_LEAVE_NOTIFY: {
            const auto& leave = reinterpret_cast<const xcb_leave_notify_event_t&>(event);
            if (leave.event != _window) return false;
            if (leave.mode == XCB_NOTIFY_MODE_GRAB && _pressed) {
                // Another client (the window manager moving us) took the pointer: the press is lost.
                _pressed = false;
                sendPointer(ENGINE_POINTER_CANCEL, leave.event_x, leave.event_y);
            } else if (leave.mode == XCB_NOTIFY_MODE_NORMAL && !_pressed) {
                // Not sent while the button is held: X's automatic grab keeps motion and the
                // release coming to this window even when the pointer is outside it.
                sendPointer(ENGINE_POINTER_LEAVE, leave.event_x, leave.event_y);
            }
            return true;
        }
        case XCB_ENTER_NOTIFY: {
            const auto& enter = reinterpret_cast<const xcb_enter_notify_event_t&>(event);
            if (enter.event != _window) return false;
            // Passed on as a move, so the engine knows where the pointer is before it moves again.
            sendPointer(ENGINE_POINTER_MOVE, enter.event_x, enter.event_y);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace x11
