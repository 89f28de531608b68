/*
 * Answers the monitor and pointer queries through the registrar: outputs from its connection, the
 * pointer from its view and surface. Positions are worked out in the compositor's logical space
 * and turned into physical pixels as they are returned. The platform object holds only a reference
 * to the registrar, which must therefore outlive it.
 */
#include "wayland_screen_info_plugin.h"

#include <memory>
#include <string>
#include <vector>

#include "screen_info_methods.h"
#include "wayland/engine_view.h"
#include "wayland/layer_surface.h"
#include "wayland_outputs.h"

namespace plugins {
namespace {

class WaylandScreenInfo final : public ScreenInfoPlatform {
public:
    explicit WaylandScreenInfo(wayland::PluginRegistrar& registrar) : _registrar(registrar) {}

    Reading<std::vector<MonitorDescription>> monitors() override {
        std::vector<MonitorDescription> monitors = waylandMonitors(_registrar.connection());
        if (monitors.empty()) return common::Unexpected(std::string("the Wayland compositor describes no output"));
        return monitors;
    }

    Reading<PointerReading> pointer() override {
        const wayland::Output* output = keyboardOutput(_registrar);
        if (output == nullptr) return common::Unexpected(std::string("the Wayland compositor has no output"));
        const common::PhysicalRect area = waylandOutputRect(*output);
        common::LogicalPoint logical{area.left + area.width() / 2.0, area.top + area.height() / 2.0};
        if (const std::optional<common::LogicalPoint> over = _registrar.view().pointerPosition()) {
            const common::LogicalPoint offset = _registrar.surface().offset();
            // The view's position counts from the surface's corner, so the output's origin and the
            // surface's offset are added: 1920 + 100 + 20 = 2040.
            logical = {area.left + offset.x + over->x, area.top + offset.y + over->y};
        }
        const int scale = output->scale;
        // The casts drop any fraction. At scale 2, x = 2040 becomes 4080 and the DPI doubles.
        return PointerReading{{static_cast<int>(logical.x * scale), static_cast<int>(logical.y * scale)},
                              static_cast<unsigned>(scale) * dpi::defaultDpi};
    }

private:
    wayland::PluginRegistrar& _registrar;
};

}  // namespace

void registerWaylandScreenInfoPlugin(wayland::PluginRegistrar& registrar) {
    installScreenInfoChannel(registrar.messenger(), std::make_shared<WaylandScreenInfo>(registrar));
}

}  // namespace plugins
