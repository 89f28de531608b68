#include "win32/view_controller.h"

#include <cstdio>

#include "win32/clipboard_service.h"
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

ViewController::ViewController(int width, int height, const runtime::Project& project) {
    if (!_poster.valid()) {
        fail(runtime::StartProblem::windowFailed,
             "cannot create the main-thread message window (error " + std::to_string(GetLastError()) + ")");
        return;
    }
    _view = std::make_unique<EngineView>(width, height, _poster);
    if (!_view->valid()) {
        fail(runtime::StartProblem::windowFailed,
             "cannot create the engine's view window (error " + std::to_string(GetLastError()) + ")");
        _view.reset();
        return;
    }
    runtime::EngineOptions options;
    options.executableDirectory = executableDirectory();
    if (options.executableDirectory.empty()) {
        fail(runtime::StartProblem::executableUnknown, "cannot find the executable's directory");
        _view.reset();
        return;
    }
    options.loopMode = runtime::LoopMode::ownThread;
    _engine = runtime::Engine::create(project, options, *_view, _failure);
    if (!_engine) {
        if (!_failure.failed()) {
            fail(runtime::StartProblem::windowFailed, "the engine could not be created");
        }
        _view.reset();
        return;
    }
    _view->attachEngine(_engine.get());
    _view->sendMetrics();
    ClipboardService(_view->window()).install(_engine->messenger());
    reloadSystemFonts();
}

void ViewController::fail(runtime::StartProblem problem, std::string detail) {
    _failure = {};
    _failure.problem = problem;
    _failure.detail = std::move(detail);
}

ViewController::~ViewController() {
    // No more input or size reaches the engine while it shuts down.
    if (_view) {
        _view->attachEngine(nullptr);
    }
    _engine.reset();
    _registrars.clear();
    _view.reset();
}

PluginRegistrar& ViewController::pluginRegistrar(const std::string& name) {
    auto& registrar = _registrars[name];
    if (!registrar) {
        registrar = std::make_unique<ViewPluginRegistrar>(name, _engine->messenger(), _view->window(), _delegates);
    }
    return *registrar;
}

std::optional<LRESULT> ViewController::handleTopLevelWindowProc(HWND window, UINT message, WPARAM wparam,
                                                                LPARAM lparam) {
    if (!_engine) {
        return std::nullopt;
    }
    return _delegates.offer(window, message, wparam, lparam);
}

void ViewController::reloadSystemFonts() {
    if (!_engine) {
        return;
    }
    // Runs on the engine's loop; the file list is read there, at the time of the reload.
    _engine->reloadSystemFonts([](runtime::FontRegistry& registry) { addSystemFonts(registry); });
}

void ViewController::forceRedraw() {
    if (_engine) {
        _engine->scheduleFrame();
    }
}

void ViewController::resyncOutputStreams() {
    // The program writes through the C streams only (no C++ streams: their locale machinery
    // would cost resident memory for nothing); each engine line reaches the console at once.
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

}  // namespace win32
