// Calls back once per frame while active, with the time since it started. While any ticker is
// active the binding keeps requesting frames; when none is, no frame is requested.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace toolkit {

class Ticker {
public:
    using TickFn = std::function<void(std::int64_t elapsedMicros)>;
    explicit Ticker(TickFn onTick);
    ~Ticker();
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    // Started during a frame, elapsed time counts from that frame's time; otherwise from the next frame.
    void start();
    void stop();
    bool active() const { return _active; }

    // Called by the binding at the start of each frame.
    void tick(std::int64_t frameTimeMicros);

private:
    TickFn _onTick;
    std::optional<std::int64_t> _startMicros;
    bool _active = false;
};

}  // namespace toolkit
