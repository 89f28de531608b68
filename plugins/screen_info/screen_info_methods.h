// The "screen_info" channel's methods, each found by name in one table, for both platforms:
// the displays and the pointer as the platform reads them, turned into the channel's values.
#pragma once

#include <memory>

#include "codec/standard_codec.h"
#include "messenger/messenger.h"
#include "messenger/method_channel.h"
#include "screen_info_platform.h"

namespace plugins {

// A method missing from the table is not implemented.
void answerScreenInfoCall(ScreenInfoPlatform& platform, const codec::MethodCall& call, messenger::MethodResult& result);

// The "screen_info" channel on `messenger`, answered from `platform`, which lives as long as the
// messenger holds the handler.
void installScreenInfoChannel(messenger::Messenger& messenger, std::shared_ptr<ScreenInfoPlatform> platform);

}  // namespace plugins
