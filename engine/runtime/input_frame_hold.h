// Input first, pixels second: the platform calls that a pointer event sends (a tap's clipboard
// call) hold the frames asked for meanwhile until their replies have reached the interface, so
// that the work those replies start (the paste request that follows the clipboard) leaves before
// the loop spends its time rasterising. The picture follows, at most `maxHoldMicros` later.
//
// Only decides; the engine runs the frames and the deadline's timer. Loop thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "loop/event_loop.h"

namespace runtime {

class InputFrameHold {
public:
    InputFrameHold(const loop::Clock& clock, std::int64_t maxHoldMicros)
        : _clock(clock), _maxHoldMicros(maxHoldMicros) {}

    // A call sent while a pointer event is delivered. Returns the hold it belongs to (never 0,
    // which marks the calls that hold nothing).
    std::uint64_t callSent();
    // The reply of a call of hold `generation` reached the interface. True when that releases a
    // held frame, which is then due at once.
    bool callAnswered(std::uint64_t generation);
    // A frame is due. Nothing when it may run now; otherwise it is held, and the hold ends at the
    // latest after the returned number of microseconds (see deadlineReached).
    std::optional<std::int64_t> holdFrame();
    // The hold's deadline has come, whatever the host does: the calls still unanswered hold
    // nothing any more. True when a frame was held, which is then due at once.
    bool deadlineReached();

private:
    void endHold();
    bool releaseFrame();

    const loop::Clock& _clock;
    const std::int64_t _maxHoldMicros;
    int _callsInFlight = 0;
    std::uint64_t _generation = 1;
    std::int64_t _deadline = 0;
    bool _frameHeld = false;
};

}  // namespace runtime
