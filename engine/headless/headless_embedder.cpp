/*
 * Keeps the latest of what it is handed and queues tasks until runMainQueue is called. The mutex
 * covers just the queue and the log; the frame, tree and cursor are stored without it.
 */
#include "headless/headless_embedder.h"

#include <utility>

namespace headless {

void HeadlessEmbedder::postToMain(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(_mutex);
    _mainQueue.push_back(std::move(task));
}

void HeadlessEmbedder::presentFrame(std::shared_ptr<const raster::Bitmap> frame, const runtime::FrameDamage& damage) {
    _lastFrame = std::move(frame);
    _lastDamage = damage;
    ++_frameCount;
}

// The empty bitmap gives the reference something to name before the first frame.
const raster::Bitmap& HeadlessEmbedder::lastFrame() const {
    static const raster::Bitmap none;
    return _lastFrame ? *_lastFrame : none;
}

void HeadlessEmbedder::presentAccessibilityTree(std::shared_ptr<const runtime::AccessibilityTree> tree) {
    _accessibilityTree = std::move(tree);
}

const runtime::AccessibilityTree& HeadlessEmbedder::accessibilityTree() const {
    static const runtime::AccessibilityTree none;
    return _accessibilityTree ? *_accessibilityTree : none;
}

void HeadlessEmbedder::setCursor(int cursor) { _cursor = cursor; }

void HeadlessEmbedder::log(const std::string& line) {
    std::lock_guard<std::mutex> lock(_mutex);
    _log.push_back(line);
}

// Returns a copy, so later logging cannot change what the caller holds.
std::vector<std::string> HeadlessEmbedder::logLines() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _log;
}

std::size_t HeadlessEmbedder::runMainQueue() {
    std::size_t ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            // The lock ends before the task runs: std::mutex is not recursive, and a task may
            // itself call postToMain or log.
            std::lock_guard<std::mutex> lock(_mutex);
            if (_mainQueue.empty()) return ran;
            task = std::move(_mainQueue.front());
            _mainQueue.pop_front();
        }
        task();
        ++ran;
    }
}

}  // namespace headless
