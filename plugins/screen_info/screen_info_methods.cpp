#include "screen_info_methods.h"

#include <string_view>
#include <utility>

#include "display_conversion.h"

namespace plugins {
namespace {

void getAllDisplays(ScreenInfoPlatform& platform, messenger::MethodResult& result) {
    const auto monitors = platform.monitors();
    if (!monitors) {
        result.error("failed", monitors.error());
        return;
    }
    codec::EncodableList list;
    for (const MonitorDescription& monitor : *monitors) list.push_back(displayToValue(monitor));
    result.success(codec::EncodableValue(std::move(list)));
}

void getPrimaryDisplay(ScreenInfoPlatform& platform, messenger::MethodResult& result) {
    // No monitors at all is no primary one either.
    if (const auto monitors = platform.monitors()) {
        for (const MonitorDescription& monitor : *monitors) {
            if (monitor.primary) {
                result.success(displayToValue(monitor));
                return;
            }
        }
    }
    result.error("failed", "no display is marked primary");
}

void getCursorScreenPoint(ScreenInfoPlatform& platform, messenger::MethodResult& result) {
    const auto pointer = platform.pointer();
    if (!pointer) {
        result.error("failed", pointer.error());
        return;
    }
    result.success(pointToValue(pointer->position, pointer->dpi));
}

struct Method {
    std::string_view name;
    void (*answer)(ScreenInfoPlatform& platform, messenger::MethodResult& result);
};

constexpr Method methods[] = {
    {"getAllDisplays", getAllDisplays},
    {"getPrimaryDisplay", getPrimaryDisplay},
    {"getCursorScreenPoint", getCursorScreenPoint},
};

}  // namespace

void answerScreenInfoCall(ScreenInfoPlatform& platform, const codec::MethodCall& call,
                          messenger::MethodResult& result) {
    for (const Method& method : methods) {
        if (method.name == call.method) {
            method.answer(platform, result);
            return;
        }
    }
    result.notImplemented();
}

void installScreenInfoChannel(messenger::Messenger& messenger, std::shared_ptr<ScreenInfoPlatform> platform) {
    messenger::MethodChannel(messenger, "screen_info")
        .setMethodCallHandler(
            [platform](const codec::MethodCall& call, std::unique_ptr<messenger::MethodResult> result) {
                answerScreenInfoCall(*platform, call, *result);
            });
}

}  // namespace plugins
