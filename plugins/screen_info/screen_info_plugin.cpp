#include "screen_info_plugin.h"

#include <memory>
#include <vector>

#include "display_conversion.h"
#include "messenger/method_channel.h"
#include "win32/monitor_dpi.h"
#include "win32/wide_string.h"

namespace plugins {
namespace {

PhysicalRect toRect(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

bool describeMonitor(HMONITOR monitor, MonitorDescription& out) {
    MONITORINFOEXW info{};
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
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

namespace {

void handleCall(const codec::MethodCall& call, std::unique_ptr<messenger::MethodResult> result) {
    if (call.method == "getAllDisplays") {
        const std::vector<MonitorDescription> monitors = allMonitors();
        if (monitors.empty()) {
            result->error("failed", "EnumDisplayMonitors found no display");
            return;
        }
        codec::EncodableList list;
        for (const MonitorDescription& monitor : monitors) list.push_back(displayToValue(monitor));
        result->success(codec::EncodableValue(std::move(list)));
    } else if (call.method == "getPrimaryDisplay") {
        for (const MonitorDescription& monitor : allMonitors()) {
            if (monitor.primary) {
                result->success(displayToValue(monitor));
                return;
            }
        }
        result->error("failed", "no display is marked primary");
    } else if (call.method == "getCursorScreenPoint") {
        POINT point{};
        if (!GetCursorPos(&point)) {
            result->error("failed", "GetCursorPos failed");
            return;
        }
        const UINT dpi = win32::dpiForMonitor(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST));
        result->success(pointToValue(point.x, point.y, dpi));
    } else {
        result->notImplemented();
    }
}

}  // namespace

void registerScreenInfoPlugin(win32::PluginRegistrar& registrar) {
    messenger::MethodChannel(registrar.messenger(), "screen_info").setMethodCallHandler(handleCall);
}

}  // namespace plugins
