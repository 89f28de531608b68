// What the host embeds: the engine and its view, created together for a project and a size.
// A controller exists only with both; when either cannot start, create says why.
#pragma once

#include <windows.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "clipboard/clipboard_channel.h"
#include "common/result.h"
#include "runtime/engine.h"
#include "runtime/project.h"
#include "runtime/start_failure.h"
#include "runtime/view_engine_start.h"
#include "win32/clipboard_service.h"
#include "win32/engine_view.h"
#include "win32/main_thread_poster.h"
#include "win32/plugin_registrar.h"
#include "win32/top_level_delegates.h"
#include "win32/view_plugin_registrar.h"

namespace win32 {

class ViewController {
public:
    // Main thread. `width` × `height` in physical pixels. Loads and starts the interface library
    // of `project` (paths relative to the executable's directory), whose entry may take
    // `entryLimit` at most (runtime::EngineOptions::entryLimit).
    static common::Result<std::unique_ptr<ViewController>, runtime::StartFailure> create(
        int width, int height, const runtime::Project& project,
        std::optional<std::chrono::milliseconds> entryLimit = std::nullopt);
    ~ViewController();  // shuts the engine down, then destroys the view
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    runtime::Engine* engine() const { return _running ? &_running->engine() : nullptr; }
    EngineView* view() const { return _running ? _view.get() : nullptr; }
    // The "engine/clipboard" channel on the engine's messenger, over the Win32 clipboard; only
    // with an engine.
    clipboard::ClipboardChannel* clipboard() const { return _running ? &_running->clipboard() : nullptr; }

    // The registrar for the plug-in `name` (one per name, kept while the controller lives).
    // Only with an engine.
    PluginRegistrar& pluginRegistrar(const std::string& name);

    // Offers a message of the top-level window to the plug-ins first; a result when one
    // handled it. A change of the high-contrast mode or of the system colours reaches the
    // interface on the way.
    std::optional<LRESULT> handleTopLevelWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    // The system's fonts changed: register the current Courier New and Arial files again.
    void reloadSystemFonts();
    // The host has shown its window with the interface's first frame; the plug-ins show it
    // themselves from now on.
    void showWindow() { _windowShown = true; }
    // Asks the interface for a frame even if nothing changed.
    void forceRedraw();
    // The process's standard streams were reopened (a new console): standard error, where the
    // engine writes, goes out unbuffered.
    static void unbufferStandardError();

private:
    ViewController() = default;
    common::Result<void, runtime::StartFailure> start(int width, int height, const runtime::Project& project,
                                                      std::optional<std::chrono::milliseconds> entryLimit);

    MainThreadPoster _poster;
    std::unique_ptr<EngineView> _view;
    TopLevelDelegates _delegates;
    std::map<std::string, std::unique_ptr<ViewPluginRegistrar>> _registrars;
    bool _windowShown = false;

    // The Win32 clipboard, the transport of the running engine's clipboard channel: goes after both.
    std::unique_ptr<ClipboardService> _clipboard;
    std::unique_ptr<runtime::ViewEngine> _running;
};

// The directory of the running executable, UTF-8; empty when it cannot be read.
std::string executableDirectory();

}  // namespace win32
