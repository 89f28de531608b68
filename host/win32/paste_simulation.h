// The Windows half of the paste request: the paste shortcut typed with SendInput into the
// foreground window, which is the focused window the request is judged by.
#pragma once

#include <windows.h>

#include "common/result.h"
#include "paste_request.h"
#include "paste_shortcut_choice.h"

// The error code of a paste that Windows would drop: the foreground window belongs to a program
// with higher rights (run as administrator).
inline constexpr char elevatedTargetErrorCode[] = "elevated-target";

// Where the synthetic key records go: SendInput itself, or a recorder in tests.
using InputSink = UINT(WINAPI*)(UINT count, LPINPUT inputs, int recordSize);

// Replaces the sink; nullptr restores SendInput.
void setInputSink(InputSink sink);

// Asked before injecting: whether `window` would drop synthetic keys. The real one compares the
// token of the window's process with ours (foreground_process_token.h); tests put a fake here.
using InputBlockCheck = bool (*)(HWND window);

// Replaces the check; nullptr restores windowBlocksSyntheticInput.
void setInputBlockCheck(InputBlockCheck check);

// What a paste into one window needs besides its keys: whether the window drops synthetic keys
// and the shortcut that pastes there. Both hold for the window's whole life (its process's rights,
// its class), so one reading serves every paste into that window.
struct PasteTarget {
    HWND window = nullptr;
    bool dropsKeys = false;
    PasteShortcut shortcut = PasteShortcut::controlV;
};

// Reads `window`'s target: the block check, then its class.
PasteTarget readPasteTarget(HWND window);

// Injects the target's shortcut in one call: Control down, V down, V up, Control up (or Shift
// and Insert likewise). When the target drops the keys nothing is injected: "elevated-target";
// when the system takes fewer than the four records: "failed" with the system's reason.
common::Result<void, PasteFailure> simulatePasteShortcut(const PasteTarget& target);

// The shortcut that pastes in `window`, by its class.
PasteShortcut windowPasteShortcut(HWND window);

// The foreground window is the focused window, and its target is read at each press, while the
// pointer is still down; the paste is typed as soon as the letter is on the clipboard, into the
// foreground window, with the press's reading when it is the same window (the focus guard admits
// no other) and a reading of its own otherwise.
PastePlatform win32PastePlatform();
