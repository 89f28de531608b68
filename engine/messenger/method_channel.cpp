#include "messenger/method_channel.h"

#include <utility>

namespace messenger {

MethodResult::MethodResult(std::unique_ptr<BinaryReply> reply) : _reply(std::move(reply)) {}

MethodResult::~MethodResult() = default;  // the BinaryReply answers "not implemented" if still open

bool MethodResult::success(const codec::EncodableValue& value) {
    if (!_reply || _reply->answered()) return false;
    return _reply->send(codec::encodeSuccessReply(value));
}

bool MethodResult::error(const std::string& code, const std::string& message, const codec::EncodableValue& details) {
    if (!_reply || _reply->answered()) return false;
    return _reply->send(codec::encodeErrorReply(code, message, details));
}

bool MethodResult::notImplemented() {
    if (!_reply || _reply->answered()) return false;
    return _reply->send({});
}

MethodChannel::MethodChannel(Messenger& messenger, std::string name) : _messenger(messenger), _name(std::move(name)) {}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) {
    if (!handler) {
        _messenger.removeHandler(_name);
        return;
    }
    // Captures only the handler, so it keeps working after this channel object is gone.
    _messenger.setHandler(_name, [handler = std::move(handler)](const std::vector<std::uint8_t>& message,
                                                                std::unique_ptr<BinaryReply> reply) {
        auto call = codec::decodeMethodCall(message.data(), message.size());
        if (!call.ok()) {
            reply->send(codec::encodeErrorReply("bad-call", call.error().message, codec::EncodableValue()));
            return;
        }
        handler(*call, std::make_unique<MethodResult>(std::move(reply)));
    });
}

}  // namespace messenger
