// What the "screen_info" methods ask of the system, one platform at a time (Win32 in
// screen_info_plugin.cpp, X11 in x11_screen_info_plugin.cpp); a reading that fails says why in
// words the interface shows as they are.
#pragma once

#include <string>
#include <vector>

#include "common/result.h"
#include "monitor_description.h"

namespace plugins {

// The pointer in physical pixels, with the DPI of the monitor that holds it.
struct PointerReading {
    common::PhysicalPoint position;
    unsigned dpi = dpi::defaultDpi;
};

class ScreenInfoPlatform {
public:
    template <class T>
    using Reading = common::Result<T, std::string>;

    virtual ~ScreenInfoPlatform() = default;

    virtual Reading<std::vector<MonitorDescription>> monitors() = 0;
    virtual Reading<PointerReading> pointer() = 0;
};

}  // namespace plugins
