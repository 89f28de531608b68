/*
 * Connects the interface's callbacks, which run on the loop, with the embedder on the main thread.
 * Engine's public methods mostly check their input and post a task to the loop, where the task
 * looks at `shutDown` before it calls the interface. Frames go from requestFrame() through
 * beginFrame() to the interface's callback; submit() turns a display list into pixels, and
 * present() sends them to the main thread. Work that can outlive the engine holds the shared
 * Bridge, whose `impl` is cleared when the engine goes. If shutdown overruns its limit, the whole
 * Impl is kept for good instead of being destroyed.
 */
#include "runtime/engine.h"

#include <cmath>
#include <future>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "runtime/engine_impl.h"
#include "runtime/user_language.h"

namespace runtime {

namespace {

class FontRegistryAdapter final : public FontRegistry {
public:
    explicit FontRegistryAdapter(raster::FontSystem& fonts) : _fonts(fonts) {}
    common::Result<void, std::string> addFontFile(const std::string& family, int weight,
                                                  const std::string& path) override {
        return _fonts.addFontFileWhenNeeded(family, weight, path);
    }

private:
    raster::FontSystem& _fonts;
};

}  // namespace

// Members are initialised in the order of their declaration in the class, not in the order of this
// list. `ownClock` has to come before `clock`, and `clock` before `loop`, because each one uses
// the one before.
Engine::Impl::Impl(const EngineOptions& options, EngineEmbedder& embedder)
    : embedder(embedder),
      ownClock(options.clock ? nullptr : std::make_unique<loop::SteadyClock>()),
      clock(options.clock ? *options.clock : *ownClock),
      loop(clock),
      mode(options.loopMode),
      bridge(std::make_shared<Bridge>()),
      userLanguage(options.userLanguage ? *options.userLanguage : systemUserLanguage()),
      text(fonts, unicode),
      rasterizer(text),
      composer(rasterizer, loop, options.repaint),
      functionTable(*this),
      inputFrameHold(clock, frameIntervalMicros) {
    bridge->impl = this;
}

Engine::Impl::~Impl() {
    // Without a limit this waits until the interface has finished. It returns at once if the
    // interface never started or has already shut down.
    shutdownInterface();
    {
        // A reply on another thread holds this mutex while it posts, so it either finishes before
        // the pointer is cleared or finds it null.
        std::lock_guard<std::mutex> lock(bridge->mutex);
        bridge->impl = nullptr;
    }
    loop.stop();
    // Comes after the loop has stopped, since tasks on the loop call into the library's code.
    if (library.handle) closeInterfaceLibrary(library);
}

// Returns false only when the limit runs out, and the work is then still queued or running.
// Whatever it captures must therefore stay alive after a false result. In manual mode it runs at
// once on the calling thread, and the limit has no effect.
bool Engine::Impl::runOnLoop(std::function<void()> work, std::optional<std::chrono::milliseconds> limit) {
    if (mode == LoopMode::manual) {
        work();
        return true;
    }
    // Shared with the task: a wait that gives up leaves it behind.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    loop.post([work = std::move(work), done] {
        work();
        done->set_value();
    });
    if (!limit) {
        finished.wait();
        return true;
    }
    return finished.wait_for(*limit) == std::future_status::ready;
}

bool Engine::Impl::shutdownInterface(std::optional<std::chrono::milliseconds> limit) {
    if (!started || shutDown) return true;
    return runOnLoop(
        [this] {
            // `shutDown` is set only after the callback, so what the interface does during its own
            // shutdown still meets a running engine.
            if (callbacks.onShutdown) callbacks.onShutdown(callbacks.app);
            shutDown = true;
        },
        limit);
}

namespace {

// The engines left behind. Never freed: their stuck threads run in them and in their libraries.
struct LeftBehind {
    std::mutex mutex;
    std::vector<std::unique_ptr<Engine::Impl>> engines;
};
LeftBehind& leftBehind() {
    // Allocated and never deleted, so no destructor at process exit can free the engines under
    // their threads.
    static auto* engines = new LeftBehind();
    return *engines;
}

}  // namespace

