#include "x11_engine_window.h"

#include "screen_info/x11_screen_info_plugin.h"
#include "window_control/x11_window_control_plugin.h"

X11EngineWindow::X11EngineWindow(x11::Connection& connection, unsigned dpi, const runtime::Project& project,
                                 x11::PresenterOptions presenter)
    : X11Window(connection, dpi), _project(project), _presenter(presenter) {}

X11EngineWindow::~X11EngineWindow() {
    _viewController.reset();
}

bool X11EngineWindow::onCreated() {
    _viewController.reset();  // the old engine goes before a new one loads the library again
    x11::ViewOptions options;
    options.width = clientSize().width;
    options.height = clientSize().height;
    options.pixelRatio = scale();
    options.presenter = _presenter;
    auto created = x11::ViewController::create(connection(), window(), options, _project);
    if (!created.ok()) {
        _failure = std::move(created).error();
        return false;
    }
    _viewController = std::move(created).value();
    _failure = {};

    // Screen information first: the window management's centring asks it for the displays.
    plugins::registerX11ScreenInfoPlugin(_viewController->pluginRegistrar("screen_info"));
    plugins::registerX11WindowControlPlugin(_viewController->pluginRegistrar("window_control"));

    _viewController->engine()->setNextFrameCallback([this] { show(); });
    _viewController->forceRedraw();
    connection().flush();
    return true;
}

void X11EngineWindow::onDestroyed() {
    _viewController.reset();
}

void X11EngineWindow::onResized(WindowSize size) {
    if (_viewController && _viewController->view()) _viewController->view()->resize(size.width, size.height);
}

bool X11EngineWindow::handleEvent(const xcb_generic_event_t& event) {
    if (_viewController && _viewController->handleEvent(event)) return true;
    return X11Window::handleEvent(event);
}
