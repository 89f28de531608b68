#include "toolkit/ticker.h"

#include "toolkit/binding.h"

namespace toolkit {

Ticker::Ticker(TickFn onTick) : _onTick(std::move(onTick)) {}

Ticker::~Ticker() { stop(); }

void Ticker::start() {
    Binding& binding = Binding::instance();
    _active = true;
    // Started while a frame is built: that frame shows elapsed 0, so count from its time.
    if (binding.inFrame()) _startMicros = binding.frameTimeMicros();
    else _startMicros.reset();
    binding.startTicker(*this);
}

void Ticker::stop() {
    if (!_active) return;
    _active = false;
    _startMicros.reset();
    if (Binding::isInitialized()) Binding::instance().stopTicker(*this);
}

void Ticker::tick(std::int64_t frameTimeMicros) {
    if (!_active) return;
    if (!_startMicros) _startMicros = frameTimeMicros;
    const std::int64_t elapsed = frameTimeMicros - *_startMicros;
    _onTick(elapsed < 0 ? 0 : elapsed);
}

}  // namespace toolkit
