// The engine's view on Wayland: a wl_surface that shows the engine's finished frames from
// shared memory, telling the compositor only what changed and drawing no faster than its frame
// callbacks; the seat's pointer over it turned into the engine's pointer events (logical
// pixels); the cursor the interface asked for; the integer scale of the output it is on.
// The surface's role (a layer surface) is the view controller's; the view commits frames only
// while the role says the surface may show (configured, not hidden).
#pragma once

#include <wayland-client.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/geometry.h"
#include "posix/main_thread_queue.h"
#include "raster/bitmap.h"
#include "runtime/engine.h"
#include "runtime/engine_embedder.h"
#include "wayland/shm_buffers.h"

struct wl_cursor_theme;

namespace wayland {

class Connection;

class EngineView final : public runtime::EngineEmbedder {
public:
    // A surface of `size` logical pixels, shown once its role is given and the compositor
    // configured it (setConfigured). Main thread.
    EngineView(Connection& connection, posix::MainThreadQueue& queue, common::LogicalSize size);
    ~EngineView() override;
    EngineView(const EngineView&) = delete;
    EngineView& operator=(const EngineView&) = delete;

    wl_surface* surface() const { return _surface; }
    common::LogicalSize size() const { return _size; }
    int scale() const { return _scale; }
    // A frame has been committed since the surface was last configured.
    bool mapped() const { return _mapped; }
    // The output the surface was last seen entering, nullptr before it showed.
    const wl_output* output() const { return _outputs.empty() ? nullptr : _outputs.back(); }
    // Where the pointer is over the surface, in its logical pixels; nullopt while it is elsewhere.
    std::optional<common::LogicalPoint> pointerPosition() const;
    // Where the primary button went down on the surface, while it is held.
    std::optional<common::LogicalPoint> pressPosition() const;

    void attachEngine(runtime::Engine* engine);
    void sendMetrics();
    // The logical size the surface has now (the compositor's configure, or our own resize).
    void resize(common::LogicalSize size);
    // The compositor configured the role: buffers may be attached from now on, the newest
    // frame first.
    void setConfigured();
    // The role unmapped the surface (it attached no buffer): nothing is committed until the
    // next configure, which shows the last frame again.
    void setUnmapped();
    // Sees each pointer event (an ENGINE_POINTER_* kind, the surface's logical pixels) before
    // the engine: a drag of the surface follows the pointer with it.
    void setPointerWatch(std::function<void(int kind, common::LogicalPoint position)> watch) {
        _pointerWatch = std::move(watch);
    }
    // Called after each change of the pixel ratio the view sends (the outputs' scale).
    void setScaleChanged(std::function<void(double)> changed) { _scaleChanged = std::move(changed); }

    // EngineEmbedder
    void postToMain(std::function<void()> task) override;
    void presentFrame(std::shared_ptr<const raster::Bitmap> frame, const runtime::FrameDamage& damage) override;
    void presentAccessibilityTree(std::shared_ptr<const runtime::AccessibilityTree> tree) override;
    void setCursor(int cursor) override;
    void log(const std::string& line) override;

    int cursor() const { return _cursor; }

private:
    static void onEnter(void* data, wl_surface*, wl_output* output);
    static void onLeave(void* data, wl_surface*, wl_output* output);
    static void onFrameDone(void* data, wl_callback* callback, std::uint32_t);
    static void onPointerEnter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                               wl_fixed_t y);
    static void onPointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface* surface);
    static void onPointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y);
    static void onPointerButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button,
                                std::uint32_t state);
    static void onPointerAxis(void* data, wl_pointer*, std::uint32_t, std::uint32_t axis, wl_fixed_t value);
    static void onPointerFrame(void*, wl_pointer*) {}
    static void onPointerAxisSource(void*, wl_pointer*, std::uint32_t) {}
    static void onPointerAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
    static void onPointerAxisDiscrete(void* data, wl_pointer*, std::uint32_t axis, std::int32_t discrete);
    static const wl_surface_listener surfaceListener;
    static const wl_callback_listener frameListener;
    static const wl_pointer_listener pointerListener;

    // Takes the seat's pointer when it has one, lets it go when it loses it.
    void followSeat();
    void sendPointer(int kind, double scrollDeltaY = 0);
    // Commits the newest frame when the compositor wants one and a buffer is free.
    void commitPending();
    void showCursor();
    void followOutputScale();

    Connection& _connection;
    posix::MainThreadQueue& _queue;
    wl_surface* _surface = nullptr;
    common::LogicalSize _size;
    int _scale = 1;
    ShmBuffers _buffers;
    runtime::Engine* _engine = nullptr;
    std::vector<const wl_output*> _outputs;  // those the surface is on, the newest last
    int _seatWatch = 0;
    int _outputWatch = 0;
    std::function<void(double)> _scaleChanged;
    std::function<void(int, common::LogicalPoint)> _pointerWatch;

    bool _configured = false;
    bool _mapped = false;
    wl_callback* _frameCallback = nullptr;
    std::shared_ptr<const raster::Bitmap> _pending;  // the newest frame not yet committed
    runtime::FrameDamage _pendingDamage;
    std::shared_ptr<const raster::Bitmap> _shown;  // what the last commit showed

    wl_pointer* _pointer = nullptr;
    bool _pointerInside = false;
    std::uint32_t _enterSerial = 0;
    common::LogicalPoint _pointerPosition;
    bool _pressed = false;
    common::LogicalPoint _pressPosition;
    double _discreteScroll = 0;
    wl_cursor_theme* _cursorTheme = nullptr;
    int _cursorThemeScale = 0;
    wl_surface* _cursorSurface = nullptr;
    int _cursor = ENGINE_CURSOR_DEFAULT;
};

}  // namespace wayland
