// A monitor as Win32 reports it: physical pixels and a DPI. Pure: no Win32.
#pragma once

#include <string>

#include "common/dpi_scale.h"

namespace plugins {

struct PhysicalRect {
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
    long width() const { return right - left; }
    long height() const { return bottom - top; }
    friend bool operator==(const PhysicalRect&, const PhysicalRect&) = default;
};

struct MonitorDescription {
    std::string id;       // stable for the session: the monitor's device name
    PhysicalRect bounds;  // full monitor rectangle
    PhysicalRect work;    // visible area (without task bar)
    unsigned dpi = dpi::defaultDpi;
    bool primary = false;
};

}  // namespace plugins
