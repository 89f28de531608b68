#include "x11_engine_window.h"

#include "dpi_change_placement.h"
#include "monitor_change_placement.h"
#include "screen_info/x11_monitor_list.h"
#include "screen_info/x11_screen_info_plugin.h"
#include "window_control/x11_window_control_plugin.h"
#include "window_control/x11_window_position.h"
#include "x11/executable_directory.h"

X11EngineWindow::X11EngineWindow(x11::Connection& connection, unsigned dpi, const runtime::Project& project,
                                 x11::PresenterOptions presenter)
    : X11Window(connection, dpi), _project(project), _presenter(presenter) {}

X11EngineWindow::~X11EngineWindow() {
    _firstFrameDeadline.reset();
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

    _viewController->engine()->setNextFrameCallback([this] {
        _firstFrameDeadline.reset();
        show();
    });
    _firstFrameDeadline = std::make_unique<FirstFrameDeadline>(
        [this, &queue = _viewController->mainThreadQueue()] { queue.post([this] { onFirstFrameOverdue(); }); });
    _displayWatcher = std::make_unique<x11::DisplayChangeWatcher>(connection());
    _workAreas = workAreas();
    // A change between the start's reading and the watch would bring no event.
    if (_displayWatcher->dpi() != dpi()) followDpiChange();
    _viewController->forceRedraw();
    connection().flush();
    return true;
}

void X11EngineWindow::onDestroyed() {
    _displayWatcher.reset();
    _firstFrameDeadline.reset();
    _viewController.reset();
}

void X11EngineWindow::onFirstFrameOverdue() {
    // A wake-up that crossed the first frame finds no watch, or one not due.
    if (!_firstFrameDeadline || !_firstFrameDeadline->overdue()) return;
    _firstFrameDeadline.reset();
    _failure = firstFrameMissed(x11::executableDirectory(), _project);
    // Closed as the user's close is, through the window's own event: this runs as a task of the
    // view controller's queue, which must not be destroyed under it.
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = window();
    close.type = connection().atom("WM_PROTOCOLS");
    close.data.data32[0] = connection().atom("WM_DELETE_WINDOW");
    // With no event mask the event goes to the window's creator: this program.
    xcb_send_event(connection().get(), 0, window(), XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
    connection().flush();
}

void X11EngineWindow::onResized(common::PhysicalSize size) {
    if (_viewController && _viewController->view()) _viewController->view()->resize(size.width, size.height);
}

std::vector<common::PhysicalRect> X11EngineWindow::workAreas() {
    std::vector<common::PhysicalRect> areas;
    for (const plugins::MonitorDescription& monitor : plugins::x11Monitors(connection(), dpi())) {
        areas.push_back(monitor.work);
    }
    return areas;
}

void X11EngineWindow::followDpiChange() {
    const std::optional<common::PhysicalRect> geometry = plugins::windowGeometry(connection(), window());
    if (!geometry || !_viewController) return;
    const unsigned newDpi = _displayWatcher->dpi();
    // The change is the X server's own property, read here: nothing to confirm.
    const DpiChange change{newDpi, newDpi, dpi(),
                           {geometry->left, geometry->top, geometry->right, geometry->bottom},
                           std::nullopt};
    _workAreas = workAreas();
    const std::optional<common::PhysicalRect> placed = placementForDpiChange(change, _workAreas);
    if (!placed) return;
    rescaleTo(newDpi, *placed);
    // The view at once, at the window's new size: the interface rasterises anew at the new
    // ratio instead of the old frame being stretched.
    _viewController->rescale(static_cast<int>(placed->width()), static_cast<int>(placed->height()), scale());
    connection().flush();
}

void X11EngineWindow::followMonitorChange() {
    const std::vector<common::PhysicalRect> before = std::move(_workAreas);
    _workAreas = workAreas();
    const std::optional<common::PhysicalRect> geometry = plugins::windowGeometry(connection(), window());
    if (!geometry) return;
    const common::PhysicalRect rect{geometry->left, geometry->top, geometry->right,
                                     geometry->bottom};
    if (const std::optional<common::PhysicalRect> placed = placementAfterMonitorChange(rect, before, _workAreas)) {
        moveTo(placed->left, placed->top);
    }
}

bool X11EngineWindow::handleEvent(const xcb_generic_event_t& event) {
    // Seen, never taken: the plug-ins and the window may want the same events.
    if (_displayWatcher) {
        const x11::DisplayChangeWatcher::Changes changes = _displayWatcher->handleEvent(event);
        if (changes.dpi) followDpiChange();
        if (changes.monitors) followMonitorChange();
    }
    if (_viewController && _viewController->handleEvent(event)) return true;
    return X11Window::handleEvent(event);
}
