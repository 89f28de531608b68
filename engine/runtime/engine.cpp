#include "runtime/engine.h"

#include <cmath>
#include <filesystem>
#include <future>
#include <mutex>

#include "common/utf8_path.h"
#include "raster/bitmap.h"
#include "raster/font_system.h"
#include "raster/rasterizer.h"
#include "raster/text_layout.h"
#include "raster/unicode_data.h"
#include "runtime/frame_composer.h"
#include "runtime/input_frame_hold.h"
#include "runtime/library_loader.h"
#include "runtime/project_check.h"

// The context behind every EngineApi function: the engine that serves the interface.
struct EngineContext {
    runtime::Engine::Impl* impl = nullptr;
};

namespace runtime {

namespace {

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

class FontRegistryAdapter final : public FontRegistry {
public:
    explicit FontRegistryAdapter(raster::FontSystem& fonts) : _fonts(fonts) {}
    common::Result<void, std::string> addFontFile(const std::string& family, int weight,
                                                  const std::string& path) override {
        return _fonts.addFontFile(family, weight, path);
    }

private:
    raster::FontSystem& _fonts;
};

std::string joinPath(const std::string& directory, const std::string& relative) {
    const auto path = std::filesystem::u8path(directory) / std::filesystem::u8path(relative);
    return common::utf8Path(path.lexically_normal());
}

}  // namespace

struct Engine::Impl {
    Impl(const EngineOptions& options, EngineEmbedder& embedder)
        : embedder(embedder),
          ownClock(options.clock ? nullptr : std::make_unique<loop::SteadyClock>()),
          clock(options.clock ? *options.clock : *ownClock),
          loop(clock),
          mode(options.loopMode),
          bridge(std::make_shared<Bridge>()),
          text(fonts, unicode),
          rasterizer(text),
          composer(rasterizer, loop, options.repaint),
          inputFrameHold(clock, frameIntervalMicros) {
        bridge->impl = this;
        context.impl = this;
    }

    ~Impl() {
        shutdownInterface();
        {
            std::lock_guard<std::mutex> lock(bridge->mutex);
            bridge->impl = nullptr;
        }
        loop.stop();
        if (library.handle) closeInterfaceLibrary(library);
    }

    // ---- on the loop ----

    // Runs `work` on the loop and waits for it (manual mode: the caller is the loop's thread).
    void runOnLoop(const std::function<void()>& work) {
        if (mode == LoopMode::manual) {
            work();
            return;
        }
        std::promise<void> done;
        loop.post([&] {
            work();
            done.set_value();
        });
        done.get_future().wait();
    }

    void shutdownInterface() {
        if (!started || shutDown) return;
        runOnLoop([this] {
            if (callbacks.onShutdown) callbacks.onShutdown(callbacks.app);
            shutDown = true;
        });
    }

