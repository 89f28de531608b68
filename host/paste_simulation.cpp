#include "paste_simulation.h"

#include <array>
#include <string_view>

#include "foreground_process_token.h"

namespace {

InputSink gInputSink = &SendInput;
InputBlockCheck gInputBlockCheck = &foregroundBlocksSyntheticInput;

constexpr char elevatedTargetMessage[] =
    "the foreground window runs with higher rights (as administrator): Windows drops keys typed into it";

INPUT keyRecord(WORD virtualKey, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = 0;
    input.ki.dwFlags = flags;
    input.ki.time = 0;
    input.ki.dwExtraInfo = 0;
    return input;
}

}  // namespace

void setInputSink(InputSink sink) {
    gInputSink = sink != nullptr ? sink : &SendInput;
}

void setInputBlockCheck(InputBlockCheck check) {
    gInputBlockCheck = check != nullptr ? check : &foregroundBlocksSyntheticInput;
}

void simulatePasteShortcut() {
    // One call with all four records, so two requests can never interleave their keys.
    std::array<INPUT, 4> inputs = {
        keyRecord(VK_CONTROL, 0),
        keyRecord('V', 0),
        keyRecord('V', KEYEVENTF_KEYUP),
        keyRecord(VK_CONTROL, KEYEVENTF_KEYUP),
    };
    gInputSink(static_cast<UINT>(inputs.size()), inputs.data(), static_cast<int>(sizeof(INPUT)));
}

void handleSimulateCall(const codec::MethodCall& call, std::unique_ptr<messenger::MethodResult> result) {
    // Length first, then content: "Paste" or "paste " are other methods.
    constexpr std::string_view paste(pasteMethodName);
    if (call.method.size() == paste.size() && call.method == paste) {
        // SendInput would report success for keys that never arrive: say so instead.
        if (gInputBlockCheck()) {
            result->error(elevatedTargetErrorCode, elevatedTargetMessage);
            return;
        }
        simulatePasteShortcut();
        result->success();
    } else {
        result->notImplemented();
    }
}

void installSimulateChannel(messenger::Messenger& messenger) {
    messenger::MethodChannel channel(messenger, simulateChannelName);
    channel.setMethodCallHandler(&handleSimulateCall);
}
