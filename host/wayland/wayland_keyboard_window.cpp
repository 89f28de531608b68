#include "wayland_keyboard_window.h"

#include "posix/executable_directory.h"
#include "screen_info/wayland_screen_info_plugin.h"
#include "wayland/wayland_connection.h"
#include "window_control/wayland_window_control_plugin.h"

WaylandKeyboardWindow::WaylandKeyboardWindow(wayland::Connection& connection, const runtime::Project& project,
                                             common::LogicalSize size)
    : _connection(connection), _size(size), _start(project, startPlatform()) {}

WaylandKeyboardWindow::~WaylandKeyboardWindow() { _start.stop(); }

bool WaylandKeyboardWindow::create() { return _start.start(); }

EngineWindowStart<wayland::ViewController>::Platform WaylandKeyboardWindow::startPlatform() {
    EngineWindowStart<wayland::ViewController>::Platform platform;
    platform.createViewController = [this](const runtime::Project& project, std::chrono::milliseconds entryLimit) {
        wayland::ViewOptions options;
        options.size = _size;
        options.entryLimit = entryLimit;
        // The loop ends the window once the task or event that closed it is done.
        options.close = [this] { _quitRequested = true; };
        return wayland::ViewController::create(_connection, options, project);
    };
    platform.registerScreenInfo = &plugins::registerWaylandScreenInfoPlugin;
    platform.registerWindowControl = &plugins::registerWaylandWindowControlPlugin;
    // The surface has its role already: the compositor configures it while the interface starts.
    platform.placeView = [](wayland::ViewController&) {};
    platform.overdueWake = [this](wayland::ViewController& controller) -> std::function<void()> {
        return [this, &queue = controller.mainThreadQueue()] { queue.post([this] { _start.firstFrameOverdue(); }); };
    };
    // A layer surface shows with its first frame, which has just been committed; one the
    // interface hid meanwhile comes back.
    platform.show = [this] {
        if (wayland::ViewController* controller = _start.viewController()) controller->surface()->show();
    };
    platform.close = [this] { _quitRequested = true; };
    platform.executableDirectory = &posix::executableDirectory;
    return platform;
}
