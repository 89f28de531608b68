/*
 * Answers the monitor and pointer queries straight from Win32, keeping no state between calls. An
 * empty monitor list or a failed cursor query becomes an error with its reason.
 */
#include "win32_screen_info_plugin.h"

#include <memory>
#include <vector>

#include "screen_info_methods.h"
#include "win32/monitor_dpi.h"
#include "win32_monitor_list.h"

namespace plugins {
namespace {

class Win32ScreenInfo final : public ScreenInfoPlatform {
public:
    Reading<std::vector<MonitorDescription>> monitors() override {
        std::vector<MonitorDescription> monitors = allMonitors();
        if (monitors.empty()) return common::Unexpected(std::string("EnumDisplayMonitors found no display"));
        return monitors;
    }

    Reading<PointerReading> pointer() override {
        POINT point{};
        if (!GetCursorPos(&point)) return common::Unexpected(std::string("GetCursorPos failed"));
        // The nearest monitor is asked for, so a point that lies on none still gets a DPI.
        return PointerReading{{point.x, point.y},
                              win32::dpiForMonitor(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST))};
    }
};

}  // namespace

void registerScreenInfoPlugin(win32::PluginRegistrar& registrar) {
    installScreenInfoChannel(registrar.messenger(), std::make_shared<Win32ScreenInfo>());
}

}  // namespace plugins