// The order matters: the embedder is shut off first, then late replies, and only then is the loop
// abandoned. Moving the unique_ptr does not move the Impl, so the pointers that the stuck thread
// holds stay valid, even when the vector grows.
void abandonStuckEngine(std::unique_ptr<Engine::Impl> impl) {
    impl->embedder.close();
    {
        std::lock_guard<std::mutex> lock(impl->bridge->mutex);
        impl->bridge->impl = nullptr;  // main-thread tasks and late replies find the engine gone
    }
    impl->loop.abandon();
    LeftBehind& left = leftBehind();
    std::lock_guard<std::mutex> lock(left.mutex);
    left.engines.push_back(std::move(impl));
}

bool interfaceLeftBehind() {
    LeftBehind& left = leftBehind();
    std::lock_guard<std::mutex> lock(left.mutex);
    // Nothing is ever taken out of the list, so once this is true it stays true.
    return !left.engines.empty();
}

void Engine::Impl::requestFrame() {
    if (shutDown) return;
    if (!haveMetrics) return;  // the first frame waits for the view's size (applyMetrics asks for it)
    // One pending frame serves every request made until it begins.
    if (frameScheduled) return;
    frameScheduled = true;
    // A frame asked for while one is being built (a running animation) waits for the next
    // display interval: otherwise animation frames would follow each other without pause, and
    // a manual clock would never see the loop fall idle.
    if (inBeginFrame) {
        loop.postDelayed(frameIntervalMicros, [this] { beginFrame(); });
    } else {
        loop.post([this] { beginFrame(); });
    }
}

void Engine::Impl::beginFrame() {
    // Cleared before the callback, so that a request made while the frame is being built schedules
    // the next one instead of being lost.
    frameScheduled = false;
    if (shutDown || !callbacks.onBeginFrame) return;
    // Holding sets `frameScheduled` again, and the frame comes back later through runHeldFrame().
    if (holdForInputCalls()) return;
    inBeginFrame = true;
    callbacks.onBeginFrame(callbacks.app, clock.nowMicros());
    inBeginFrame = false;
}

void Engine::Impl::applyMetrics(int width, int height, double ratio) {
    if (shutDown) return;
    if (haveMetrics && width == physicalWidth && height == physicalHeight && ratio == pixelRatio) return;
    // All of this is stored before the callback, so a frame requested or submitted from inside it
    // already works with the new size.
    haveMetrics = true;
    physicalWidth = width;
    physicalHeight = height;
    pixelRatio = ratio;
    // The interface gets logical sizes: 1250 x 500 pixels at ratio 1.25 arrive as 1000 x 400.
    // setViewMetrics() has already refused ratios that would break the division.
    if (callbacks.onMetrics) callbacks.onMetrics(callbacks.app, width / ratio, height / ratio, ratio);
    composer.redrawEverything();  // a new size or ratio
    requestFrame();               // what was drawn no longer fits the view
}

void Engine::Impl::applySystemColors(const EngineSystemColors& colors) {
    if (shutDown) return;
    // A colour added to EngineSystemColors must be compared here as well, or a change to it alone
    // never reaches the interface.
    const auto same = [&colors](const EngineSystemColors& last) {
        return last.highContrast == colors.highContrast && last.window == colors.window &&
               last.windowText == colors.windowText && last.buttonFace == colors.buttonFace &&
               last.buttonText == colors.buttonText && last.highlight == colors.highlight &&
               last.highlightText == colors.highlightText;
    };
    if (systemColors && same(*systemColors)) return;
    systemColors = colors;
    // The pointer leads to the posted task's own copy and is good only during the call. Unlike
    // applyMetrics(), this requests no frame.
    if (callbacks.onSystemColors) callbacks.onSystemColors(callbacks.app, &colors);
}

// ---- input first, pixels second (InputFrameHold) ----

void Engine::Impl::inputCallAnswered(std::uint64_t generation) {
    if (inputFrameHold.callAnswered(generation)) runHeldFrame();
}

