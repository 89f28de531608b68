// The steps of a view controller's start that are the same on every platform: the check of the
// executable's folder and, once its view and clipboard transport exist, the engine on its own
// thread for the view, the clipboard's channel over the transport on the engine's messenger, then
// the view attached and its metrics sent. Header only: the view is each platform's own class
// (whose target links engine_clipboard).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "clipboard/clipboard_channel.h"
#include "clipboard/clipboard_transport.h"
#include "common/result.h"
#include "runtime/engine.h"
#include "runtime/project.h"
#include "runtime/start_failure.h"

namespace runtime {

// A view's running engine with the clipboard channel on its messenger. The engine goes first,
// and with it every call of the messenger into the channel; then the channel, before the
// platform's transport that it was made over (which the view controller keeps, and outlives this).
class ViewEngine {
public:
    ViewEngine(std::unique_ptr<clipboard::ClipboardChannel> clipboard, std::unique_ptr<Engine> engine)
        : _clipboard(std::move(clipboard)), _engine(std::move(engine)) {}
    ViewEngine(const ViewEngine&) = delete;
    ViewEngine& operator=(const ViewEngine&) = delete;

    Engine& engine() const { return *_engine; }
    // The "engine/clipboard" channel: the paste request's host side watches its letters.
    clipboard::ClipboardChannel& clipboard() const { return *_clipboard; }

private:
    std::unique_ptr<clipboard::ClipboardChannel> _clipboard;
    std::unique_ptr<Engine> _engine;  // declared last: goes first
};

// The folder the project's paths are relative to, as the platform read it (empty when it could
// not): every view controller refuses to start without it, with the same words.
inline common::Result<std::string, StartFailure> viewExecutableDirectory(std::string directory) {
    if (directory.empty()) {
        return startFailure(StartProblem::executableUnknown, "cannot find the executable's directory");
    }
    return directory;
}

// `View` is an EngineEmbedder with attachEngine(Engine*) and sendMetrics(); `transport` is the
// platform's clipboard and outlives the result. `entryLimit`: EngineOptions::entryLimit.
// `systemColors`, the desktop's colours as the platform read them, reach the interface before
// the metrics, so that its first frame already has them.
template <class View>
common::Result<std::unique_ptr<ViewEngine>, StartFailure> startEngineForView(
    const Project& project, std::string executableDirectory, View& view, clipboard::ClipboardTransport& transport,
    std::optional<std::chrono::milliseconds> entryLimit = std::nullopt,
    std::optional<EngineSystemColors> systemColors = std::nullopt) {
    EngineOptions options;
    options.executableDirectory = std::move(executableDirectory);
    options.loopMode = LoopMode::ownThread;
    options.entryLimit = entryLimit;
    auto created = Engine::create(project, options, view);
    if (!created.ok()) {
        return common::Unexpected(std::move(created).error());
    }
    auto started = std::make_unique<ViewEngine>(std::make_unique<clipboard::ClipboardChannel>(transport),
                                                std::move(created).value());
    started->clipboard().install(started->engine().messenger());
    if (systemColors) started->engine().setSystemColors(*systemColors);
    view.attachEngine(&started->engine());
    view.sendMetrics();
    return started;
}

}  // namespace runtime
