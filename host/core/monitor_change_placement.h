// Where the window goes when the monitors change under it (one unplugged, or removed from the
// layout): it stays where it is while the work area it stood on is still there; once that is
// gone, it moves as little as needed to stand wholly on one that remains. Pure: no system calls.
#pragma once

#include <optional>
#include <span>

#include "common/geometry.h"

// Nothing when the window need not move: its work area among `before` (the one it overlaps
// most, else the nearest) is still among `after`, or no work area remains. Otherwise the window,
// at its size, fitted into the remaining work area it overlaps most or stands nearest to.
std::optional<common::PhysicalRect> placementAfterMonitorChange(const common::PhysicalRect& window,
                                                                std::span<const common::PhysicalRect> before,
                                                                std::span<const common::PhysicalRect> after);