    void requestFrame() {
        if (shutDown) return;
        if (!haveMetrics) return;  // the first frame waits for the view's size (applyMetrics asks for it)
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

    void beginFrame() {
        frameScheduled = false;
        if (shutDown || !callbacks.onBeginFrame) return;
        if (holdForInputCalls()) return;
        inBeginFrame = true;
        callbacks.onBeginFrame(callbacks.app, clock.nowMicros());
        inBeginFrame = false;
    }

    void applyMetrics(int width, int height, double ratio) {
        if (shutDown) return;
        if (haveMetrics && width == physicalWidth && height == physicalHeight && ratio == pixelRatio) return;
        haveMetrics = true;
        physicalWidth = width;
        physicalHeight = height;
        pixelRatio = ratio;
        if (callbacks.onMetrics) callbacks.onMetrics(callbacks.app, width / ratio, height / ratio, ratio);
        composer.redrawEverything();  // a new size or ratio
        requestFrame();  // what was drawn no longer fits the view
    }

    // ---- input first, pixels second (InputFrameHold) ----

    void inputCallAnswered(std::uint64_t generation) {
        if (inputFrameHold.callAnswered(generation)) runHeldFrame();
    }

    // True when the frame waits for input calls: it runs when the last one is answered, or at
    // the deadline whatever the host does.
    bool holdForInputCalls() {
        const std::optional<std::int64_t> wait = inputFrameHold.holdFrame();
        if (!wait) return false;
        frameScheduled = true;  // requests meanwhile join the held frame
        if (heldFrameTimer == 0) {
            heldFrameTimer = loop.postDelayed(*wait, [this] {
                heldFrameTimer = 0;
                if (inputFrameHold.deadlineReached()) runHeldFrame();
            });
        }
        return true;
    }

    void runHeldFrame() {
        if (heldFrameTimer != 0) {
            loop.cancel(heldFrameTimer);
            heldFrameTimer = 0;
        }
        loop.post([this] { beginFrame(); });
    }

    // ---- frames ----

    void submit(const EngineDrawOp* ops, std::size_t count) {
        if (!haveMetrics) return;  // nothing to show yet
        auto frame = composer.compose(ops, count, pixelRatio, physicalWidth, physicalHeight);
        if (frame) present(std::move(frame->pixels), std::move(frame->changed));
    }

    void present(std::shared_ptr<const raster::Bitmap> frame, FrameDamage changed) {
        embedder.postToMain([bridge = bridge, frame = std::move(frame), changed = std::move(changed)] {
            Impl* impl = bridge->get();
            if (impl) impl->presentOnMain(frame, changed);
        });
    }

    // ---- on the main thread ----

    void presentOnMain(const std::shared_ptr<const raster::Bitmap>& frame, const FrameDamage& changed) {
        embedder.presentFrame(frame, changed);
        if (nextFrameCallback) {
            auto callback = std::move(nextFrameCallback);
            nextFrameCallback = nullptr;
            callback();
        }
    }

    // `inputHold` is the hold generation of a call sent by a pointer event, 0 for the others.
    void dispatchOnMain(const std::string& channel, const std::vector<std::uint8_t>& bytes, EngineReplyFn reply,
                        void* userData, std::uint64_t inputHold) {
        messenger.dispatch(channel, bytes, [bridge = bridge, reply, userData, inputHold](std::vector<std::uint8_t> answer) {
            // Any thread: a handler may answer later, from elsewhere, or after the engine is gone.
            std::lock_guard<std::mutex> lock(bridge->mutex);
            Impl* impl = bridge->impl;
            if (!impl) return;
            impl->loop.post([impl, reply, userData, inputHold, answer = std::move(answer)] {
                if (impl->shutDown) return;
                if (reply) reply(userData, answer.empty() ? nullptr : answer.data(), answer.size());
                if (inputHold != 0) impl->inputCallAnswered(inputHold);
            });
        });
    }

    // ---- the EngineApi functions (loop thread) ----

    static void apiSendPlatformMessage(EngineContext* context, const char* channel, const std::uint8_t* data,
                                       std::size_t size, EngineReplyFn reply, void* userData) {
        Impl* impl = context->impl;
        if (impl->shutDown) return;
        if (!channel || (!data && size)) {
            impl->embedder.log("engine: sendPlatformMessage without a channel name or data; answered empty");
            if (reply) {
                impl->loop.post([impl, reply, userData] {
                    if (!impl->shutDown) reply(userData, nullptr, 0);
                });
            }
            return;
        }
        std::string name(channel);
        std::vector<std::uint8_t> bytes(data, data + size);
        std::uint64_t inputHold = 0;
        if (impl->deliveringPointer) inputHold = impl->inputFrameHold.callSent();
        impl->embedder.postToMain([bridge = impl->bridge, name = std::move(name), bytes = std::move(bytes), reply, userData,
                                   inputHold] {
            Impl* impl = bridge->get();
            if (impl) impl->dispatchOnMain(name, bytes, reply, userData, inputHold);
        });
    }

    static std::uint64_t apiPostTask(EngineContext* context, std::int64_t delayMicros, EngineTaskFn fn, void* userData) {
        Impl* impl = context->impl;
        if (impl->shutDown || !fn) return 0;
        return impl->loop.postDelayed(delayMicros, [impl, fn, userData] {
            if (!impl->shutDown) fn(userData);
        });
    }

    static void apiCancelTask(EngineContext* context, std::uint64_t id) { context->impl->loop.cancel(id); }

    static std::int64_t apiNowMicros(EngineContext* context) { return context->impl->clock.nowMicros(); }

    static void apiScheduleFrame(EngineContext* context) { context->impl->requestFrame(); }

    static void apiSubmitFrame(EngineContext* context, const EngineDrawOp* ops, std::size_t count) {
        Impl* impl = context->impl;
        if (impl->shutDown) return;
        if (!ops && count) {
            impl->embedder.log("engine: submitFrame with no display list; frame dropped");
            return;
        }
        impl->submit(ops, count);
    }

    static void apiSubmitSemantics(EngineContext* context, const EngineSemanticsNode* nodes, std::size_t count) {
        Impl* impl = context->impl;
        if (impl->shutDown) return;
        auto tree = makeAccessibilityTree(nodes, count, impl->pixelRatio);
        if (!tree.ok()) {
            impl->embedder.log("engine: accessibility tree dropped: " + tree.error());
            return;
        }
        // Posted after the frame that shows it, as a copy the main thread only reads.
        impl->embedder.postToMain([bridge = impl->bridge,
                                   shared = std::make_shared<const AccessibilityTree>(std::move(tree).value())] {
            if (Impl* impl = bridge->get()) impl->embedder.presentAccessibilityTree(shared);
        });
    }

    static std::int32_t apiMeasureText(EngineContext* context, const char* utf8, std::size_t length,
                                       const EngineTextStyle* style, EngineTextMetrics* out) {
        if (!style || !out || (!utf8 && length)) return 1;
        // The interface hears of a failure by the status; it decides what to say about it.
        const auto measured = context->impl->text.measure(utf8 ? utf8 : "", length, *style);
        *out = measured.valueOr(EngineTextMetrics{});
        return measured.ok() ? 0 : 1;
    }

    static void apiSetCursor(EngineContext* context, std::int32_t cursor) {
        Impl* impl = context->impl;
        if (impl->shutDown) return;
        if (cursor != ENGINE_CURSOR_DEFAULT && cursor != ENGINE_CURSOR_CLICK) {
            impl->embedder.log("engine: unknown cursor " + std::to_string(cursor) + " ignored");
            return;
        }
        impl->embedder.postToMain([bridge = impl->bridge, cursor] {
            if (Impl* impl = bridge->get()) impl->embedder.setCursor(cursor);
        });
    }

    static void apiLog(EngineContext* context, const char* utf8, std::size_t length) {
        if (!utf8) return;
        std::string line(utf8, length);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        context->impl->embedder.log(line);
    }

    void fillApi() {
        api.version = ENGINE_API_VERSION;
        api.structSize = sizeof(EngineApi);
        api.context = &context;
        api.sendPlatformMessage = &apiSendPlatformMessage;
        api.postTask = &apiPostTask;
        api.cancelTask = &apiCancelTask;
        api.nowMicros = &apiNowMicros;
        api.scheduleFrame = &apiScheduleFrame;
        api.submitFrame = &apiSubmitFrame;
        api.measureText = &apiMeasureText;
        api.setCursor = &apiSetCursor;
        api.log = &apiLog;
        api.submitSemantics = &apiSubmitSemantics;
    }

    // Shared.
    EngineEmbedder& embedder;
    std::unique_ptr<loop::SteadyClock> ownClock;
    const loop::Clock& clock;
    loop::EventLoop loop;
    const LoopMode mode;
    std::shared_ptr<Bridge> bridge;
    raster::UnicodeData unicode;  // set before the interface starts, read-only afterwards

    // Main thread.
    messenger::Messenger messenger;
    std::function<void()> nextFrameCallback;
    std::function<void()> pressStartCallback;

    // Loop.
    raster::FontSystem fonts;
    raster::TextLayout text;  // shapes with `fonts` as `unicode` says
    raster::Rasterizer rasterizer;
    FrameComposer composer;
    InterfaceLibrary library;
    EngineContext context;
    EngineApi api{};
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
};

namespace {

common::Unexpected<StartFailure> failureOf(StartProblem problem, const std::string& path, std::string detail) {
    StartFailure failure;
    failure.problem = problem;
    const auto full = std::filesystem::u8path(path);
    failure.path = path;
    failure.name = common::utf8Path(full.filename());
    failure.container = common::utf8Path(full.parent_path().filename());
    failure.detail = std::move(detail);
    return common::Unexpected(std::move(failure));
}

// The presence check's failure, said as the engine's.
common::Unexpected<StartFailure> engineFailure(StartFailure failure) {
    failure.detail = "engine: " + failure.detail;
    return common::Unexpected(std::move(failure));
}

StartProblem problemOf(LoadFailure failure) {
    switch (failure) {
        case LoadFailure::missing: return StartProblem::fileMissing;
        case LoadFailure::dependencyMissing: return StartProblem::dependencyMissing;
        case LoadFailure::locked: return StartProblem::fileLocked;
        case LoadFailure::notALibrary: return StartProblem::notALibrary;
        case LoadFailure::noEntry:
        case LoadFailure::wrongAbiVersion:
        case LoadFailure::relativePath: return StartProblem::wrongLibrary;
    }
    return StartProblem::notALibrary;
}

}  // namespace

common::Result<std::unique_ptr<Engine>, StartFailure> Engine::create(const Project& project,
                                                                      const EngineOptions& options,
                                                                      EngineEmbedder& embedder) {
    if (options.executableDirectory.empty()) {
        return startFailure(StartProblem::executableUnknown, "engine: no executable directory given");
    }
    const std::string& base = options.executableDirectory;
    auto impl = std::make_unique<Impl>(options, embedder);

    // Each piece's presence is checked just before it loads, so the first absent folder on its
    // way is the one named.
    const std::string fontFolder = joinPath(project.assetsPath, "fonts");
    if (auto present = checkPiecePresent(base, fontFolder, PieceKind::folder); !present.ok()) {
        return engineFailure(std::move(present).error());
    }
    const std::string fontDirectory = joinPath(base, fontFolder);
    const auto bundled = impl->fonts.loadBundledFonts(fontDirectory);
    if (!bundled.ok()) {
        // Each file's own reason stays out of the message: the folder is what the user can mend.
        return failureOf(StartProblem::noUsableFont, fontDirectory,
                         "engine: no font could be loaded from '" + fontDirectory + "'");
    }
    // The faces that loaded draw for the others; the debug output says which are missing.
    if (!bundled->empty()) embedder.log("engine: some bundled fonts did not load: " + *bundled);
    if (auto present = checkPiecePresent(base, project.unicodeDataPath, PieceKind::file); !present.ok()) {
        return engineFailure(std::move(present).error());
    }
    const std::string unicodePath = joinPath(base, project.unicodeDataPath);
    auto unicode = raster::UnicodeData::load(unicodePath);
    if (!unicode.ok()) return failureOf(StartProblem::fileDamaged, unicodePath, "engine: " + unicode.error());
    impl->unicode = std::move(unicode).value();

    EngineAppMainFn main = nullptr;
    std::string libraryPath;
    if (options.linkedApp.main || options.linkedApp.abiVersion) {
        if (!options.linkedApp.main || !options.linkedApp.abiVersion) {
            return startFailure(StartProblem::wrongLibrary,
                                "engine: the linked interface lacks its entry or its ABI version function");
        }
        const auto linked = checkInterfaceEntries("the linked interface", options.linkedApp.abiVersion,
                                                  options.linkedApp.main, ENGINE_APP_MAIN_SYMBOL);
        if (!linked.ok()) return startFailure(problemOf(linked.error().kind), "engine: " + linked.error().message);
        main = *linked;
    } else {
        if (auto present = checkPiecePresent(base, project.libraryPath, PieceKind::file); !present.ok()) {
            return engineFailure(std::move(present).error());
        }
        libraryPath = joinPath(base, project.libraryPath);
        LoadResult loaded = project.entrypoint.empty() ? loadInterfaceLibrary(libraryPath)
                                                       : loadInterfaceLibrary(libraryPath, project.entrypoint);
        if (!loaded.ok()) {
            return failureOf(problemOf(loaded.error().kind), libraryPath, "engine: " + loaded.error().message);
        }
        impl->library = *loaded;
        main = impl->library.main;
    }

    impl->fillApi();
    if (options.loopMode == LoopMode::ownThread) impl->loop.startThread();

    std::vector<const char*> argv;
    argv.reserve(project.arguments.size() + 1);
    for (const auto& argument : project.arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    std::int32_t status = 0;
    Impl* raw = impl.get();
    raw->runOnLoop([&] {
        status = main(&raw->api, static_cast<std::int32_t>(project.arguments.size()), argv.data(), &raw->callbacks);
        // A failed start never gets onShutdown: nothing may reach the interface any more.
        raw->started = status == 0;
        raw->shutDown = status != 0;
    });
    if (status != 0) {
        const std::string detail = "engine: the interface's entry failed with code " + std::to_string(status);
        if (libraryPath.empty()) return startFailure(StartProblem::interfaceFailed, detail);
        return failureOf(StartProblem::interfaceFailed, libraryPath, detail);
    }
    return std::unique_ptr<Engine>(new Engine(std::move(impl)));
}

Engine::Engine(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

Engine::~Engine() = default;  // Impl's destructor shuts the interface down, then stops the loop

messenger::Messenger& Engine::messenger() { return _impl->messenger; }

loop::EventLoop& Engine::loop() { return _impl->loop; }

void Engine::setViewMetrics(int physicalWidth, int physicalHeight, double pixelRatio) {
    if (!(pixelRatio > 0) || !std::isfinite(pixelRatio) || physicalWidth < 0 || physicalHeight < 0) {
        _impl->embedder.log("engine: view metrics rejected: " + std::to_string(physicalWidth) + " x " +
                            std::to_string(physicalHeight) + " at ratio " + std::to_string(pixelRatio));
        return;
    }
    Impl* impl = _impl.get();
    impl->loop.post([impl, physicalWidth, physicalHeight, pixelRatio] {
        impl->applyMetrics(physicalWidth, physicalHeight, pixelRatio);
    });
}

void Engine::sendPointerEvent(const EnginePointerEvent& event) {
    if (event.kind < ENGINE_POINTER_MOVE || event.kind > ENGINE_POINTER_LEAVE || !std::isfinite(event.x) ||
        !std::isfinite(event.y) || !std::isfinite(event.scrollDeltaY)) {
        _impl->embedder.log("engine: malformed pointer event dropped (kind " + std::to_string(event.kind) + ")");
        return;
    }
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
    if (_impl->pressStartCallback) _impl->pressStartCallback();
    Impl* impl = _impl.get();
    impl->loop.post([impl, id] {
        if (!impl->shutDown && impl->callbacks.onSemanticsAction) impl->callbacks.onSemanticsAction(impl->callbacks.app, id);
    });
}

void Engine::scheduleFrame() {
    Impl* impl = _impl.get();
    impl->loop.post([impl] {
        impl->composer.redrawEverything();  // a forced redraw
        impl->requestFrame();
    });
}

void Engine::setNextFrameCallback(std::function<void()> callback) { _impl->nextFrameCallback = std::move(callback); }

void Engine::setPressStartCallback(std::function<void()> callback) { _impl->pressStartCallback = std::move(callback); }

void Engine::reloadSystemFonts(std::function<void(FontRegistry&)> addSystemFonts) {
    Impl* impl = _impl.get();
    impl->loop.post([impl, addSystemFonts = std::move(addSystemFonts)] {
        if (impl->shutDown) return;
        impl->fonts.clearSystemFonts();
        if (addSystemFonts) {
            FontRegistryAdapter registry(impl->fonts);
            addSystemFonts(registry);
        }
        impl->composer.redrawEverything();  // the same text may now be drawn with other faces
        impl->requestFrame();
    });
}

}  // namespace runtime
