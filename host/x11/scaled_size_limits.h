// The window manager's size limits (WM_NORMAL_HINTS' minimum and maximum) after the desktop's
// scale changed and the window took `placed`: a manager refuses a size outside them, so they
// must move with the window. Pure: no X calls.
#pragma once

#include "common/geometry.h"

struct SizeLimitsInPixels {
    common::PhysicalSize minimum;
    common::PhysicalSize maximum;
    friend bool operator==(const SizeLimitsInPixels&, const SizeLimitsInPixels&) = default;
};

// A window of fixed size (minimum = maximum) is fixed at `placed`; otherwise each limit is the
// same logical one at the new scale, X11's largest side (32767) standing for none, and never
// so that `placed` falls outside them.
SizeLimitsInPixels sizeLimitsAtScale(const SizeLimitsInPixels& limits, common::PhysicalSize placed, double fromScale,
                                     double toScale);
