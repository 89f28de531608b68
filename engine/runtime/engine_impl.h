// Inside the engine: the running engine's state and its work on the loop and on the main thread,
// shared by its start (engine_start.cpp), the interface's function table and the engine itself.
// Not for use outside engine/runtime.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine_api.h"
#include "loop/event_loop.h"
#include "messenger/messenger.h"
#include "raster/bitmap.h"
#include "raster/font_system.h"
#include "raster/rasterizer.h"
#include "raster/text_layout.h"
#include "raster/unicode_data.h"
#include "runtime/embedder_gate.h"
#include "runtime/engine.h"
#include "runtime/frame_composer.h"
#include "runtime/frame_damage.h"
#include "runtime/input_frame_hold.h"
#include "runtime/interface_function_table.h"
#include "runtime/library_loader.h"

namespace runtime {

// Lets work that outlives the engine (a reply answered late, a task still queued on the
// embedder's main thread) find out that the engine is gone instead of touching it.
struct Bridge {
    std::mutex mutex;
    Engine::Impl* impl = nullptr;
    Engine::Impl* get() {
        std::lock_guard<std::mutex> lock(mutex);
        return impl;
    }
};

struct Engine::Impl {
    Impl(const EngineOptions& options, EngineEmbedder& embedder);
    ~Impl();

    // ---- on the loop ----

    // Runs `work` on the loop and waits for it, at most `limit` when one is given; false when
    // the limit passed first (the work may still run later: it must own what it uses). Manual
    // mode: the caller is the loop's thread, and the work runs at once.
    bool runOnLoop(std::function<void()> work, std::optional<std::chrono::milliseconds> limit = std::nullopt);
    // False when `limit` passed before the interface had shut down.
    bool shutdownInterface(std::optional<std::chrono::milliseconds> limit = std::nullopt);
    void requestFrame();
    void beginFrame();
    void applyMetrics(int width, int height, double ratio);
    void applySystemColors(const EngineSystemColors& colors);

    // ---- input first, pixels second (InputFrameHold) ----

    void inputCallAnswered(std::uint64_t generation);
    // True when the frame waits for input calls: it runs when the last one is answered, or at
    // the deadline whatever the host does.
    bool holdForInputCalls();
    void runHeldFrame();

    // ---- frames ----

    void submit(const EngineDrawOp* ops, std::size_t count);
    void present(std::shared_ptr<const raster::Bitmap> frame, FrameDamage changed);

    // ---- on the main thread ----

    void presentOnMain(const std::shared_ptr<const raster::Bitmap>& frame, const FrameDamage& changed);
    // `inputHold` is the hold generation of a call sent by a pointer event, 0 for the others.
    void dispatchOnMain(const std::string& channel, const std::vector<std::uint8_t>& bytes, EngineReplyFn reply,
                        void* userData, std::uint64_t inputHold);

    // Shared.
    EmbedderGate embedder;
    std::unique_ptr<loop::SteadyClock> ownClock;
    const loop::Clock& clock;
    loop::EventLoop loop;
    const LoopMode mode;
    std::shared_ptr<Bridge> bridge;
    raster::UnicodeData unicode;     // set before the interface starts, read-only afterwards
    const std::string userLanguage;  // EngineApi::userLanguage, read-only

    // Main thread.
    messenger::Messenger messenger;
    // Set once the interface is overdue (Engine::setShutdownLimit).
    std::optional<std::chrono::milliseconds> shutdownLimit;
    std::function<void()> nextFrameCallback;
    std::function<void()> pressStartCallback;

    // Loop.
    raster::FontSystem fonts;
    raster::TextLayout text;  // shapes with `fonts` as `unicode` says
    raster::Rasterizer rasterizer;
    FrameComposer composer;
    InterfaceLibrary library;
    InterfaceFunctionTable functionTable;
    EngineAppCallbacks callbacks{};
    bool started = false;
    bool shutDown = false;
    bool haveMetrics = false;
    bool frameScheduled = false;
    bool inBeginFrame = false;
    bool deliveringPointer = false;
    static constexpr std::int64_t frameIntervalMicros = 16'667;
    InputFrameHold inputFrameHold;
    loop::TaskId heldFrameTimer = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;
    double pixelRatio = 1.0;
    std::optional<EngineSystemColors> systemColors;  // as the interface was last told
};

// Main thread. Leaves an engine whose interface is stuck on the loop's thread without waiting for
// it: the embedder is shut off, the loop runs nothing more, and the engine with its library stays
// in memory, never unloaded, until the process ends (which it is to do soon).
void abandonStuckEngine(std::unique_ptr<Engine::Impl> impl);

}  // namespace runtime
