// The engine: runs the interface library on its loop, turns its display lists into frames,
// carries its platform messages to the host's main thread and the replies back.
//
// Threads: create, destroy and every method here are called on the host's main thread.
// The interface runs on the loop (its own thread in production, pumped by hand in tests).
//
// Platform messages: each reply reaches the interface's EngineReplyFn exactly once, on the
// loop, while the engine lives. When the engine is destroyed with calls still unanswered
// (a handler holding its reply), those EngineReplyFns are never called: the interface has
// been shut down by then and releases what it waited with in onShutdown.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/result.h"
#include "engine_api.h"
#include "loop/event_loop.h"
#include "messenger/messenger.h"
#include "runtime/engine_embedder.h"
#include "runtime/project.h"
#include "runtime/repaint.h"
#include "runtime/start_failure.h"

namespace runtime {

enum class LoopMode { ownThread, manual };

// An interface entry linked into the process (tests) instead of loaded from a file.
struct LinkedApp {
    EngineAppAbiVersionFn abiVersion = nullptr;
    EngineAppMainFn main = nullptr;
};

struct EngineOptions {
    std::string executableDirectory;  // the project's paths are relative to it
    LoopMode loopMode = LoopMode::ownThread;
    const loop::Clock* clock = nullptr;  // nullptr: the steady clock
    LinkedApp linkedApp;                 // set: used instead of loading project.libraryPath
    Repaint repaint = Repaint::changedParts;
    // How long the interface's entry may take (own thread only); nothing: as long as it takes.
    // An entry still running then fails the start as an interface that drew nothing in time,
    // and is left stuck on its thread with its library loaded (see Engine::setShutdownLimit).
    std::optional<std::chrono::milliseconds> entryLimit;
    // The user's language told to the interface (EngineApi::userLanguage); nothing: the system's
    // (systemUserLanguage), read when the engine is created.
    std::optional<std::string> userLanguage;
};

class Engine {
public:
    // Loads the fonts, the Unicode data and the interface library and runs the library's entry
    // with the project's arguments. Fails with the first piece at fault; the pieces are checked
    // in that order, each folder on a piece's way before the piece.
    static common::Result<std::unique_ptr<Engine>, StartFailure> create(const Project& project,
                                                                        const EngineOptions& options,
                                                                        EngineEmbedder& embedder);
    ~Engine();  // shuts the interface down on its loop, then stops the loop

    // For an interface already overdue only (its first frame never came): destruction waits at
    // most `limit` for the interface's shutdown, then leaves it stuck on its thread, never
    // unloading its library, and the process is to end soon. A normal close waits as it must.
    void setShutdownLimit(std::chrono::milliseconds limit);

    messenger::Messenger& messenger();
    loop::EventLoop& loop();

    // The view's physical size and device-pixel ratio; the interface sees logical = physical / ratio.
    void setViewMetrics(int physicalWidth, int physicalHeight, double pixelRatio);
    void sendPointerEvent(const EnginePointerEvent& event);
    // The desktop's colours (its high-contrast setting); the interface hears of them only when
    // they differ from the last ones it was told.
    void setSystemColors(const EngineSystemColors& colors);
    // Asks the interface for a frame even if nothing changed (force redraw).
    void scheduleFrame();
    // Assistive technology asks for the default action of the accessibility node `id`: runs it
    // on the interface's loop, as a tap would be. An id no longer shown is ignored.
    void performSemanticsAction(std::uint64_t id);
    // Called once, on the main thread, after the next frame has been presented.
    void setNextFrameCallback(std::function<void()> callback);
    // Called on the main thread each time a press begins: the pointer goes down in the view, or
    // assistive technology asks for a default action. Before the interface hears of it.
    void setPressStartCallback(std::function<void()> callback);
    // Drops the system faces and calls `addSystemFonts` on the loop to register the current ones.
    void reloadSystemFonts(std::function<void(class FontRegistry&)> addSystemFonts);

    struct Impl;

private:
    explicit Engine(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

// True once an engine left its interface stuck on its thread (EngineOptions::entryLimit,
// Engine::setShutdownLimit): the process is to end without running the library's exit code,
// whose destructors would meet the stuck thread.
bool interfaceLeftBehind();

// Lets an embedder register system font files by family without seeing the rasteriser.
// A file is read and checked when text in its family is first drawn; it fails at once only
// when the file is not there.
class FontRegistry {
public:
    virtual ~FontRegistry() = default;
    virtual common::Result<void, std::string> addFontFile(const std::string& family, int weight,
                                                          const std::string& path) = 0;
};

}  // namespace runtime
