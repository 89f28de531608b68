#include "paste_simulation.h"

#include <array>

#include "foreground_process_token.h"
#include "win32/win32_error.h"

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

common::Result<void, PasteFailure> simulatePasteShortcut() {
    // SendInput would report success for keys that never arrive: say so instead.
    if (gInputBlockCheck()) {
        return common::Unexpected(PasteFailure{elevatedTargetErrorCode, elevatedTargetMessage});
    }
    // One call with all four records, so two requests can never interleave their keys.
    std::array<INPUT, 4> inputs = {
        keyRecord(VK_CONTROL, 0),
        keyRecord('V', 0),
        keyRecord('V', KEYEVENTF_KEYUP),
        keyRecord(VK_CONTROL, KEYEVENTF_KEYUP),
    };
    SetLastError(ERROR_SUCCESS);
    const UINT sent = gInputSink(static_cast<UINT>(inputs.size()), inputs.data(), static_cast<int>(sizeof(INPUT)));
    if (sent != inputs.size()) {
        // Another desktop (the secure one, a locked session) or a blocking hook refused the keys.
        return common::Unexpected(PasteFailure{
            pasteFailedErrorCode, "Windows refused the Ctrl+V: " + win32::lastErrorText("SendInput")});
    }
    return {};
}

PastePlatform win32PastePlatform() {
    return PastePlatform{
        [] { return static_cast<FocusedWindow>(reinterpret_cast<std::uintptr_t>(GetForegroundWindow())); },
        &simulatePasteShortcut};
}
