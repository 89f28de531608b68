/*
 * Answers method calls on the simulate channel by running a shortcut and turning its outcome into
 * a success, an error or "not implemented". installSimulateChannel sets a handler that passes each
 * call on to handleSimulateCall.
 */
#include "paste_request.h"

#include <string_view>

void handleSimulateCall(const PasteShortcut& typeShortcut, const codec::MethodCall& call,
                        messenger::MethodResult& result) {
    // Length first, then content: "Paste" or "paste " are other methods.
    constexpr std::string_view paste(pasteMethodName);
    if (call.method.size() != paste.size() || call.method != paste) {
        result.notImplemented();
        return;
    }
    std::string error;
    if (!typeShortcut(error)) {
        result.error("failed", error);
        return;
    }
    result.success();
}

void installSimulateChannel(messenger::Messenger& messenger, PasteShortcut typeShortcut) {
    messenger::MethodChannel channel(messenger, simulateChannelName);
    // The closure owns the shortcut, so it uses none of this function's locals after the return.
    channel.setMethodCallHandler(
        [typeShortcut = std::move(typeShortcut)](const codec::MethodCall& call,
                                                 std::unique_ptr<messenger::MethodResult> result) {
            handleSimulateCall(typeShortcut, call, *result);
        });
}
