/*
 * Answers the monitor and pointer queries from the X server, both with the one DPI derived from
 * the registrar's pixel ratio. That ratio is read anew on each call, so a change shows in the next
 * answer.
 */
#include "x11_screen_info_plugin.h"

#include <memory>
#include <vector>

#include "screen_info_methods.h"
#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"
#include "x11_monitor_list.h"

namespace plugins {
namespace {

class X11ScreenInfo final : public ScreenInfoPlatform {
public:
    explicit X11ScreenInfo(x11::PluginRegistrar& registrar) : _registrar(registrar) {}

    Reading<std::vector<MonitorDescription>> monitors() override { return x11Monitors(_registrar.connection(), dpi()); }

    Reading<PointerReading> pointer() override {
        x11::Connection& connection = _registrar.connection();
        xcb_connection_t* c = connection.get();
        const auto pointer =
            x11::takeReply(xcb_query_pointer_reply(c, xcb_query_pointer(c, connection.root()), nullptr));
        if (pointer == nullptr) {
            return common::Unexpected(std::string("the X server did not say where the pointer is"));
        }
        return PointerReading{{pointer->root_x, pointer->root_y}, dpi()};
    }

private:
    // Adding 0.5 before the cut rounds to the nearest: a ratio of 1.3 gives 124.8, then 125.3, so
    // 125 rather than 124.
    unsigned dpi() const { return static_cast<unsigned>(_registrar.pixelRatio() * dpi::defaultDpi + 0.5); }

    x11::PluginRegistrar& _registrar;
};

}  // namespace

void registerX11ScreenInfoPlugin(x11::PluginRegistrar& registrar) {
    installScreenInfoChannel(registrar.messenger(), std::make_shared<X11ScreenInfo>(registrar));
}

}  // namespace plugins
