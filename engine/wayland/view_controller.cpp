#include "wayland/view_controller.h"

#include "posix/executable_directory.h"
#include "wayland/wayland_connection.h"

namespace wayland {

common::Result<std::unique_ptr<ViewController>, runtime::StartFailure> ViewController::create(
    Connection& connection, const ViewOptions& options, const runtime::Project& project) {
    std::unique_ptr<ViewController> controller(new ViewController(connection, options.close));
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
    if (!_connection.offersKeyboardProtocols()) {
        return runtime::startFailure(runtime::StartProblem::windowFailed,
                                     "the Wayland compositor offers no layer-shell or no virtual-keyboard protocol");
    }
    _view = std::make_unique<EngineView>(_connection, _queue, options.size);
    _surface = std::make_unique<LayerSurface>(_connection, *_view, options.size, [this] {
        if (_close) _close();
    });
    std::string directory = posix::executableDirectory();
    if (directory.empty()) {
        return runtime::startFailure(runtime::StartProblem::executableUnknown,
                                     "cannot find the executable's directory");
    }
    auto running = runtime::startEngineForView(project, std::move(directory), *_view, _clipboard, options.entryLimit);
    if (!running.ok()) {
        return common::Unexpected(std::move(running).error());
    }
    _running = std::move(running).value();
    return {};
}

ViewController::~ViewController() {
    // No more input or size reaches the engine while it shuts down.
    if (_view) _view->attachEngine(nullptr);
    _running.reset();  // the engine, then its clipboard channel
    // Tasks the engine posted for the main thread refer to what goes next.
    _queue.close();
    _registrars.clear();
    _surface.reset();  // the role before its surface
    _view.reset();
}

PluginRegistrar& ViewController::pluginRegistrar(const std::string& name) {
    auto& registrar = _registrars[name];
    if (!registrar) {
        registrar = std::make_unique<PluginRegistrar>(name, _running->engine().messenger(), _connection, *_view,
                                                      *_surface, [this] {
                                                          if (_close) _close();
                                                      });
    }
    return *registrar;
}

void ViewController::forceRedraw() {
    if (_running) _running->engine().scheduleFrame();
}

}  // namespace wayland
