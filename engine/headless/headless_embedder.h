// An embedder without a window: main-thread work waits in a queue that the test runs, frames
// are kept in memory, and the cursor and log lines are recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "raster/bitmap.h"
#include "runtime/engine_embedder.h"

namespace headless {

class HeadlessEmbedder final : public runtime::EngineEmbedder {
public:
    void postToMain(std::function<void()> task) override;
    void presentFrame(std::shared_ptr<const raster::Bitmap> frame, const runtime::FrameDamage& damage) override;
    void presentAccessibilityTree(std::shared_ptr<const runtime::AccessibilityTree> tree) override;
    void setCursor(int cursor) override;
    void log(const std::string& line) override;

    // Runs the queued main-thread tasks, including those they queue; returns how many ran.
    std::size_t runMainQueue();

    const raster::Bitmap& lastFrame() const;
    int frameCount() const { return _frameCount; }
    // The last accessibility tree handed over (empty before the first).
    const runtime::AccessibilityTree& accessibilityTree() const;
    // What the last frame changed from the one before it.
    const runtime::FrameDamage& lastDamage() const { return _lastDamage; }
    int cursor() const { return _cursor; }
    std::vector<std::string> logLines() const;

private:
    mutable std::mutex _mutex;  // postToMain and log may come from any thread
    std::deque<std::function<void()>> _mainQueue;
    std::vector<std::string> _log;
    std::shared_ptr<const raster::Bitmap> _lastFrame;  // kept, not copied
    std::shared_ptr<const runtime::AccessibilityTree> _accessibilityTree;
    runtime::FrameDamage _lastDamage;
    int _frameCount = 0;
    int _cursor = 0;  // ENGINE_CURSOR_DEFAULT
};

}  // namespace headless
