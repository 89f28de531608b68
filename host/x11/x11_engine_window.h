// The X11 host window filled with the engine's view: it starts the interface, registers the
// plug-ins' native halves, lets them (and the clipboard and view) see the connection's events
// first and shows the window once the interface has drawn its first frame (the host core's
// EngineWindowStart). An interface that draws none in time closes the window with a start
// failure instead of lingering hidden. While it
// runs, the window follows the desktop's scale (re-scaled about its centre, the view laid out anew
// at the new ratio) and moves onto a remaining monitor when its own goes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine_window_start.h"
#include "runtime/project.h"
#include "runtime/start_failure.h"
#include "x11/display_change_watcher.h"
#include "x11/view_controller.h"
#include "x11_window.h"

class X11EngineWindow : public X11Window {
public:
    X11EngineWindow(x11::Connection& connection, unsigned dpi, const runtime::Project& project,
                    x11::PresenterOptions presenter = {});
    ~X11EngineWindow() override;  // releases the view controller first

    // The atoms the window, its watch on the display and its plug-ins ask for as they start, for
    // Connection::internAtoms.
    static std::vector<std::string> atomNames(const x11::Connection& connection);

    x11::ViewController* viewController() const { return _start.viewController(); }
    // Why the last onCreated failed, or why the window closed before its first frame (for the
    // start-up's report); no problem otherwise.
    const runtime::StartFailure& failure() const { return _start.failure(); }

    bool handleEvent(const xcb_generic_event_t& event) override;

protected:
    bool onCreated() override;
    void onDestroyed() override;
    void onResized(common::PhysicalSize size) override;

private:
    EngineWindowStart<x11::ViewController>::Platform startPlatform();
    // Closes the window as the user's close does, through its own WM_DELETE_WINDOW.
    void closeFromWithin();
    // The desktop's scale or its monitors changed while the keyboard runs.
    void followDpiChange();
    void followMonitorChange();
    std::vector<common::PhysicalRect> workAreas(unsigned dpi);  // of the monitors that hold the keyboard at `dpi`

    x11::PresenterOptions _presenter;
    EngineWindowStart<x11::ViewController> _start;
    std::unique_ptr<x11::DisplayChangeWatcher> _displayWatcher;
    std::vector<common::PhysicalRect> _workAreas;  // as they were at the last look
};
