/*
 * Drives EngineWindowStart with a fake controller and fake platform hooks that write to one shared
 * log, so that a test compares the order of the calls as a list of strings. Each test builds the
 * start with make(), calls start(), and then plays the events itself, by running the stored frame
 * callback or by calling firstFrameOverdue() directly. The second test lets a real limit pass on
 * the watch's thread, and the test body stands in for the host's main thread.
 */
#include "engine_window_start.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A view controller as the start sees one: what it is asked is written to the log.
struct FakeEngine {
    // Stored and not called here: running it from a test is what plays the first frame.
    std::function<void()> nextFrame;
    std::vector<std::string>* log = nullptr;
    void setNextFrameCallback(std::function<void()> callback) { nextFrame = std::move(callback); }
    void setShutdownLimit(std::chrono::milliseconds limit) {
        log->push_back("shutdown limit " + std::to_string(limit.count()) + " ms");
    }
};
struct FakeRegistrar {
    std::string name;
};
struct FakeController {
    // The engine gets the address of the same log, so its lines and the controller's stand in the
    // order of the calls.
    explicit FakeController(std::vector<std::string>& log) : log(log) { fakeEngine.log = &log; }
    // Writes on destruction, so the log has to outlive the controller.
    ~FakeController() { log.push_back("controller gone"); }
    FakeEngine* engine() { return &fakeEngine; }
    // A deque keeps references to its elements valid when another is added at the end; with a
    // vector, the second registrar could move the first while its reference is still held.
    FakeRegistrar& pluginRegistrar(const std::string& name) { return registrars.emplace_back(FakeRegistrar{name}); }
    void forceRedraw() { log.push_back("redraw"); }

    std::vector<std::string>& log;
    FakeEngine fakeEngine;
    std::deque<FakeRegistrar> registrars;
};

// The register functions below are plain functions and capture nothing, so they reach the running
// test's log through this pointer. It is null outside SetUp and TearDown.
std::vector<std::string>* gLog = nullptr;
void registerScreenInfo(FakeRegistrar& registrar) { gLog->push_back("screen info on " + registrar.name); }
void registerWindowControl(FakeRegistrar& registrar) { gLog->push_back("window control on " + registrar.name); }
std::string executableDirectory() { return "/opt/dorvanex"; }

class EngineWindowStartTest : public testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override {
        // Ends the start while the log can still take the controller's last line.
        start.reset();
        gLog = nullptr;
    }

    // The default wait is far longer than a test runs, so the watch stays quiet unless a test
    // passes a short one.
    void make(std::chrono::milliseconds firstFrameWait = 60s) {
        EngineWindowStart<FakeController>::Platform platform;
        platform.createViewController = [this](const runtime::Project& project, std::chrono::milliseconds entryLimit)
            -> common::Result<std::unique_ptr<FakeController>, runtime::StartFailure> {
            // Logged before the refusal is looked at, so a refused start still leaves its "create"
            // line.
            log.push_back("create " + project.libraryPath);
            entryLimits.push_back(entryLimit);
            // Read at each call, so a test can refuse one start and let the next one through on
            // the same object.
            if (refuse) return runtime::startFailure(runtime::StartProblem::windowFailed, "no view");
            return std::make_unique<FakeController>(log);
        };
        platform.registerScreenInfo = &registerScreenInfo;
        platform.registerWindowControl = &registerWindowControl;
        platform.placeView = [this](FakeController&) { log.push_back("place"); };
        // The inner function runs on the watch's thread, so it touches nothing but the atomic
        // flag; the log and the start stay with the test's thread.
        platform.overdueWake = [this](FakeController&) -> std::function<void()> { return [this] { woken = true; }; };
        platform.show = [this] { log.push_back("show"); };
        platform.close = [this] { log.push_back("close"); };
        platform.executableDirectory = &executableDirectory;
        runtime::Project project;
        project.libraryPath = "data/app.so";
        start = std::make_unique<EngineWindowStart<FakeController>>(project, std::move(platform), firstFrameWait);
    }

    std::vector<std::string> log;
    std::vector<std::chrono::milliseconds> entryLimits;
    bool refuse = false;
    std::atomic<bool> woken{false};
    std::unique_ptr<EngineWindowStart<FakeController>> start;
};

TEST_F(EngineWindowStartTest, StartsInOrderAndShowsOnTheFirstFrameOnly) {
    make();
    ASSERT_TRUE(start->start());
    // The whole list is compared, so a "show" before the first frame would fail here as well.
    EXPECT_EQ(log, (std::vector<std::string>{"create data/app.so", "screen info on screen_info",
                                             "window control on window_control", "place", "redraw"}));
    log.clear();
    start->viewController()->fakeEngine.nextFrame();
    EXPECT_EQ(log, std::vector<std::string>{"show"});
    // A wake-up that crossed the first frame finds no watch.
    start->firstFrameOverdue();
    EXPECT_EQ(log, std::vector<std::string>{"show"});
    EXPECT_FALSE(start->failure().failed());

    // A start anew lets the old controller go before it makes the next one.
    log.clear();
    ASSERT_TRUE(start->start());
    // Stops the test before log[0] and log[1] are read from a list that is too short.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "controller gone");
    EXPECT_EQ(log[1], "create data/app.so");
}

TEST_F(EngineWindowStartTest, AnInterfaceThatDrawsNothingInTimeClosesTheWindowWithItsFailure) {
    make(20ms);
    ASSERT_TRUE(start->start());
    // A wake-up before the limit, as from an earlier watch, changes nothing.
    start->firstFrameOverdue();
    EXPECT_FALSE(start->failure().failed());

    // Bounds the polling below: a watch that never fires fails the assertion after 5 s instead of
    // hanging the test, and the 20 ms limit leaves ample room.
    const auto limit = std::chrono::steady_clock::now() + 5s;
    while (!woken && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(woken) << "the deadline's thread never woke the main thread";
    // Drops the lines of the start, so that what follows holds just what the overdue call did.
    log.clear();
    start->firstFrameOverdue();
    // An interface stuck in its frame must not hold the window's end for good.
    const std::vector<std::string> closed = {"shutdown limit 1000 ms", "close"};
    EXPECT_EQ(log, closed);
    EXPECT_EQ(start->failure().problem, runtime::StartProblem::interfaceDrewNothing);
    EXPECT_NE(start->failure().path.find("app.so"), std::string::npos) << start->failure().path;
    start->firstFrameOverdue();  // the same wake-up again closes nothing more
    EXPECT_EQ(log, closed);
    // The entry had the same limit as the first frame.
    EXPECT_EQ(entryLimits, std::vector<std::chrono::milliseconds>{20ms});
}

TEST_F(EngineWindowStartTest, AControllerThatCannotStartLeavesItsFailureUntilAStartSucceeds) {
    make();
    refuse = true;
    EXPECT_FALSE(start->start());
    EXPECT_EQ(start->viewController(), nullptr);
    EXPECT_EQ(start->failure().problem, runtime::StartProblem::windowFailed);
    // One line alone proves that the start stopped at the refusal, before registering, placing or
    // redrawing.
    EXPECT_EQ(log, std::vector<std::string>{"create data/app.so"}) << "registered or placed without a controller";

    refuse = false;
    EXPECT_TRUE(start->start());
    EXPECT_FALSE(start->failure().failed());
}

}  // namespace
