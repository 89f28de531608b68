// The engine without a window, for tests of the interface: a manual clock, a loop pumped by
// hand, frames in memory, a synthetic pointer, and a recorder of every platform call with
// replies the test programs per channel and method.
//
// Everything runs on the calling thread. Calls that feed the interface (setSize, the pointer
// functions, advanceTime, releaseHeld) pump until idle before they return, so a test can
// assert right after them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "codec/standard_codec.h"
#include "common/result.h"
#include "headless/headless_embedder.h"
#include "loop/event_loop.h"
#include "messenger/binary_reply.h"
#include "runtime/engine.h"

namespace headless {

// How the recorder answers a call.
struct ProgrammedReply {
    enum class Kind { success, error, notImplemented, hold };
    Kind kind = Kind::success;
    codec::EncodableValue value;  // success
    std::string errorCode;        // error
    std::string errorMessage;     // error
    codec::EncodableValue errorDetails;

    static ProgrammedReply success(codec::EncodableValue value = codec::EncodableValue());
    static ProgrammedReply error(std::string code, std::string message = std::string(),
                                 codec::EncodableValue details = codec::EncodableValue());
    static ProgrammedReply notImplemented();
    // Not answered until the test calls releaseHeld: to check that the interface waits.
    static ProgrammedReply hold();
};

// One platform call as the interface made it.
struct PlatformCall {
    std::string channel;
    std::string method;  // empty when the bytes were not a method call
    codec::EncodableValue arguments;
    bool decoded = true;       // false: not a method call; answered with a "bad-call" error
    std::string decodeError;   // why, when !decoded
    bool held = false;         // still waiting for releaseHeld
    std::size_t sequence = 0;  // 0, 1, 2... over all calls since start (clearCalls keeps counting)
    int framesBefore = 0;      // frames presented before the call reached the host
};

struct HeadlessOptions {
    // The folder holding data/ (bundled fonts and unicode.dat); defaults to the build's app folder.
    std::string appDirectory;
    // The interface: linked into the test, or else an interface library loaded by absolute path
    // (empty: <appDirectory>/data/app.so).
    runtime::LinkedApp linkedApp;
    std::string libraryPath;
    std::vector<std::string> arguments;
    runtime::Repaint repaint = runtime::Repaint::changedParts;
    // The user's language the interface is told: a French user's unless a test says otherwise,
    // so that what the interface says never depends on the machine the tests run on.
    std::string userLanguage = "fr";
};

// The app folder of this build (where the data step put data/).
std::string defaultAppDirectory();

class HeadlessEngine {
public:
    // Fails as the engine does when it cannot start (no fonts, bad data, bad library...).
    static common::Result<std::unique_ptr<HeadlessEngine>, runtime::StartFailure> create(
        const HeadlessOptions& options);
    ~HeadlessEngine();  // shuts the interface down
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    // The view's size in logical pixels and the device-pixel ratio; frames are
    // round(logical * ratio) physical pixels. Pumps.
    void setSize(double logicalWidth, double logicalHeight, double pixelRatio = 1.0);
    // Runs main-thread work and loop tasks that are due, frames included, until nothing is left.
    void pump();
    // Moves the clock forward, running each timer at its own due time in order; pumps.
    void advanceTime(std::int64_t micros);
    std::int64_t nowMicros() const { return _clock.nowMicros(); }

    // Synthetic pointer, logical pixels; each pumps.
    void pointerMove(double x, double y);
    void pointerDown(double x, double y);
    void pointerUp(double x, double y);
    void pointerCancel(double x, double y);
    void pointerLeave(double x, double y);
    void pointerScroll(double x, double y, double deltaY);
    // Down then up at the same point.
    void click(double x, double y);

    // The last presented frame (physical pixels, premultiplied 0xAARRGGBB); empty before the first.
    const raster::Bitmap& frame() const { return _embedder.lastFrame(); }
    int frameCount() const { return _embedder.frameCount(); }
    // The physical pixels in which the last frame differs from the one before it.
    const runtime::FrameDamage& lastDamage() const { return _embedder.lastDamage(); }
    // The pixel under a logical point of the last frame (0 outside it).
    std::uint32_t pixelAt(double logicalX, double logicalY) const;
    int cursor() const { return _embedder.cursor(); }
    std::vector<std::string> logLines() const { return _embedder.logLines(); }

    // ---- platform calls ----
    const std::vector<PlatformCall>& calls() const { return _calls; }
    // The calls to one channel (and method, if given), in order.
    std::vector<PlatformCall> callsTo(const std::string& channel, const std::string& method = std::string()) const;
    // Forgets the recorded calls; held ones stay held (releaseOldestHeld still reaches them).
    void clearCalls();
    // The reply to every later call of `method` on `channel` (an empty method: any method of
    // the channel without a reply of its own). Unprogrammed calls get success(null).
    void setReply(const std::string& channel, const std::string& method, ProgrammedReply reply);
    std::size_t heldCount() const { return _held.size(); }
    // Answers the held call at `callIndex` (its index in calls()) and pumps; false when that
    // call is not held or `reply` is hold().
    bool releaseHeld(std::size_t callIndex, const ProgrammedReply& reply = ProgrammedReply::success());
    // Answers the oldest held call; false when none is held.
    bool releaseOldestHeld(const ProgrammedReply& reply = ProgrammedReply::success());

    runtime::Engine& engine() { return *_engine; }

private:
    HeadlessEngine() = default;
    void pointer(int kind, double x, double y, double scrollDeltaY = 0);
    void onCall(const std::string& channel, const std::vector<std::uint8_t>& bytes,
                std::unique_ptr<messenger::BinaryReply> reply);
    static void answer(messenger::BinaryReply& reply, const ProgrammedReply& how);

    loop::ManualClock _clock;
    HeadlessEmbedder _embedder;
    double _pixelRatio = 1.0;
    std::vector<PlatformCall> _calls;
    std::size_t _nextSequence = 0;
    std::map<std::pair<std::string, std::string>, ProgrammedReply> _replies;
    std::map<std::size_t, std::unique_ptr<messenger::BinaryReply>> _held;  // by call sequence
    std::unique_ptr<runtime::Engine> _engine;  // last: destroyed first, while what it uses lives
};

}  // namespace headless
