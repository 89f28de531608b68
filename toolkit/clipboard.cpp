#include "toolkit/clipboard.h"

#include "toolkit/method_channel.h"

namespace toolkit {

Task<void> Clipboard::setText(std::string text) {
    // Built before the co_await: GCC 12 mishandles initializer lists inside a co_await expression.
    codec::EncodableValue arguments = methodArguments({{"text", std::move(text)}});
    co_await MethodChannel(channelName).invokeMethod("setText", std::move(arguments));
}

}  // namespace toolkit
