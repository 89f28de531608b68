// The engine's view: a child window that shows the engine's finished frames, turns mouse
// input into the engine's pointer events (logical pixels) and shows the cursor the interface
// asked for, and serves the interface's accessibility tree to assistive technology. Like its
// top-level window it never activates.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "raster/bitmap.h"
#include "runtime/engine.h"
#include "runtime/engine_embedder.h"
#include "win32/accessibility_server.h"
#include "win32/main_thread_poster.h"
#include "win32/message_only_window.h"

namespace win32 {

class EngineView final : public runtime::EngineEmbedder, public MessageOnlyWindow {
public:
    // Creates the child window (not yet parented: the host adopts it) of `width` × `height`
    // physical pixels. Main thread. valid() tells whether the window exists.
    EngineView(int width, int height, MainThreadPoster& poster);
    ~EngineView() override;
    EngineView(const EngineView&) = delete;
    EngineView& operator=(const EngineView&) = delete;

    // The engine that receives this view's input and size; nullptr detaches it.
    void attachEngine(runtime::Engine* engine);
    // Logical = physical / ratio; the ratio is the window's DPI / 96.
    double pixelRatio() const;
    // Tells the attached engine the current client size and ratio.
    void sendMetrics();

    // EngineEmbedder
    void postToMain(std::function<void()> task) override;
    void presentFrame(std::shared_ptr<const raster::Bitmap> frame, const runtime::FrameDamage& damage) override;
    void presentAccessibilityTree(std::shared_ptr<const runtime::AccessibilityTree> tree) override;
    void setCursor(int cursor) override;
    void log(const std::string& line) override;

    const raster::Bitmap& presentedFrame() const;
    int cursor() const { return _cursor; }
    const runtime::AccessibilityTree& accessibilityTree() const;

private:
    LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    void sendPointer(int kind, LPARAM position, double scrollDeltaY = 0);
    void paint();
    // The rectangles of the window's update region, in client pixels.
    std::vector<RECT> invalidRects() const;
    void applyCursor() const;

    MainThreadPoster& _poster;
    runtime::Engine* _engine = nullptr;
    std::shared_ptr<const raster::Bitmap> _frame;         // kept as the engine handed it over: no copy
    std::unique_ptr<AccessibilityServer> _accessibility;  // with the window
    int _cursor = ENGINE_CURSOR_DEFAULT;
    bool _pressed = false;        // the primary button went down on the view; capture is held
    bool _trackingLeave = false;  // WM_MOUSELEAVE has been asked for
};

}  // namespace win32
