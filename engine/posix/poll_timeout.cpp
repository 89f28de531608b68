/*
 * Reduces a list of optional deadlines to one poll() timeout, the smallest after rounding and
 * clamping.
 */
#include "posix/poll_timeout.h"

#include <algorithm>
#include <cstdint>

namespace posix {

int pollTimeout(std::initializer_list<Deadline> deadlines, std::chrono::steady_clock::time_point now) {
    int timeoutMs = -1;
    for (const Deadline& due : deadlines) {
        if (!due) continue;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - now);
        const int ms = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60'000));
        // A negative value means no deadline seen yet; a plain min would let that -1 win.
        timeoutMs = timeoutMs < 0 ? ms : std::min(timeoutMs, ms);
    }
    return timeoutMs;
}

}  // namespace posix
