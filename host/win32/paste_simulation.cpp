#include "paste_simulation.h"

#include <array>
#include <memory>
#include <utility>

#include "foreground_process_token.h"
#include "win32/wide_string.h"
#include "win32/win32_error.h"

namespace {

InputSink gInputSink = &SendInput;
InputBlockCheck gInputBlockCheck = &windowBlocksSyntheticInput;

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

FocusedWindow focusedWindowOf(HWND window) {
    return static_cast<FocusedWindow>(reinterpret_cast<std::uintptr_t>(window));
}

}  // namespace

void setInputSink(InputSink sink) { gInputSink = sink != nullptr ? sink : &SendInput; }

void setInputBlockCheck(InputBlockCheck check) {
    gInputBlockCheck = check != nullptr ? check : &windowBlocksSyntheticInput;
}

PasteTarget readPasteTarget(HWND window) { return {window, gInputBlockCheck(window), windowPasteShortcut(window)}; }

common::Result<void, PasteFailure> simulatePasteShortcut(const PasteTarget& target) {
    // SendInput would report success for keys that never arrive: say so instead.
    if (target.dropsKeys) {
        return common::Unexpected(PasteFailure{elevatedTargetErrorCode, elevatedTargetMessage});
    }
    // One call with all four records, so two requests can never interleave their keys.
    const bool shiftInsert = target.shortcut == PasteShortcut::shiftInsert;
    const WORD modifier = shiftInsert ? VK_SHIFT : VK_CONTROL;
    // The Insert key of the editing block, not the keypad's 0.
    const WORD key = shiftInsert ? VK_INSERT : 'V';
    const DWORD keyFlags = shiftInsert ? KEYEVENTF_EXTENDEDKEY : 0;
    std::array<INPUT, 4> inputs = {
        keyRecord(modifier, 0),
        keyRecord(key, keyFlags),
        keyRecord(key, keyFlags | KEYEVENTF_KEYUP),
        keyRecord(modifier, KEYEVENTF_KEYUP),
    };
    SetLastError(ERROR_SUCCESS);
    const UINT sent = gInputSink(static_cast<UINT>(inputs.size()), inputs.data(), static_cast<int>(sizeof(INPUT)));
    if (sent != inputs.size()) {
        // Another desktop (the secure one, a locked session) or a blocking hook refused the keys.
        return common::Unexpected(PasteFailure{pasteFailedErrorCode, std::string("Windows refused the ") +
                                                                         (shiftInsert ? "Shift+Insert" : "Ctrl+V") +
                                                                         ": " + win32::lastErrorText("SendInput")});
    }
    return {};
}

PasteShortcut windowPasteShortcut(HWND window) {
    wchar_t className[256] = {};
    const int length = window != nullptr ? GetClassNameW(window, className, 256) : 0;
    return pasteShortcutForWindowClass(win32::utf8FromWide(std::wstring(className, length > 0 ? length : 0)));
}

PastePlatform win32PastePlatform() {
    // The reading of the last press's window: the main thread's only, like the request itself.
    auto pressTarget = std::make_shared<PasteTarget>();
    return PastePlatform{[pressTarget] {
                             HWND window = GetForegroundWindow();
                             *pressTarget = readPasteTarget(window);
                             return focusedWindowOf(window);
                         },
                         // Windows pastes: the letter is on the clipboard already.
                         [pressTarget](std::optional<char32_t>,
                                       const PasteAdmission& admit) -> common::Result<PasteTyped, PasteFailure> {
                             HWND window = GetForegroundWindow();
                             if (!admit(focusedWindowOf(window))) return common::Unexpected(pasteRefused());
                             const PasteTarget target = pressTarget->window == window ? *pressTarget
                                                                                      : readPasteTarget(window);
                             if (auto typed = simulatePasteShortcut(target); !typed) {
                                 return common::Unexpected(std::move(typed).error());
                             }
                             return PasteTyped::shortcut;
                         },
                         // SendInput queues the keys in the order they are sent, as X11 does: the letter need not
                         // cross to the interface and back before its paste.
                         PasteMoment::atLetterPut};
}
