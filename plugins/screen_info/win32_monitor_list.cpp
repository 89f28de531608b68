/*
 * Collects the attached monitors through a synchronous enumeration, then hands the list to
 * placeableMonitors to choose from. A monitor whose details cannot be read is left out.
 */
#include "win32_monitor_list.h"

#include <windows.h>

#include "placeable_monitors.h"
#include "win32/monitor_dpi.h"
#include "win32/wide_string.h"

namespace plugins {

using common::PhysicalRect;

namespace {

PhysicalRect toRect(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

bool describeMonitor(HMONITOR monitor, MonitorDescription& out) {
    MONITORINFOEXW info{};
    // GetMonitorInfoW tells by this size that the extended structure, with szDevice, is passed; it
    // must be set before the call.
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info)) return false;
    out.id = win32::utf8FromWide(info.szDevice);
    out.bounds = toRect(info.rcMonitor);
    out.work = toRect(info.rcWork);
    out.dpi = win32::dpiForMonitor(monitor);
    out.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    return true;
}

}  // namespace

std::vector<MonitorDescription> allMonitors() {
    std::vector<MonitorDescription> monitors;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM param) -> BOOL {
            MonitorDescription description;
            if (describeMonitor(monitor, description)) {
                reinterpret_cast<std::vector<MonitorDescription>*>(param)->push_back(description);
            }
            // TRUE keeps the enumeration going, so one monitor that cannot be described does not
            // hide those after it.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&monitors));
    return placeableMonitors(std::move(monitors));
}

}  // namespace plugins
