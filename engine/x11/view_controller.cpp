/*
 * Builds the view, the clipboard owner and the engine in dependency order, then routes the host's
 * events, timers and scale changes to them. create calls start, which fills the members one by one
 * and sets _running last, so a non-null _running means that the whole start succeeded. Most entry
 * points test it or the member they use before acting. Teardown goes the other way, engine first,
 * because the engine was given references to the view and the clipboard.
 */
#include "x11/view_controller.h"

#include "posix/executable_directory.h"
#include "x11/x11_connection.h"

namespace x11 {
common::Result<std::unique_ptr<ViewController>, runtime::StartFailure> ViewController::create(
    Connection& connection, xcb_window_t topLevel, const ViewOptions& options, const runtime::Project& project) {
    // The constructor is private, so make_unique cannot reach it. From here on the pointer owns
    // the half-built controller, and returning the error destroys it.
    std::unique_ptr<ViewController> controller(new ViewController(connection, topLevel));
    if (auto started = controller->start(options, project); !started.ok()) {
        return common::Unexpected(std::move(started).error());
    }
    return controller;
}

common::Result<void, runtime::StartFailure> ViewController::start(const ViewOptions& options,
                                                                  const runtime::Project& project) {
    // On failure the destructor releases what was made so far.
    if (!_queue.valid()) {
        return runtime::startFailure(runtime::StartProblem::windowFailed,
                                     "cannot create the main thread's wake-up descriptor");
    }
    _view = std::make_unique<EngineView>(_connection, _topLevel, options.width, options.height, options.pixelRatio,
                                         _queue, options.presenter);
    if (!_view->valid()) {
        return runtime::startFailure(runtime::StartProblem::windowFailed, _view->failure());
    }
    std::string directory = posix::executableDirectory();
    if (directory.empty()) {
        return runtime::startFailure(runtime::StartProblem::executableUnknown,
                                     "cannot find the executable's directory");
    }
    auto clipboard = ClipboardOwner::create(_connection);
    if (!clipboard.ok()) {
        return runtime::startFailure(runtime::StartProblem::windowFailed, clipboard.error());
    }
    _clipboard = std::move(clipboard).value();
    // The engine receives the view and the clipboard by reference, so both must already sit in
    // their members and must outlive _running.
    auto running = runtime::startEngineForView(project, std::move(directory), *_view, *_clipboard, options.entryLimit,
                                               options.systemColors);
    if (!running.ok()) {
        return common::Unexpected(std::move(running).error());
    }
    _running = std::move(running).value();
    return {};
}

// Also runs after a failed start, when any of the pointers may still be null: reset does nothing
// on an empty one, and only the call into the view needs a check.
ViewController::~ViewController() {
    // No more input or size reaches the engine while it shuts down.
    if (_view) _view->attachEngine(nullptr);
    _running.reset();  // the engine, then its clipboard channel
    // Tasks the engine posted for the main thread refer to what goes next.
    _queue.close();
    _clipboard.reset();  // hands the last letter to a clipboard manager, if one runs
    _registrars.clear();
    _view.reset();
}

// Call it only on a controller that create returned, since _running and _view are used unchecked.
// Indexing the map adds an empty slot for a new name, which is filled once; later calls with that
// name return the same object. The callback holds a bare pointer to the view, which is why the
// destructor clears the registrars before the view.
PluginRegistrar& ViewController::pluginRegistrar(const std::string& name) {
    auto& registrar = _registrars[name];
    if (!registrar) {
        registrar = std::make_unique<PluginRegistrar>(name, _running->engine().messenger(), _connection, _topLevel,
                                                      _view->window(), _view->pixelRatio(), _handlers,
                                                      [view = _view.get()] { return view->windowShown(); });
    }
    return *registrar;
}

bool ViewController::handleEvent(const xcb_generic_event_t& event) {
    if (!_running) return false;
    if (_handlers.offer(event)) return true;
    if (_clipboard && _clipboard->handleEvent(event)) return true;
    return _view->handleEvent(event);
}

// Gives the earlier of the two deadlines: with the clipboard due in 50 ms and the view in 20 ms,
// the result is the view's. If only one is set it wins, and with neither the result is empty.
std::optional<std::chrono::steady_clock::time_point> ViewController::wakeTime() const {
    std::optional<std::chrono::steady_clock::time_point> due = _clipboard ? _clipboard->wakeTime() : std::nullopt;
    if (const auto view = _view ? _view->wakeTime() : std::nullopt; view && (!due || *view < *due)) due = view;
    return due;
}

// wakeTime does not tell whose deadline it returned, so both are called.
void ViewController::onWakeTime() {
    if (_clipboard) _clipboard->onWakeTime();
    if (_view) _view->onWakeTime();
}

void ViewController::rescale(int width, int height, double pixelRatio) {
    if (!_running) return;
    // The plug-ins first: what the interface asks on seeing the new metrics uses the new ratio.
    for (auto& [name, registrar] : _registrars) registrar->setPixelRatio(pixelRatio);
    _view->rescale(width, height, pixelRatio);
}

void ViewController::showWindow() {
    if (_view) _view->showFrames();
}

void ViewController::setSystemColors(const EngineSystemColors& colors) {
    if (_running) _running->engine().setSystemColors(colors);
}

void ViewController::forceRedraw() {
    if (_running) _running->engine().scheduleFrame();
}

}  // namespace x11
