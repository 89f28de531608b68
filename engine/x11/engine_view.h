// The engine's view on X11: a child window of the host's top-level window that shows the
// engine's finished frames (only what changed since the last one), turns pointer input into the
// engine's pointer events (logical pixels) and shows the cursor the interface asked for.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "atspi/accessibility_bridge.h"
#include "posix/main_thread_queue.h"
#include "raster/bitmap.h"
#include "runtime/engine.h"
#include "runtime/engine_embedder.h"
#include "x11/accessibility_bus_watch.h"
#include "x11/frame_presenter.h"

namespace x11 {

class Connection;

class EngineView final : public runtime::EngineEmbedder {
public:
    // Creates the child of `parent`, `width` × `height` physical pixels at its top-left, mapped
    // (it shows once its parent does). Main thread. valid() tells whether it exists; failure()
    // says why not.
    EngineView(Connection& connection, xcb_window_t parent, int width, int height, double pixelRatio,
               posix::MainThreadQueue& queue, PresenterOptions presenterOptions = {});
    ~EngineView() override;
    EngineView(const EngineView&) = delete;
    EngineView& operator=(const EngineView&) = delete;

    bool valid() const { return _presenter != nullptr; }
    const std::string& failure() const { return _failure; }
    xcb_window_t window() const { return _window; }
    double pixelRatio() const { return _pixelRatio; }
    PresentPath presentPath() const { return _presenter ? _presenter->path() : PresentPath::putImage; }

    // The engine that receives this view's input and size; nullptr detaches it.
    void attachEngine(runtime::Engine* engine);
    // The host has mapped its window: the latest frame goes on it whole, and every frame after.
    // Before, frames are only kept (nothing drawn on an unmapped window stays), so the first map
    // and the first frame's pixels reach the server together.
    void showFrames();
    bool windowShown() const { return _windowShown; }
    void sendMetrics();
    // Resizes the view (the host keeps it filling its window).
    void resize(int width, int height);
    // The desktop's scale changed: the view takes its new size and pixel ratio in one step, so
    // the interface lays out and rasterises once, at the new ratio.
    void rescale(int width, int height, double pixelRatio);

    // True when the event was for the view.
    bool handleEvent(const xcb_generic_event_t& event);
    // When the host's loop must call onWakeTime: the frame's shared memory goes once frames stop.
    std::optional<std::chrono::steady_clock::time_point> wakeTime() const;
    void onWakeTime();

    // EngineEmbedder
    void postToMain(std::function<void()> task) override;
    void presentFrame(std::shared_ptr<const raster::Bitmap> frame, const runtime::FrameDamage& damage) override;
    void presentAccessibilityTree(std::shared_ptr<const runtime::AccessibilityTree> tree) override;
    void setCursor(int cursor) override;
    void log(const std::string& line) override;

    int cursor() const { return _cursor; }

private:
    // Loads the accessibility bridge's module and starts it, once.
    void startAccessibility();
    // An accessibility bus came after the first tree: the bridge starts with the latest one.
    void accessibilityBusAppeared();
    void sendPointer(int kind, int x, int y, double scrollDeltaY = 0);
    void presentWhole();

    Connection& _connection;
    posix::MainThreadQueue& _queue;
    xcb_window_t _window = 0;
    xcb_window_t _parent = 0;
    double _pixelRatio = 1.0;
    int _width = 0;
    int _height = 0;
    std::unique_ptr<FramePresenter> _presenter;
    std::string _failure;
    runtime::Engine* _engine = nullptr;
    std::shared_ptr<const raster::Bitmap> _frame;  // the one on screen, kept as the engine handed it over
    xcb_cursor_t _arrow = 0;
    xcb_cursor_t _hand = 0;
    int _cursor = ENGINE_CURSOR_DEFAULT;
    bool _pressed = false;  // the primary button went down on the view (the server grabs for us)
    bool _windowShown = false;
    // The engine that presses asked through assistive technology reach; the tasks that carry
    // them hold it weakly, so a press queued as the view goes does nothing.
    std::shared_ptr<runtime::Engine*> _pressTarget = std::make_shared<runtime::Engine*>(nullptr);
    std::unique_ptr<atspi::AccessibilityBridge> _accessibility;
    bool _accessibilityTried = false;
    // From the first tree until a bus is found (or the bridge is turned off), with the latest
    // tree while none is there.
    std::unique_ptr<AccessibilityBusWatch> _accessibilityBus;
    std::shared_ptr<const runtime::AccessibilityTree> _waitingTree;
};

}  // namespace x11
