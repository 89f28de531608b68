// What the Wayland host embeds: the engine and its view on a layer surface, created together for
// a project and a size. A controller exists only with both; when either cannot start, create
// says why.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "clipboard/clipboard_channel.h"
#include "common/geometry.h"
#include "common/result.h"
#include "posix/main_thread_queue.h"
#include "runtime/engine.h"
#include "runtime/project.h"
#include "runtime/start_failure.h"
#include "runtime/view_engine_start.h"
#include "wayland/engine_view.h"
#include "wayland/layer_surface.h"
#include "wayland/plugin_registrar.h"
#include "wayland/wayland_clipboard.h"

namespace wayland {

class Connection;

struct ViewOptions {
    common::LogicalSize size;  // logical pixels
    // How long the interface's entry may take (runtime::EngineOptions::entryLimit).
    std::optional<std::chrono::milliseconds> entryLimit;
    // The window's close, as the user's "X" asks it: from the window-control plug-in, or when
    // the compositor takes the surface away.
    std::function<void()> close;
};

class ViewController {
public:
    // Main thread. Creates the view on a layer surface, loads and starts the interface library of
    // `project` (paths relative to the executable's directory).
    static common::Result<std::unique_ptr<ViewController>, runtime::StartFailure> create(
        Connection& connection, const ViewOptions& options, const runtime::Project& project);
    ~ViewController();  // shuts the engine down, then destroys the surface
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    runtime::Engine* engine() const { return _running ? &_running->engine() : nullptr; }
    EngineView* view() const { return _running ? _view.get() : nullptr; }
    LayerSurface* surface() const { return _running ? _surface.get() : nullptr; }
    // The "engine/clipboard" channel on the engine's messenger; only with an engine.
    clipboard::ClipboardChannel* clipboard() const { return _running ? &_running->clipboard() : nullptr; }
    posix::MainThreadQueue& mainThreadQueue() { return _queue; }

    // The registrar for the plug-in `name` (one per name, kept while the controller lives).
    PluginRegistrar& pluginRegistrar(const std::string& name);

    // Asks the interface for a frame even if nothing changed.
    void forceRedraw();
    // When the host's loop must call onWakeTime (the clipboard channel's wake-ups).
    std::optional<std::chrono::steady_clock::time_point> wakeTime() const { return _clipboard.wakeTime(); }
    void onWakeTime() { _clipboard.onWakeTime(); }

private:
    ViewController(Connection& connection, std::function<void()> close)
        : _connection(connection), _close(std::move(close)), _clipboard(connection) {}
    common::Result<void, runtime::StartFailure> start(const ViewOptions& options, const runtime::Project& project);

    Connection& _connection;
    std::function<void()> _close;
    posix::MainThreadQueue _queue;
    std::unique_ptr<EngineView> _view;
    std::unique_ptr<LayerSurface> _surface;
    std::map<std::string, std::unique_ptr<PluginRegistrar>> _registrars;
    // The running engine's clipboard transport: goes after it.
    WaylandClipboard _clipboard;
    std::unique_ptr<runtime::ViewEngine> _running;
};

}  // namespace wayland
