// A fake of the engine's C ABI for fast logic tests of the toolkit and the interface.
//
// It initialises the Binding on construction (and shuts it down on destruction), records every
// platform message with its decoded method and arguments and lets the test answer each one at
// any time (or answer automatically), runs posted tasks on a manual clock, counts frame requests,
// makes the calls of a call sequence ("engine/sequence") one by one as the host does, each
// recorded once the one before is answered (the sequence itself is not recorded),
// pumps frames, captures the submitted display lists, feeds pointer events, and measures text with
// a fixed advance: every code point is 0.5 x size wide; ascent 0.8 x size, descent 0.2 x size,
// line height 1.25 x size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "codec/encodable_value.h"
#include "engine_api.h"
#include "toolkit/element.h"
#include "toolkit/geometry.h"

namespace toolkit::testing {

struct RecordedMessage {
    std::string channel;
    std::string method;  // empty when the bytes were not a method call
    codec::EncodableValue arguments;
    bool answered = false;
};

// A display-list operation with its strings copied.
struct CapturedOp {
    EngineDrawOp op{};
    std::string text;
    std::string family;
};

// An accessibility node as the engine received it, strings copied.
struct CapturedSemanticsNode {
    std::uint64_t id = 0;
    int role = ENGINE_SEMANTICS_STATIC_TEXT;
    std::uint32_t flags = 0;
    Rect rect;
    std::string name;
    std::string description;
    std::string defaultAction;
};

// An answer to a platform message.
struct FakeReply {
    enum class Kind { success, error, notImplemented, noHandler, raw };
    Kind kind = Kind::success;
    codec::EncodableValue value;      // success result, or error details
    std::string code;                 // error
    std::string message;              // error
    std::vector<std::uint8_t> bytes;  // raw

    static FakeReply success(codec::EncodableValue v = {}) { return {Kind::success, std::move(v), {}, {}, {}}; }
    static FakeReply error(std::string code, std::string message = {}, codec::EncodableValue details = {}) {
        return {Kind::error, std::move(details), std::move(code), std::move(message), {}};
    }
    static FakeReply notImplemented() { return {Kind::notImplemented, {}, {}, {}, {}}; }
    static FakeReply noHandler() { return {Kind::noHandler, {}, {}, {}, {}}; }
    static FakeReply raw(std::vector<std::uint8_t> bytes) { return {Kind::raw, {}, {}, {}, std::move(bytes)}; }
};

class FakeEngine {
public:
    // Initialises the Binding and sends the first metrics.
    explicit FakeEngine(double width = 490, double height = 185, double pixelRatio = 1);
    ~FakeEngine();
    FakeEngine(const FakeEngine&) = delete;
    FakeEngine& operator=(const FakeEngine&) = delete;

    const EngineApi& api() const { return _api; }

    // ---- platform messages ----
    const std::vector<RecordedMessage>& messages() const { return _messages; }
    std::size_t pendingCount() const;
    // Answers message `index` now (the reply runs on the "loop", i.e. inside this call).
    void reply(std::size_t index, const FakeReply& answer);
    // When set, every new message is answered through a posted task (as the engine would): the
    // function returns the answer, or nullopt to leave the message for the test.
    void setAutoReply(std::function<std::optional<FakeReply>(const RecordedMessage&)> autoReply);

    // ---- loop and clock ----
    std::int64_t now() const { return _now; }
    // Runs every task that is due, including ones posted while running; returns how many ran.
    int runPendingTasks();
    // Moves the clock forward, running tasks as they fall due.
    void advance(std::int64_t micros);

    // ---- frames ----
    bool frameScheduled() const { return _frameScheduled; }
    int scheduleFrameCalls() const { return _scheduleFrameCalls; }
    // Runs pending tasks, then one frame at now() if one was asked for. Returns whether it ran.
    bool pumpFrame();
    // Runs frames every `stepMicros` while they are asked for, up to `maxFrames`; returns the count.
    int pumpFrames(std::int64_t stepMicros = 16000, int maxFrames = 1000);
    const std::vector<CapturedOp>& lastFrame() const { return _lastFrame; }
    int submittedFrames() const { return _submittedFrames; }
    // The text ops of the last frame, in order.
    std::vector<std::string> lastFrameTexts() const;

