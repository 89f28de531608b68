// The host window filled with the engine's view: it starts the interface, registers the
// plug-ins' native halves, lets them see the window's messages first and shows the window
// once the interface has drawn its first frame.
#pragma once

#include <memory>

#include "runtime/project.h"
#include "runtime/start_failure.h"
#include "win32/view_controller.h"
#include "win32_window.h"

class EngineWindow : public Win32Window {
public:
    explicit EngineWindow(const runtime::Project& project);
    ~EngineWindow() override;  // releases the view controller first

    // The running view controller; nullptr before onCreated and after onDestroyed.
    win32::ViewController* viewController() const { return _viewController.get(); }
    // Why the last onCreated failed (for the start-up's report); no problem otherwise.
    const runtime::StartFailure& failure() const { return _failure; }

protected:
    LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool onCreated() override;
    void onDestroyed() override;

private:
    runtime::Project _project;
    std::unique_ptr<win32::ViewController> _viewController;
    runtime::StartFailure _failure;
};
