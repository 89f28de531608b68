// The "window_control" channel's methods, each found by name in one table, which is also the
// list of the methods known: every argument is read and checked here, once for both platforms,
// and a call with wrong arguments changes nothing; what is left is asked of the platform.
#pragma once

#include "codec/standard_codec.h"
#include "messenger/method_channel.h"
#include "window_platform.h"

namespace plugins {

// A method missing from the table is not implemented; one that needs the window fails while
// there is none.
void answerWindowControlCall(WindowPlatform& window, const codec::MethodCall& call, messenger::MethodResult& result);

}  // namespace plugins
