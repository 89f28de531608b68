// The paste request: the interface asks the host to type Ctrl+V into the application that has
// the keyboard focus, after it has put the character on the clipboard.
#pragma once

#include <windows.h>

#include <memory>

#include "codec/standard_codec.h"
#include "messenger/messenger.h"
#include "messenger/method_channel.h"

inline constexpr char simulateChannelName[] = "quelm.keyboard/simulate";
inline constexpr char pasteMethodName[] = "paste";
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

// Injects Control down, V down, V up, Control up in one call. The count of events the system
// accepted is not reported: the paste request has no failure path.
void simulatePasteShortcut();

// The channel's handler: "paste" (exactly) injects the shortcut and then replies success with
// null, whatever its arguments; when the foreground window would drop the keys it injects
// nothing and replies the error "elevated-target" instead. Any other method is answered "not
// implemented".
void handleSimulateCall(const codec::MethodCall& call, std::unique_ptr<messenger::MethodResult> result);

// Installs handleSimulateCall on `messenger`; the handler stays after the channel object is gone.
void installSimulateChannel(messenger::Messenger& messenger);
