#include "x11_screen_info_plugin.h"

#include <memory>

#include "display_conversion.h"
#include "messenger/method_channel.h"
#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"
#include "x11_monitor_list.h"

namespace plugins {
namespace {

unsigned dpiOf(const x11::PluginRegistrar& registrar) {
    return static_cast<unsigned>(registrar.pixelRatio() * dpi::defaultDpi + 0.5);
}

}  // namespace

void registerX11ScreenInfoPlugin(x11::PluginRegistrar& registrar) {
    messenger::MethodChannel(registrar.messenger(), "screen_info")
        .setMethodCallHandler([&registrar](const codec::MethodCall& call,
                                           std::unique_ptr<messenger::MethodResult> result) {
            x11::Connection& connection = registrar.connection();
            if (call.method == "getAllDisplays") {
                codec::EncodableList list;
                for (const MonitorDescription& monitor : x11Monitors(connection, dpiOf(registrar))) {
                    list.push_back(displayToValue(monitor));
                }
                result->success(codec::EncodableValue(std::move(list)));
            } else if (call.method == "getPrimaryDisplay") {
                for (const MonitorDescription& monitor : x11Monitors(connection, dpiOf(registrar))) {
                    if (monitor.primary) {
                        result->success(displayToValue(monitor));
                        return;
                    }
                }
                result->error("failed", "no display is marked primary");
            } else if (call.method == "getCursorScreenPoint") {
                xcb_connection_t* c = connection.get();
                const auto pointer =
                    x11::takeReply(xcb_query_pointer_reply(c, xcb_query_pointer(c, connection.root()), nullptr));
                if (pointer == nullptr) {
                    result->error("failed", "the X server did not say where the pointer is");
                    return;
                }
                result->success(pointToValue(pointer->root_x, pointer->root_y, dpiOf(registrar)));
            } else {
                result->notImplemented();
            }
        });
}

}  // namespace plugins
