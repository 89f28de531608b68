#include "win32/view_controller.h"

#include <cstdio>

#include "win32/system_colors.h"
#include "win32/system_fonts.h"
#include "win32/wide_string.h"

namespace win32 {

std::string executableDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        if (path.size() >= 32768) {
            return {};
        }
        path.resize(path.size() * 2);
    }
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) {
        return {};
    }
    return utf8FromWide(path.substr(0, separator));
}

common::Result<std::unique_ptr<ViewController>, runtime::StartFailure> ViewController::create(
    int width, int height, const runtime::Project& project, std::optional<std::chrono::milliseconds> entryLimit) {
    std::unique_ptr<ViewController> controller(new ViewController());
    if (auto started = controller->start(width, height, project, entryLimit); !started.ok()) {
        return common::Unexpected(std::move(started).error());
    }
    return controller;
}

common::Result<void, runtime::StartFailure> ViewController::start(int width, int height,
                                                                  const runtime::Project& project,
                                                                  std::optional<std::chrono::milliseconds> entryLimit) {
    // On failure the destructor releases what was made so far.
    if (!_poster.valid()) {
        return runtime::startFailure(
            runtime::StartProblem::windowFailed,
            "cannot create the main-thread message window (error " + std::to_string(GetLastError()) + ")");
    }
    _view = std::make_unique<EngineView>(width, height, _poster);
    if (!_view->valid()) {
        return runtime::startFailure(
            runtime::StartProblem::windowFailed,
            "cannot create the engine's view window (error " + std::to_string(GetLastError()) + ")");
    }
    auto directory = runtime::viewExecutableDirectory(executableDirectory());
    if (!directory.ok()) {
        return common::Unexpected(std::move(directory).error());
    }
    _clipboard = std::make_unique<ClipboardService>();
    if (!_clipboard->valid()) {
        return runtime::startFailure(
            runtime::StartProblem::windowFailed,
            "cannot create the clipboard's owner window (error " + std::to_string(GetLastError()) + ")");
    }
    auto running = runtime::startEngineForView(project, std::move(directory).value(), *_view, *_clipboard, entryLimit,
                                               readSystemColors());
    if (!running.ok()) {
        return common::Unexpected(std::move(running).error());
    }
    _running = std::move(running).value();
    reloadSystemFonts();
    return {};
}

ViewController::~ViewController() {
    // No more input or size reaches the engine while it shuts down.
    if (_view) {
        _view->attachEngine(nullptr);
    }
    _running.reset();    // the engine, then its clipboard channel
    _clipboard.reset();  // renders the last letter, so it stays on the clipboard after exit
    _registrars.clear();
    _view.reset();
}

PluginRegistrar& ViewController::pluginRegistrar(const std::string& name) {
    auto& registrar = _registrars[name];
    if (!registrar) {
        registrar = std::make_unique<ViewPluginRegistrar>(name, _running->engine().messenger(), _view->window(),
                                                          _delegates, _windowShown);
    }
    return *registrar;
}

std::optional<LRESULT> ViewController::handleTopLevelWindowProc(HWND window, UINT message, WPARAM wparam,
                                                                LPARAM lparam) {
    if (!_running) {
        return std::nullopt;
    }
    // Seen, never taken: the high-contrast mode switched, or its colours changed.
    if (mayChangeSystemColors(message, wparam)) {
        _running->engine().setSystemColors(readSystemColors());
    }
    return _delegates.offer(window, message, wparam, lparam);
}

void ViewController::reloadSystemFonts() {
    if (!_running) {
        return;
    }
    // Runs on the engine's loop; the file list is read there, at the time of the reload.
    _running->engine().reloadSystemFonts([](runtime::FontRegistry& registry) { addSystemFonts(registry); });
}

void ViewController::forceRedraw() {
    if (_running) {
        _running->engine().scheduleFrame();
    }
}

void ViewController::unbufferStandardError() {
    // The program writes through the C streams only (no C++ streams: their locale machinery
    // would cost resident memory for nothing); each engine line reaches the console at once.
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

}  // namespace win32
