// What the X11 host embeds: the engine and its view, created together for a project, a window
// and a size. A controller exists only with both; when either cannot start, create says why.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "clipboard/clipboard_channel.h"
#include "common/result.h"
#include "posix/main_thread_queue.h"
#include "runtime/engine.h"
#include "runtime/project.h"
#include "runtime/start_failure.h"
#include "runtime/view_engine_start.h"
#include "x11/clipboard_owner.h"
#include "x11/engine_view.h"
#include "x11/event_handlers.h"
#include "x11/plugin_registrar.h"

namespace x11 {

class Connection;

struct ViewOptions {
    int width = 0;  // physical pixels
    int height = 0;
    double pixelRatio = 1.0;
    PresenterOptions presenter;
    // How long the interface's entry may take (runtime::EngineOptions::entryLimit).
    std::optional<std::chrono::milliseconds> entryLimit;
    // The desktop's colours at the start (x11/desktop_theme.h): the first frame has them.
    std::optional<EngineSystemColors> systemColors;
};

class ViewController {
public:
    // Main thread. Creates the view inside `topLevel`, loads and starts the interface library of
    // `project` (paths relative to the executable's directory).
    static common::Result<std::unique_ptr<ViewController>, runtime::StartFailure> create(
        Connection& connection, xcb_window_t topLevel, const ViewOptions& options, const runtime::Project& project);
    ~ViewController();  // shuts the engine down, then hands the clipboard over and destroys the view
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    runtime::Engine* engine() const { return _running ? &_running->engine() : nullptr; }
    EngineView* view() const { return _running ? _view.get() : nullptr; }
    // The "engine/clipboard" channel on the engine's messenger, over the CLIPBOARD selection;
    // only with an engine.
    clipboard::ClipboardChannel* clipboard() const { return _running ? &_running->clipboard() : nullptr; }
    posix::MainThreadQueue& mainThreadQueue() { return _queue; }

    // The registrar for the plug-in `name` (one per name, kept while the controller lives).
    PluginRegistrar& pluginRegistrar(const std::string& name);

    // Offers an event to the plug-ins, the clipboard and the view, in that order; true when one
    // took it.
    bool handleEvent(const xcb_generic_event_t& event);
    // The desktop's scale changed: the view (at its new size) and the plug-ins take the new ratio.
    void rescale(int width, int height, double pixelRatio);
    // The host has mapped its window with the interface's first frame: the view puts that frame
    // on it, and frames go on screen from now on.
    void showWindow();
    // Asks the interface for a frame even if nothing changed.
    void forceRedraw();
    // The desktop's colours changed (its high-contrast theme).
    void setSystemColors(const EngineSystemColors& colors);
    // When the host's loop must call onWakeTime (the clipboard's wait for a letter's hand-over,
    // the view's letting go of its frame's shared memory).
    std::optional<std::chrono::steady_clock::time_point> wakeTime() const;
    void onWakeTime();

private:
    ViewController(Connection& connection, xcb_window_t topLevel) : _connection(connection), _topLevel(topLevel) {}
    common::Result<void, runtime::StartFailure> start(const ViewOptions& options, const runtime::Project& project);

    Connection& _connection;
    xcb_window_t _topLevel;
    posix::MainThreadQueue _queue;
    EventHandlers _handlers;
    std::unique_ptr<EngineView> _view;
    std::map<std::string, std::unique_ptr<PluginRegistrar>> _registrars;
    // The CLIPBOARD selection's owner, the transport of the running engine's clipboard channel:
    // goes after both.
    std::unique_ptr<ClipboardOwner> _clipboard;
    std::unique_ptr<runtime::ViewEngine> _running;
};

}  // namespace x11
