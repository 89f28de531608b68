#include "wayland_outputs.h"

#include <string>

#include "common/dpi_scale.h"
#include "wayland/engine_view.h"

namespace plugins {

common::PhysicalRect waylandOutputRect(const wayland::Output& output) {
    const common::LogicalSize size = output.logicalSize();
    return common::PhysicalRect::fromOriginAndSize(output.position,
                                                   {static_cast<int>(size.width), static_cast<int>(size.height)});
}

std::vector<MonitorDescription> waylandMonitors(const wayland::Connection& connection) {
    std::vector<MonitorDescription> monitors;
    for (const auto& output : connection.outputs()) {
        if (output->modeSize.width <= 0 || output->modeSize.height <= 0) continue;  // not described yet
        const common::PhysicalRect logical = waylandOutputRect(*output);
        const int scale = output->scale;
        const common::PhysicalRect physical{logical.left * scale, logical.top * scale, logical.right * scale,
                                            logical.bottom * scale};
        MonitorDescription monitor;
        monitor.id = "wl_output-" + std::to_string(output->globalName);
        monitor.bounds = physical;
        monitor.work = physical;
        monitor.dpi = static_cast<unsigned>(scale) * dpi::defaultDpi;
        monitor.primary = monitors.empty();
        monitors.push_back(monitor);
    }
    return monitors;
}

const wayland::Output* keyboardOutput(wayland::PluginRegistrar& registrar) {
    const wayland::Connection& connection = registrar.connection();
    if (const wl_output* on = registrar.view().output()) {
        if (const wayland::Output* output = connection.output(on)) return output;
    }
    return connection.outputs().empty() ? nullptr : connection.outputs().front().get();
}

}  // namespace plugins
