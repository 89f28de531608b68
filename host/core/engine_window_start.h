// The start that every platform's engine window makes the same way: the view controller made for
// the window, the plug-ins' native halves registered on it (screen information, then window
// management), the window shown once the interface has drawn its first frame, and an interface
// that draws none in time turned into a start failure that closes the window instead of leaving
// it running hidden; one stuck for good, in its entry or its frame, is not waited for. Portable:
// the platform brings the few calls that differ (EngineStartPlatform). Header only, over each
// platform's view controller.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "common/result.h"
#include "first_frame_deadline.h"
#include "runtime/project.h"
#include "runtime/start_failure.h"

// What an engine window's start asks of its platform. Every call comes on the main thread,
// except the wake-up that overdueWake makes, which the deadline's own thread calls.
template <class Controller, class Registrar>
struct EngineStartPlatform {
    // The view controller for the window as it is now, running `project`; its interface's entry
    // may take `entryLimit` at most (runtime::EngineOptions::entryLimit).
    std::function<common::Result<std::unique_ptr<Controller>, runtime::StartFailure>(
        const runtime::Project& project, std::chrono::milliseconds entryLimit)>
        createViewController;
    // The native halves of screen information and of window management, on their registrars.
    void (*registerScreenInfo)(Registrar&) = nullptr;
    void (*registerWindowControl)(Registrar&) = nullptr;
    // Puts the view into the window, or readies the window around it, before the first frame.
    std::function<void(Controller&)> placeView;
    // What the deadline's thread calls when the first frame is overdue: it only wakes the main
    // thread, which then calls EngineWindowStart::firstFrameOverdue.
    std::function<std::function<void()>(Controller&)> overdueWake;
    // Shows the window: the interface has drawn its first frame.
    std::function<void()> show;
    // Closes the window, whose interface drew nothing in time; failure() says so by then.
    std::function<void()> close;
    // The running executable's directory, UTF-8, where the project's paths start.
    std::string (*executableDirectory)() = nullptr;
};

// `Controller` has engine() (with setNextFrameCallback and setShutdownLimit), pluginRegistrar(name)
// and forceRedraw().
template <class Controller>
class EngineWindowStart {
public:
    using Registrar = std::remove_reference_t<decltype(std::declval<Controller&>().pluginRegistrar(std::string()))>;
    using Platform = EngineStartPlatform<Controller, Registrar>;

    EngineWindowStart(const runtime::Project& project, Platform platform,
                      std::chrono::milliseconds firstFrameWait = firstFrameLimit)
        : _project(project), _platform(std::move(platform)), _firstFrameWait(firstFrameWait) {}
    ~EngineWindowStart() { stop(); }
    EngineWindowStart(const EngineWindowStart&) = delete;
    EngineWindowStart& operator=(const EngineWindowStart&) = delete;

    // Starts the interface for the window; false, with failure() saying why, when the view
    // controller cannot start. A controller from before goes first: the new one loads the
    // library again.
    bool start() {
        stop();
        // An entry stuck for good would keep the window from ever starting: it gets the limit
        // of the first frame.
        auto created = _platform.createViewController(_project, _firstFrameWait);
        if (!created.ok()) {
            _failure = std::move(created).error();
            return false;
        }
        _viewController = std::move(created).value();
        _failure = {};
        // Screen information first: the window management's centring asks it for the displays.
        _platform.registerScreenInfo(_viewController->pluginRegistrar("screen_info"));
        _platform.registerWindowControl(_viewController->pluginRegistrar("window_control"));
        _platform.placeView(*_viewController);
        _viewController->engine()->setNextFrameCallback([this] {
            // Shown first: the watch's thread is waited for after, not before the pixels.
            _platform.show();
            _firstFrameDeadline.reset();
        });
        _firstFrameDeadline =
            std::make_unique<FirstFrameDeadline>(_platform.overdueWake(*_viewController), _firstFrameWait);
        _viewController->forceRedraw();
        return true;
    }

    // Main thread, once the deadline's wake-up arrives. A wake-up that crossed the first frame,
    // or came from a watch before this one, finds none due and changes nothing.
    void firstFrameOverdue() {
        if (!_firstFrameDeadline || !_firstFrameDeadline->overdue()) return;
        _firstFrameDeadline.reset();
        _failure = firstFrameMissed(_platform.executableDirectory(), _project);
        // An interface stuck in its frame would hold the window's end for good.
        _viewController->engine()->setShutdownLimit(overdueShutdownLimit);
        _platform.close();
    }

    // The window goes: the watch ends before the view controller, whose loop its wake-up may use.
    void stop() {
        _firstFrameDeadline.reset();
        _viewController.reset();
    }

    // The running view controller; nullptr before start and after stop.
    Controller* viewController() const { return _viewController.get(); }
    // Why the last start failed, or why the window closed before its first frame; no problem
    // otherwise.
    const runtime::StartFailure& failure() const { return _failure; }

private:
    runtime::Project _project;
    Platform _platform;
    std::chrono::milliseconds _firstFrameWait;
    std::unique_ptr<Controller> _viewController;
    // Lives from the interface's start to its first frame.
    std::unique_ptr<FirstFrameDeadline> _firstFrameDeadline;
    runtime::StartFailure _failure;
};
