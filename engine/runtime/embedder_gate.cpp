#include "runtime/embedder_gate.h"

#include <utility>

namespace runtime {

void EmbedderGate::close() {
    std::lock_guard<std::mutex> lock(_mutex);
    _embedder = nullptr;
}

void EmbedderGate::postToMain(std::function<void()> task) {
    // Held through the call: the embedder may go as soon as close() has returned.
    std::lock_guard<std::mutex> lock(_mutex);
    if (_embedder) _embedder->postToMain(std::move(task));
}

void EmbedderGate::log(const std::string& line) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_embedder) _embedder->log(line);
}

// The main thread both closes and calls these: no lock is needed against itself, and a frame's
// presentation never keeps the loop's posts waiting.
void EmbedderGate::presentFrame(std::shared_ptr<const raster::Bitmap> frame, const FrameDamage& damage) {
    if (_embedder) _embedder->presentFrame(std::move(frame), damage);
}

void EmbedderGate::presentAccessibilityTree(std::shared_ptr<const AccessibilityTree> tree) {
    if (_embedder) _embedder->presentAccessibilityTree(std::move(tree));
}

void EmbedderGate::setCursor(int cursor) {
    if (_embedder) _embedder->setCursor(cursor);
}

}  // namespace runtime
