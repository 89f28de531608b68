// A monitor as Win32 reports it: physical pixels and a DPI. Pure: no Win32.
#pragma once

#include <string>

#include "common/dpi_scale.h"
#include "common/geometry.h"

namespace plugins {

struct MonitorDescription {
    std::string id;               // stable for the session: the monitor's device name
    common::PhysicalRect bounds;  // full monitor rectangle
    common::PhysicalRect work;    // visible area (without task bar)
    unsigned dpi = dpi::defaultDpi;
    bool primary = false;
};

}  // namespace plugins
