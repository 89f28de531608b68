// The engine's way to its embedder, which it can close: an interface left stuck on its thread
// (see Engine::setShutdownLimit) may go on long after the embedder is gone, and must find it shut.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "runtime/engine_embedder.h"

namespace runtime {

class EmbedderGate final : public EngineEmbedder {
public:
    // `embedder` outlives the gate or its closing, whichever comes first.
    explicit EmbedderGate(EngineEmbedder& embedder) : _embedder(&embedder) {}

    // Main thread: nothing reaches the embedder from now on, from any thread; once this returns,
    // no call to it is under way.
    void close();

    // Any thread, as EngineEmbedder says; dropped once closed.
    void postToMain(std::function<void()> task) override;
    void log(const std::string& line) override;
    // Main thread; dropped once closed.
    void presentFrame(std::shared_ptr<const raster::Bitmap> frame, const FrameDamage& damage) override;
    void presentAccessibilityTree(std::shared_ptr<const AccessibilityTree> tree) override;
    void setCursor(int cursor) override;

private:
    std::mutex _mutex;
    EngineEmbedder* _embedder;  // nullptr once closed
};

}  // namespace runtime
