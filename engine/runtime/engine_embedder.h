// What an embedder (the Win32 view, or the headless test embedder) provides to the engine.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "raster/bitmap.h"
#include "runtime/accessibility_tree.h"
#include "runtime/frame_damage.h"

namespace runtime {

class EngineEmbedder {
public:
    virtual ~EngineEmbedder() = default;
    // Thread-safe: runs `task` on the host's main thread (Win32: a posted window message).
    virtual void postToMain(std::function<void()> task) = 0;
    // Main thread: show the finished frame (physical pixels, never null). Only the pixels in
    // `damage` differ from the frame presented before; a full damage asks for all of it. The
    // engine never writes to a frame it has handed over, so keeping it until the next one costs
    // no copy.
    virtual void presentFrame(std::shared_ptr<const raster::Bitmap> frame, const FrameDamage& damage) = 0;
    // Main thread: the window's accessibility tree changed (never null; the engine never changes a
    // tree it has handed over). Comes after the frame that shows the change.
    virtual void presentAccessibilityTree(std::shared_ptr<const AccessibilityTree> tree) = 0;
    // Main thread: the cursor the interface asks for (EngineCursor).
    virtual void setCursor(int cursor) = 0;
    // Any thread: one debug line.
    virtual void log(const std::string& line) = 0;
};

}  // namespace runtime