// Returns true when the frame has to wait, which tells beginFrame() to stop. One timer is enough
// for a held frame, and `heldFrameTimer` is 0 when none is running.
bool Engine::Impl::holdForInputCalls() {
    const std::optional<std::int64_t> wait = inputFrameHold.holdFrame();
    if (!wait) return false;
    frameScheduled = true;  // requests meanwhile join the held frame
    if (heldFrameTimer == 0) {
        heldFrameTimer = loop.postDelayed(*wait, [this] {
            // Cleared first, so that runHeldFrame() does not try to cancel the timer that has just
            // fired.
            heldFrameTimer = 0;
            if (inputFrameHold.deadlineReached()) runHeldFrame();
        });
    }
    return true;
}

void Engine::Impl::runHeldFrame() {
    if (heldFrameTimer != 0) {
        loop.cancel(heldFrameTimer);
        heldFrameTimer = 0;
    }
    // `frameScheduled` is still true here, so no second frame can slip in before this one.
    // beginFrame() asks the hold again and may put the frame off once more.
    loop.post([this] { beginFrame(); });
}

// ---- frames ----

void Engine::Impl::submit(const EngineDrawOp* ops, std::size_t count) {
    if (!haveMetrics) return;  // nothing to show yet
    // An empty result means there is nothing to present, and the main thread is not bothered.
    auto frame = composer.compose(ops, count, pixelRatio, physicalWidth, physicalHeight);
    if (frame) present(std::move(frame->pixels), std::move(frame->changed));
}

void Engine::Impl::present(std::shared_ptr<const raster::Bitmap> frame, FrameDamage changed) {
    // Captures the bridge and not `this`, because the engine may be gone by the time the main
    // thread gets to the task.
    embedder.postToMain([bridge = bridge, frame = std::move(frame), changed = std::move(changed)] {
        Impl* impl = bridge->get();
        if (impl) impl->presentOnMain(frame, changed);
    });
}

// ---- on the main thread ----

void Engine::Impl::presentOnMain(const std::shared_ptr<const raster::Bitmap>& frame, const FrameDamage& changed) {
    embedder.presentFrame(frame, changed);
    if (nextFrameCallback) {
        // Moved out and cleared before it runs: it fires once, and it may set a new callback for
        // the following frame without that being wiped afterwards. A moved-from std::function is
        // not sure to be empty, hence the explicit nullptr.
        auto callback = std::move(nextFrameCallback);
        nextFrameCallback = nullptr;
        callback();
    }
}

void Engine::Impl::dispatchOnMain(const std::string& channel, const std::vector<std::uint8_t>& bytes,
                                  EngineReplyFn reply, void* userData, std::uint64_t inputHold) {
    messenger.dispatch(channel, bytes, [bridge = bridge, reply, userData, inputHold](std::vector<std::uint8_t> answer) {
        // Any thread: a handler may answer later, from elsewhere, or after the engine is gone.
        std::lock_guard<std::mutex> lock(bridge->mutex);
        // The lock stays held through the post, so the engine cannot be torn down between this
        // check and the use of its loop.
        Impl* impl = bridge->impl;
        if (!impl) return;
        impl->loop.post([impl, reply, userData, inputHold, answer = std::move(answer)] {
            if (impl->shutDown) return;
            // An empty answer arrives as null with size 0. The bytes belong to the task, so the
            // receiver has to copy what it wants to keep.
            if (reply) reply(userData, answer.empty() ? nullptr : answer.data(), answer.size());
            // Comes after the reply, so that a frame held for this call is built with the answer
            // already known. 0 marks a call that no frame waits for.
            if (inputHold != 0) impl->inputCallAnswered(inputHold);
        });
    });
}

