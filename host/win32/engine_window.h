// The host window filled with the engine's view: it starts the interface, registers the
// plug-ins' native halves, lets them see the window's messages first and shows the window
// once the interface has drawn its first frame (the host core's EngineWindowStart). An interface
// that draws none in time ends the message loop with a start failure instead of lingering hidden.
#pragma once

#include "engine_window_start.h"
#include "runtime/project.h"
#include "runtime/start_failure.h"
#include "win32/view_controller.h"
#include "win32_window.h"

class EngineWindow : public Win32Window {
public:
    explicit EngineWindow(const runtime::Project& project);
    ~EngineWindow() override;  // releases the view controller first

    // The running view controller; nullptr before onCreated and after onDestroyed.
    win32::ViewController* viewController() const { return _start.viewController(); }
    // Why the last onCreated failed, or why the window went before its first frame (for the
    // start-up's report); no problem otherwise.
    const runtime::StartFailure& failure() const { return _start.failure(); }

protected:
    LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool onCreated() override;
    void onDestroyed() override;

private:
    EngineWindowStart<win32::ViewController>::Platform startPlatform();

    EngineWindowStart<win32::ViewController> _start;
};