    // ---- accessibility ----
    // The nodes of the last submitSemantics, and how many times it was called.
    const std::vector<CapturedSemanticsNode>& semantics() const { return _semantics; }
    int semanticsSubmissions() const { return _semanticsSubmissions; }
    // The first node of the last submission named `name`; throws std::out_of_range when none is.
    const CapturedSemanticsNode& semanticsNamed(const std::string& name) const;
    // Asks for node `id`'s default action, as assistive technology would through the host.
    void semanticsAction(std::uint64_t id);

    // ---- pointer and metrics ----
    void metrics(double width, double height, double pixelRatio = 1);
    // The desktop's colours, as the engine passes them on from the host.
    void systemColors(const EngineSystemColors& colors);
    void pointer(EnginePointerKind kind, double x, double y, double scrollDeltaY = 0);
    void move(double x, double y) { pointer(ENGINE_POINTER_MOVE, x, y); }
    void down(double x, double y) { pointer(ENGINE_POINTER_DOWN, x, y); }
    void up(double x, double y) { pointer(ENGINE_POINTER_UP, x, y); }
    void cancel() { pointer(ENGINE_POINTER_CANCEL, 0, 0); }
    void scroll(double x, double y, double deltaY) { pointer(ENGINE_POINTER_SCROLL, x, y, deltaY); }
    void leave() { pointer(ENGINE_POINTER_LEAVE, 0, 0); }

    // ---- other outputs ----
    const std::vector<std::string>& logs() const { return _logs; }
    int cursor() const { return _cursor; }
    int setCursorCalls() const { return _setCursorCalls; }
    // When set, measureText fails (returns non-zero), as an engine without fonts would.
    void setMeasureFails(bool fails) { _measureFails = fails; }
    // The user's language the engine reports (EngineApi::userLanguage); "fr" unless set.
    void setUserLanguage(std::string language) { _userLanguage = std::move(language); }

private:
    struct Pending {
        EngineReplyFn fn;
        void* userData;
        std::size_t sequence = noSequence;  // the call sequence this call belongs to, if any
    };
    static constexpr std::size_t noSequence = static_cast<std::size_t>(-1);
    struct Sequence {
        struct Call {
            std::string channel;
            std::vector<std::uint8_t> message;
            std::optional<std::size_t> onlyIf;
        };
        std::vector<Call> calls;
        codec::EncodableList answers;
        Pending caller;
    };
    struct PostedTask {
        std::uint64_t id;
        std::int64_t due;
        std::function<void()> run;
    };

    static FakeEngine& self(EngineContext* context);
    void deliver(std::size_t index, const FakeReply& answer);
    // Records a message and answers it automatically when the auto-reply says so.
    void record(const std::string& channel, const std::uint8_t* data, std::size_t size, Pending pending);
    // A call sequence's message: false when it is not one (it is then recorded as any message).
    bool startSequence(const std::uint8_t* data, std::size_t size, Pending caller);
    // Records the sequence's next call, or answers the sequence when none is left.
    void continueSequence(std::size_t sequence);
    void sequenceCallAnswered(std::size_t sequence, std::vector<std::uint8_t> bytes);

    EngineApi _api{};
    EngineAppCallbacks _callbacks{};
    std::vector<RecordedMessage> _messages;
    std::vector<Pending> _pending;
    std::deque<Sequence> _sequences;  // never moved: a sequence answered may start the next
    std::function<std::optional<FakeReply>(const RecordedMessage&)> _autoReply;
    std::vector<PostedTask> _tasks;
    std::uint64_t _nextTaskId = 1;
    std::int64_t _now = 1'000'000;
    bool _frameScheduled = false;
    int _scheduleFrameCalls = 0;
    int _submittedFrames = 0;
    std::vector<CapturedOp> _lastFrame;
    std::vector<CapturedSemanticsNode> _semantics;
    int _semanticsSubmissions = 0;
    std::vector<std::string> _logs;
    int _cursor = ENGINE_CURSOR_DEFAULT;
    int _setCursorCalls = 0;
    bool _measureFails = false;
    std::string _userLanguage = "fr";  // a French user's, as the interface's texts were first written
    bool _shutDown = false;
};

// The first mounted element (depth first) whose widget has `key`, under the binding's root; nullptr if none.
Element* findByKey(const Key& key);
// The view rectangle of that element; throws std::out_of_range when there is none.
Rect rectOf(const Key& key);

}  // namespace toolkit::testing
