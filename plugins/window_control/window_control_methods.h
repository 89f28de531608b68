// The "window_control" channel's methods, each found by name in one table, which is also the
// list of the methods known: every argument is read and checked here, once for both platforms,
// and a call with wrong arguments changes nothing; what is left is asked of the platform.
#pragma once

#include <memory>

#include "codec/standard_codec.h"
#include "messenger/messenger.h"
#include "messenger/method_channel.h"
#include "window_platform.h"

namespace plugins {

// A method missing from the table is not implemented; one that needs the window fails while
// there is none.
void answerWindowControlCall(WindowPlatform& window, const codec::MethodCall& call, messenger::MethodResult& result);

// The "window_control" channel on `messenger`, answered on `window`, which lives as long as the
// messenger holds the handler.
void installWindowControlChannel(messenger::Messenger& messenger, std::shared_ptr<WindowPlatform> window);

}  // namespace plugins
