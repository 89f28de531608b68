// The last steps of a view controller's start, the same on every platform once its view and
// clipboard exist: the engine on its own thread for the view, the clipboard's channel on the
// engine's messenger, then the view attached and its metrics sent. Header only: the view and the
// clipboard are each platform's own classes.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "common/result.h"
#include "runtime/engine.h"
#include "runtime/project.h"
#include "runtime/start_failure.h"

namespace runtime {

// `View` is an EngineEmbedder with attachEngine(Engine*) and sendMetrics(); `Clipboard` has
// install(messenger::Messenger&).
template <class View, class Clipboard>
common::Result<std::unique_ptr<Engine>, StartFailure> startEngineForView(const Project& project,
                                                                        std::string executableDirectory, View& view,
                                                                        Clipboard& clipboard) {
    EngineOptions options;
    options.executableDirectory = std::move(executableDirectory);
    options.loopMode = LoopMode::ownThread;
    auto created = Engine::create(project, options, view);
    if (!created.ok()) {
        return common::Unexpected(std::move(created).error());
    }
    std::unique_ptr<Engine> engine = std::move(created).value();
    clipboard.install(engine->messenger());
    view.attachEngine(engine.get());
    view.sendMetrics();
    return engine;
}

}  // namespace runtime