Engine::Engine(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

Engine::~Engine() {
    // An overdue interface gets its limit to shut down; Impl's destructor would wait for good.
    if (_impl->shutdownLimit && !_impl->shutdownInterface(_impl->shutdownLimit)) {
        // Logged before the engine is abandoned, since that closes the gate and later lines would
        // be dropped.
        _impl->embedder.log("engine: the interface did not shut down within " +
                            std::to_string(_impl->shutdownLimit->count()) + " ms; left behind, stuck");
        abandonStuckEngine(std::move(_impl));
    }
    // Else Impl's destructor shuts the interface down, then stops the loop.
}

void Engine::setShutdownLimit(std::chrono::milliseconds limit) { _impl->shutdownLimit = limit; }

messenger::Messenger& Engine::messenger() { return _impl->messenger; }

loop::EventLoop& Engine::loop() { return _impl->loop; }

void Engine::setViewMetrics(int physicalWidth, int physicalHeight, double pixelRatio) {
    // The negated test also refuses NaN, and isfinite() refuses infinity. A size of 0 is accepted.
    if (!(pixelRatio > 0) || !std::isfinite(pixelRatio) || physicalWidth < 0 || physicalHeight < 0) {
        _impl->embedder.log("engine: view metrics rejected: " + std::to_string(physicalWidth) + " x " +
                            std::to_string(physicalHeight) + " at ratio " + std::to_string(pixelRatio));
        return;
    }
    // The task captures the Impl and not the Engine: when a stuck engine is left behind, the
    // Engine object is gone but the Impl lives on.
    Impl* impl = _impl.get();
    impl->loop.post([impl, physicalWidth, physicalHeight, pixelRatio] {
        impl->applyMetrics(physicalWidth, physicalHeight, pixelRatio);
    });
}

void Engine::setSystemColors(const EngineSystemColors& colors) {
    Impl* impl = _impl.get();
    impl->loop.post([impl, colors] { impl->applySystemColors(colors); });
}

void Engine::sendPointerEvent(const EnginePointerEvent& event) {
    if (event.kind < ENGINE_POINTER_MOVE || event.kind > ENGINE_POINTER_LEAVE || !std::isfinite(event.x) ||
        !std::isfinite(event.y) || !std::isfinite(event.scrollDeltaY)) {
        _impl->embedder.log("engine: malformed pointer event dropped (kind " + std::to_string(event.kind) + ")");
        return;
    }
    // Called right here on the caller's thread, before the event is queued, so it does not wait
    // for a busy loop.
    if (event.kind == ENGINE_POINTER_DOWN && _impl->pressStartCallback) _impl->pressStartCallback();
    Impl* impl = _impl.get();
    impl->loop.post([impl, event] {
        if (impl->shutDown || !impl->callbacks.onPointer) return;
        impl->deliveringPointer = true;
        impl->callbacks.onPointer(impl->callbacks.app, &event);
        impl->deliveringPointer = false;
    });
}

void Engine::performSemanticsAction(std::uint64_t id) {
    // Activating an element through accessibility counts as a press too, so it gives the same
    // signal as ENGINE_POINTER_DOWN.
    if (_impl->pressStartCallback) _impl->pressStartCallback();
    Impl* impl = _impl.get();
    impl->loop.post([impl, id] {
        if (!impl->shutDown && impl->callbacks.onSemanticsAction)
            impl->callbacks.onSemanticsAction(impl->callbacks.app, id);
    });
}

void Engine::scheduleFrame() {
    Impl* impl = _impl.get();
    impl->loop.post([impl] {
        impl->composer.redrawEverything();  // a forced redraw
        impl->requestFrame();
    });
}

// Stored directly, without a post, and read in presentOnMain(), so it has to be set on the main
// thread.
void Engine::setNextFrameCallback(std::function<void()> callback) { _impl->nextFrameCallback = std::move(callback); }

void Engine::setPressStartCallback(std::function<void()> callback) { _impl->pressStartCallback = std::move(callback); }

void Engine::reloadSystemFonts(std::function<void(FontRegistry&)> addSystemFonts) {
    Impl* impl = _impl.get();
    impl->loop.post([impl, addSystemFonts = std::move(addSystemFonts)] {
        if (impl->shutDown) return;
        // The old fonts go even when no function is given, which leaves no system fonts
        // registered.
        impl->fonts.clearSystemFonts();
        if (addSystemFonts) {
            // Lives only for this call, so `addSystemFonts` must not keep the reference. The
            // function runs on the loop, possibly well after reloadSystemFonts() has returned, and
            // its captures must last until then.
            FontRegistryAdapter registry(impl->fonts);
            addSystemFonts(registry);
        }
        impl->composer.redrawEverything();  // the same text may now be drawn with other faces
        impl->requestFrame();
    });
}

}  // namespace runtime
