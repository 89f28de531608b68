// How long the host's loop may sleep in poll(): until the earliest of the deadlines it was given
// (the view controller's, the window's, the paste keys'), never longer than a minute, so that a
// far deadline cannot overflow the milliseconds; forever (-1) when none is set.
#pragma once

#include <chrono>
#include <initializer_list>
#include <optional>

namespace posix {

using Deadline = std::optional<std::chrono::steady_clock::time_point>;

// Whole milliseconds rounded up, so the loop never wakes just before a deadline; 0 for one passed.
int pollTimeout(std::initializer_list<Deadline> deadlines,
                std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

}  // namespace posix
