/*
 * Ties the engine's start to an X11 window through a set of callbacks, then keeps the running view
 * in step with the display. Creating the window runs the start, which calls back to make the view
 * controller, place the view, show the window or close it. From placement on, a display watcher
 * sees each event before the view controller and the base window do. The work areas last read are
 * kept, since a monitor change is judged by comparing them with the new ones.
 */
#include "x11_engine_window.h"

#include <span>
#include <string_view>

#include "dpi_change_placement.h"
#include "monitor_change_placement.h"
#include "posix/executable_directory.h"
#include "screen_info/x11_monitor_list.h"
#include "screen_info/x11_screen_info_plugin.h"
#include "window_control/x11_window_control.h"
#include "window_control/x11_window_control_plugin.h"
#include "window_control/x11_window_position.h"
#include "x11/client_message.h"
#include "x11/desktop_theme.h"
#include "x11/xft_dpi.h"

// Joins the watcher's names, which depend on the connection, with three fixed lists. The fixed
// ones are string views, so the insert makes a std::string of each.
std::vector<std::string> X11EngineWindow::atomNames(const x11::Connection& connection) {
    std::vector<std::string> names = x11::DisplayChangeWatcher::atomNames(connection);
    for (const auto& list : {std::span<const std::string_view>(X11Window::atomNames),
                             std::span<const std::string_view>(plugins::x11WindowControlAtomNames),
                             std::span<const std::string_view>(plugins::x11WorkAreaAtomNames)}) {
        names.insert(names.end(), list.begin(), list.end());
    }
    return names;
}

// startPlatform runs while _start is still being built, and the members declared after _start do
// not exist yet. It may therefore only capture `this`; the callbacks read the members when they
// are called.
X11EngineWindow::X11EngineWindow(x11::Connection& connection, unsigned dpi, const runtime::Project& project,
                                 x11::PresenterOptions presenter)
    : X11Window(connection, dpi), _presenter(presenter), _start(project, startPlatform()) {}

// The callbacks hold `this`, so the start ends here, while the members and the base window still
// exist. onDestroyed may have stopped it already, so stop must bear a second call.
X11EngineWindow::~X11EngineWindow() { _start.stop(); }

EngineWindowStart<x11::ViewController>::Platform X11EngineWindow::startPlatform() {
    EngineWindowStart<x11::ViewController>::Platform platform;
    platform.createViewController = [this](const runtime::Project& project, std::chrono::milliseconds entryLimit) {
        x11::ViewOptions options;
        options.entryLimit = entryLimit;
        // Size and scale are read when the controller is made, not when the platform is put
        // together, so they are the window's values at that moment.
        options.width = clientSize().width;
        options.height = clientSize().height;
        options.pixelRatio = scale();
        options.presenter = _presenter;
        options.systemColors = x11::desktopColors(connection(), x11::settingsOwner(connection()));
        return x11::ViewController::create(connection(), window(), options, project);
    };
    platform.registerScreenInfo = &plugins::registerX11ScreenInfoPlugin;
    platform.registerWindowControl = &plugins::registerX11WindowControlPlugin;
    platform.placeView = [this](x11::ViewController& controller) {
        _displayWatcher = std::make_unique<x11::DisplayChangeWatcher>(connection());
        _workAreas = workAreas(dpi());
        // A change between the start's reading and the watch would bring no event.
        if (_displayWatcher->dpi() != dpi()) followDpiChange();
        // The colours passed at creation were read before the watch began; the watcher's own
        // reading replaces them, so a change in between is not lost.
        controller.setSystemColors(_displayWatcher->systemColors());
    };
    platform.overdueWake = [this](x11::ViewController& controller) -> std::function<void()> {
        // The wake only posts a task, so firstFrameOverdue runs where the queue's tasks run and
        // not in the wake's caller. It holds the controller's queue by reference and must not be
        // called once the controller is gone.
        return [this, &queue = controller.mainThreadQueue()] { queue.post([this] { _start.firstFrameOverdue(); }); };
    };
    platform.show = [this] {
        show();
        // Right after the map: the window appears with its pixels.
        if (x11::ViewController* controller = _start.viewController()) controller->showWindow();
        connection().flush();
    };
    platform.close = [this] { closeFromWithin(); };
    platform.executableDirectory = &posix::executableDirectory;
    return platform;
}

