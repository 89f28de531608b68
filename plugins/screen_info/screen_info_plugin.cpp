#include "screen_info_plugin.h"

#include <memory>
#include <vector>

#include "display_conversion.h"
#include "messenger/method_channel.h"
#include "monitor_list.h"
#include "win32/monitor_dpi.h"

namespace plugins {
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
