// The paste request on X11: the interface asks the host to type Ctrl+V into the window that has
// the keyboard focus, after it has made the character the CLIPBOARD selection.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "codec/standard_codec.h"
#include "messenger/messenger.h"
#include "messenger/method_channel.h"

inline constexpr char simulateChannelName[] = "quelm.keyboard/simulate";
inline constexpr char pasteMethodName[] = "paste";

// Types Ctrl+V into the focused window; false, with the reason in `error`, when it cannot.
using PasteShortcut = std::function<bool(std::string& error)>;

// The channel's handler: "paste" (exactly) types the shortcut and then replies success with
// null, whatever its arguments; a shortcut that cannot be typed (no XTest on the display) is
// the error "failed" with its reason. Any other method is answered "not implemented".
void handleSimulateCall(const PasteShortcut& typeShortcut, const codec::MethodCall& call,
                        messenger::MethodResult& result);

// Installs the handler on `messenger`; it stays after the channel object is gone. The shortcut
// must outlive the messenger's use of it.
void installSimulateChannel(messenger::Messenger& messenger, PasteShortcut typeShortcut);