bool X11EngineWindow::onCreated() {
    if (!_start.start()) return false;
    connection().flush();
    return true;
}

// With the watcher gone, handleEvent no longer follows display changes while the window is being
// taken down.
void X11EngineWindow::onDestroyed() {
    _displayWatcher.reset();
    _start.stop();
}

void X11EngineWindow::closeFromWithin() {
    // Through the window's own event: this runs as a task of the view controller's queue,
    // which must not be destroyed under it. With no event mask the event goes to the window's
    // creator: this program.
    x11::sendClientMessage(connection(), window(), XCB_EVENT_MASK_NO_EVENT, window(), connection().atom("WM_PROTOCOLS"),
                           {connection().atom("WM_DELETE_WINDOW"), 0, 0, 0, 0});
    connection().flush();
}

void X11EngineWindow::onResized(common::PhysicalSize size) {
    // A resize can come before the controller or its view exists; it is then dropped, as the
    // controller reads the client size when it is made.
    if (x11::ViewController* controller = _start.viewController(); controller && controller->view()) {
        controller->view()->resize(size.width, size.height);
    }
}

std::vector<common::PhysicalRect> X11EngineWindow::workAreas(unsigned dpi) {
    std::vector<common::PhysicalRect> areas;
    for (const plugins::MonitorDescription& monitor : plugins::x11Monitors(connection(), dpi)) {
        areas.push_back(monitor.work);
    }
    return areas;
}

void X11EngineWindow::followDpiChange() {
    const std::optional<common::PhysicalRect> geometry = plugins::windowGeometry(connection(), window());
    if (!geometry || !_start.viewController()) return;
    // dpi() still gives the old scale here and must be read before rescaleTo: going from 96 to
    // 144, the change holds 144, 144 and 96.
    const unsigned newDpi = _displayWatcher->dpi();
    // The change is the X server's own property, read here: nothing to confirm.
    const DpiChange change{newDpi, newDpi, dpi(), *geometry, std::nullopt};
    // Stored even if no placement follows, so that the next monitor change is compared with areas
    // read at this scale.
    _workAreas = workAreas(newDpi);
    const std::optional<common::PhysicalRect> placed = placementForDpiChange(change, _workAreas);
    if (!placed) return;
    rescaleTo(newDpi, *placed);
    // The view at once, at the window's new size: the interface rasterises anew at the new
    // ratio instead of the old frame being stretched.
    _start.viewController()->rescale(static_cast<int>(placed->width()), static_cast<int>(placed->height()), scale());
    connection().flush();
}

void X11EngineWindow::followMonitorChange() {
    // The old areas are moved out before the new reading overwrites them, as the placement needs
    // both. The new ones stay stored even when the window's geometry cannot be read.
    const std::vector<common::PhysicalRect> before = std::move(_workAreas);
    _workAreas = workAreas(dpi());
    const std::optional<common::PhysicalRect> geometry = plugins::windowGeometry(connection(), window());
    if (!geometry) return;
    if (const std::optional<common::PhysicalRect> placed = placementAfterMonitorChange(*geometry, before, _workAreas)) {
        // Only the position changes here; the window keeps its size.
        moveTo(placed->left, placed->top);
    }
}

bool X11EngineWindow::handleEvent(const xcb_generic_event_t& event) {
    // Seen, never taken: the plug-ins and the window may want the same events.
    if (_displayWatcher) {
        const x11::DisplayChangeWatcher::Changes changes = _displayWatcher->handleEvent(event);
        // The scale comes before the monitors, because followMonitorChange reads the work areas at
        // dpi(), which should be the new one by then.
        if (changes.dpi) followDpiChange();
        if (x11::ViewController* controller = _start.viewController(); changes.colors && controller) {
            controller->setSystemColors(_displayWatcher->systemColors());
        }
        if (changes.monitors) followMonitorChange();
    }
    // An event the controller takes ends here and does not reach X11Window. The controller is
    // looked up afresh, and before the start has made one the event goes straight to the base
    // window.
    if (x11::ViewController* controller = _start.viewController(); controller && controller->handleEvent(event)) {
        return true;
    }
    return X11Window::handleEvent(event);
}
