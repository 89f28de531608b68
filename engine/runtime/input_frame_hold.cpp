/*
 * Counts the unanswered calls of the current hold and remembers whether a frame waits for them.
 * The last reply or the deadline ends the hold, and releaseFrame then reports the waiting frame
 * once.
 */
#include "runtime/input_frame_hold.h"

namespace runtime {

std::uint64_t InputFrameHold::callSent() {
    if (_callsInFlight == 0) _deadline = _clock.nowMicros() + _maxHoldMicros;
    ++_callsInFlight;
    return _generation;
}

bool InputFrameHold::callAnswered(std::uint64_t generation) {
    // A reply from an expired hold carries an older generation; the zero check keeps a surplus
    // reply from driving the count negative.
    if (generation != _generation || _callsInFlight == 0) return false;
    if (--_callsInFlight != 0) return false;
    return releaseFrame();
}

std::optional<std::int64_t> InputFrameHold::holdFrame() {
    if (_callsInFlight == 0) return std::nullopt;
    const std::int64_t now = _clock.nowMicros();
    if (now >= _deadline) {
        endHold();
        return std::nullopt;
    }
    _frameHeld = true;
    return _deadline - now;
}

bool InputFrameHold::deadlineReached() {
    endHold();
    return releaseFrame();
}

void InputFrameHold::endHold() {
    _callsInFlight = 0;
    ++_generation;  // replies of the calls left over belong to no hold
}

bool InputFrameHold::releaseFrame() {
    if (!_frameHeld) return false;
    _frameHeld = false;
    return true;
}

}  // namespace runtime
