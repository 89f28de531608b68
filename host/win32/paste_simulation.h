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

// Asked before injecting: whether the foreground window would drop synthetic keys. The real one
// compares its process's token with ours (foreground_process_token.h); tests put a fake here.
using InputBlockCheck = bool (*)();

// Replaces the check; nullptr restores foregroundBlocksSyntheticInput.
void setInputBlockCheck(InputBlockCheck check);

// Injects the shortcut in one call: Control down, V down, V up, Control up (or Shift and Insert
// likewise). When the foreground window would drop the keys nothing is injected:
// "elevated-target"; when the system takes fewer than the four records: "failed" with the
// system's reason.
common::Result<void, PasteFailure> simulatePasteShortcut(PasteShortcut shortcut);

// The shortcut that pastes in the foreground window, by its class.
PasteShortcut foregroundPasteShortcut();

// GetForegroundWindow, and simulatePasteShortcut with the foreground window's shortcut, typed as
// soon as the letter is on the clipboard.
PastePlatform win32PastePlatform();
