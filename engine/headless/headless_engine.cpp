/*
 * Runs a real engine on a clock that moves only when told to, and plays the platform's part for
 * the messages its interface sends. Input and time functions hand something to the engine and then
 * pump, so the tasks, frames and replies that follow are done on return. Messages arrive in
 * onCall, which records them in _calls and then answers from _replies or parks the reply object in
 * _held. A call's sequence number ties its record to its parked reply, so the two release
 * functions can find one from the other even after other calls have come in.
 */
#include "headless/headless_engine.h"

#include <cmath>
#include <filesystem>

namespace headless {

ProgrammedReply ProgrammedReply::success(codec::EncodableValue value) {
    ProgrammedReply reply;
    reply.kind = Kind::success;
    reply.value = std::move(value);
    return reply;
}

ProgrammedReply ProgrammedReply::error(std::string code, std::string message, codec::EncodableValue details) {
    ProgrammedReply reply;
    reply.kind = Kind::error;
    reply.errorCode = std::move(code);
    reply.errorMessage = std::move(message);
    reply.errorDetails = std::move(details);
    return reply;
}

ProgrammedReply ProgrammedReply::notImplemented() {
    ProgrammedReply reply;
    reply.kind = Kind::notImplemented;
    return reply;
}

ProgrammedReply ProgrammedReply::hold() {
    ProgrammedReply reply;
    reply.kind = Kind::hold;
    return reply;
}

std::string defaultAppDirectory() { return DORVANEX_HEADLESS_APP_DIR; }

common::Result<std::unique_ptr<HeadlessEngine>, runtime::StartFailure> HeadlessEngine::create(
    const HeadlessOptions& options) {
    // Built on the heap before the engine because the engine is given the addresses of _clock and
    // _embedder, which must not move afterwards. Plain new is needed as the constructor is
    // private.
    std::unique_ptr<HeadlessEngine> self(new HeadlessEngine());
    runtime::Project project;
    project.arguments = options.arguments;
    if (!options.libraryPath.empty()) project.libraryPath = options.libraryPath;  // absolute: taken as it is
    runtime::EngineOptions engineOptions;
    engineOptions.executableDirectory = options.appDirectory.empty() ? defaultAppDirectory() : options.appDirectory;
    // With a manual loop, posted work waits for pump, which is what lets a test decide when things
    // happen.
    engineOptions.loopMode = runtime::LoopMode::manual;
    engineOptions.clock = &self->_clock;
    engineOptions.linkedApp = options.linkedApp;
    engineOptions.repaint = options.repaint;
    engineOptions.userLanguage = options.userLanguage;
    auto engine = runtime::Engine::create(project, engineOptions, self->_embedder);
    // The half-built object is destroyed here with _engine still null; the destructor's reset
    // accepts that.
    if (!engine.ok()) return common::Unexpected(std::move(engine).error());
    self->_engine = std::move(engine).value();
    // The handler keeps the plain pointer because `self` is a local that is moved out on return,
    // while the object it points to stays in place.
    HeadlessEngine* raw = self.get();
    // Installed before the first pump, so messages that this pump delivers already reach onCall.
    self->_engine->messenger().setFallbackHandler(
        [raw](const std::string& channel, const std::vector<std::uint8_t>& bytes,
              std::unique_ptr<messenger::BinaryReply> reply) { raw->onCall(channel, bytes, std::move(reply)); });
    self->pump();  // whatever the interface's start posted
    return self;
}

HeadlessEngine::~HeadlessEngine() { _engine.reset(); }

void HeadlessEngine::pump() {
    // Added rather than joined with ||, so both queues run in every round. Work from one may post
    // to the other, hence the loop ends only after a round in which neither ran anything.
    while (_engine->loop().runUntilIdle() + _embedder.runMainQueue() > 0) {
    }
}

void HeadlessEngine::advanceTime(std::int64_t micros) {
    // The target is fixed before any task runs. A negative step counts as 0, so the clock never
    // goes back and the call is then just a pump.
    const std::int64_t target = _clock.nowMicros() + std::max<std::int64_t>(0, micros);
    // Work already due goes first, since it may post timers that the loop below has to see.
    pump();
    // Step from timer to timer, so each runs at its own time (an animation sees every tick).
    for (;;) {
        const std::int64_t next = _engine->loop().nextDelay();
        // A negative delay means no timer is waiting. A timer due exactly at the target still
        // runs: with a 16000 tick and a 100000 step, the loop stops at 96000 because 112000 is
        // past the target.
        if (next < 0 || _clock.nowMicros() + next > target) break;
        _clock.advance(next);
        pump();
    }
    // Covers the rest after the last timer, 4000 in that example, so the clock ends exactly on the
    // target.
    _clock.set(target);
    pump();
}

void HeadlessEngine::setSize(double logicalWidth, double logicalHeight, double pixelRatio) {
    // Kept for pixelAt, which has to turn logical points into pixels of the frame.
    _pixelRatio = pixelRatio;
    const auto physical = [&](double logical) {
        const double value = std::round(logical * pixelRatio);
        // Tested before the cast because converting NaN or infinity to int is undefined.
        return std::isfinite(value) && value < 1e6 ? static_cast<int>(value) : -1;  // -1: the engine rejects it
    };
    _engine->setViewMetrics(physical(logicalWidth), physical(logicalHeight), pixelRatio);
    pump();
}

void HeadlessEngine::pointer(int kind, double x, double y, double scrollDeltaY) {
    EnginePointerEvent event{};
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.scrollDeltaY = scrollDeltaY;
    // Stamped from the manual clock, so events sent without advanceTime between them carry the
    // same time.
    event.timeMicros = _clock.nowMicros();
    _engine->sendPointerEvent(event);
    pump();
}

void HeadlessEngine::pointerMove(double x, double y) { pointer(ENGINE_POINTER_MOVE, x, y); }
void HeadlessEngine::pointerDown(double x, double y) { pointer(ENGINE_POINTER_DOWN, x, y); }
void HeadlessEngine::pointerUp(double x, double y) { pointer(ENGINE_POINTER_UP, x, y); }
void HeadlessEngine::pointerCancel(double x, double y) { pointer(ENGINE_POINTER_CANCEL, x, y); }
void HeadlessEngine::pointerLeave(double x, double y) { pointer(ENGINE_POINTER_LEAVE, x, y); }
void HeadlessEngine::pointerScroll(double x, double y, double deltaY) { pointer(ENGINE_POINTER_SCROLL, x, y, deltaY); }

// The press is pumped to the end before the release is sent, both at the same clock time. No move
// is sent first; a caller that needs hover must call pointerMove itself.
void HeadlessEngine::click(double x, double y) {
    pointerDown(x, y);
    pointerUp(x, y);
}

std::uint32_t HeadlessEngine::pixelAt(double logicalX, double logicalY) const {
    const raster::Bitmap& bitmap = frame();
    // Rounds down to the pixel that contains the point: 9.9 at ratio 1.5 is 14.85, so column 14.
    // Truncation would bring -0.5 to column 0 instead of leaving it outside.
    const double px = std::floor(logicalX * _pixelRatio);
    const double py = std::floor(logicalY * _pixelRatio);
    // Written as a negated test so that NaN, for which every comparison is false, also gives 0.
    if (!(px >= 0 && py >= 0 && px < bitmap.width && py < bitmap.height)) return 0;
    return bitmap.at(static_cast<int>(px), static_cast<int>(py));
}

// Returns copies: a later release does not change their `held`, and a position in this list is not
// an index for releaseHeld.
std::vector<PlatformCall> HeadlessEngine::callsTo(const std::string& channel, const std::string& method) const {
    std::vector<PlatformCall> out;
    for (const auto& call : _calls) {
        if (call.channel == channel && (method.empty() || call.method == method)) out.push_back(call);
    }
    return out;
}

// _nextSequence is left alone, so a new call cannot take the key of a reply still in _held.
void HeadlessEngine::clearCalls() { _calls.clear(); }

void HeadlessEngine::setReply(const std::string& channel, const std::string& method, ProgrammedReply reply) {
    _replies[{channel, method}] = std::move(reply);
}

void HeadlessEngine::answer(messenger::BinaryReply& reply, const ProgrammedReply& how) {
    switch (how.kind) {
        case ProgrammedReply::Kind::success:
            reply.send(codec::encodeSuccessReply(how.value));
            break;
        case ProgrammedReply::Kind::error:
            reply.send(codec::encodeErrorReply(how.errorCode, how.errorMessage, how.errorDetails));
            break;
        case ProgrammedReply::Kind::notImplemented:
            // An empty message is what the codec reads back as "not implemented", as distinct from
            // an encoded success or error.
            reply.send({});
            break;
        case ProgrammedReply::Kind::hold:
            // Nothing to send; onCall and both release functions deal with hold before they get
            // here.
            break;
    }
}

void HeadlessEngine::onCall(const std::string& channel, const std::vector<std::uint8_t>& bytes,
                            std::unique_ptr<messenger::BinaryReply> reply) {
    PlatformCall call;
    call.channel = channel;
    call.sequence = _nextSequence++;
    call.framesBefore = _embedder.frameCount();
    auto decoded = codec::decodeMethodCall(bytes.data(), bytes.size());
    // Undecodable calls use up a sequence number and are recorded, but no programmed reply applies
    // to them.
    if (!decoded.ok()) {
        call.decoded = false;
        call.decodeError = decoded.error().message;
        _calls.push_back(std::move(call));
        reply->send(codec::encodeErrorReply("bad-call", decoded.error().message, codec::EncodableValue()));
        return;
    }
    call.method = decoded->method;
    call.arguments = std::move(decoded->arguments);

    ProgrammedReply how = ProgrammedReply::success();
    // The exact method is looked up first, then the empty method that stands for the whole
    // channel.
    if (auto it = _replies.find({channel, call.method}); it != _replies.end()) {
        how = it->second;
    } else if (auto any = _replies.find({channel, std::string()}); any != _replies.end()) {
        how = any->second;
    }
    if (how.kind == ProgrammedReply::Kind::hold) {
        call.held = true;
        _held[call.sequence] = std::move(reply);
        _calls.push_back(std::move(call));
        return;
    }
    // Recorded before it is answered, so a call the interface makes in response comes later in
    // _calls.
    _calls.push_back(std::move(call));
    answer(*reply, how);
}

bool HeadlessEngine::releaseHeld(std::size_t callIndex, const ProgrammedReply& reply) {
    if (callIndex >= _calls.size() || reply.kind == ProgrammedReply::Kind::hold) return false;
    PlatformCall& call = _calls[callIndex];
    const auto it = _held.find(call.sequence);
    if (!call.held || it == _held.end()) return false;
    auto binaryReply = std::move(it->second);
    _held.erase(it);
    // Cleared before answering: the answer and the pump can add to _calls, and a reallocation
    // would leave `call` dangling.
    call.held = false;
    answer(*binaryReply, reply);
    pump();
    return true;
}

bool HeadlessEngine::releaseOldestHeld(const ProgrammedReply& reply) {
    if (_held.empty() || reply.kind == ProgrammedReply::Kind::hold) return false;
    // The map is ordered by sequence, so its first entry is the oldest call.
    const std::size_t sequence = _held.begin()->first;
    auto binaryReply = std::move(_held.begin()->second);
    _held.erase(_held.begin());
    // After clearCalls no record may match; the reply is sent all the same.
    for (auto& call : _calls) {
        if (call.sequence == sequence) call.held = false;
    }
    answer(*binaryReply, reply);
    pump();
    return true;
}

}  // namespace headless
