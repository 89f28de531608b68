/*
 * Turns a platform message with a callback into a call that a coroutine can await. invokeMethod
 * encodes the call, suspends on the awaiter until the reply bytes come through the binding, and
 * hands them to methodResult, which returns a value or throws into the awaiting coroutine. The
 * awaiter holds state shared with the reply callback, so it has to stay alive until that callback
 * has run.
 */
#include "toolkit/method_channel.h"

#include "codec/standard_codec.h"
#include "toolkit/binding.h"
#include "toolkit/platform_errors.h"

namespace toolkit {

namespace {

// Suspends until the reply arrives on the loop. A reply delivered while still sending (an
// engine that answers at once) does not suspend at all.
class PlatformCallAwaiter {
public:
    PlatformCallAwaiter(const std::string& channel, std::vector<std::uint8_t> bytes)
        : _channel(channel), _bytes(std::move(bytes)) {}

    // Sending happens in await_suspend, which also decides whether to stay suspended.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> awaiting) {
        _awaiting = awaiting;
        _sending = true;
        Binding::instance().sendPlatformMessage(_channel, _bytes, [this](ReplyBytes reply) {
            _reply = std::move(reply);
            _done = true;
            // During sending the callback only records the reply, because await_suspend then
            // returns false and the coroutine continues by itself; resuming here too would run it
            // twice. Resuming comes last since it may destroy this awaiter.
            if (!_sending) _awaiting.resume();
        });
        _sending = false;
        return !_done;
    }
    ReplyBytes await_resume() { return std::move(_reply); }

private:
    // Refers to the caller's string, which must outlive the wait; invokeMethod keeps it in its
    // coroutine frame.
    const std::string& _channel;
    std::vector<std::uint8_t> _bytes;
    std::coroutine_handle<> _awaiting;
    ReplyBytes _reply;
    bool _sending = false;
    bool _done = false;
};

}  // namespace

codec::EncodableValue methodArguments(std::initializer_list<std::pair<std::string, codec::EncodableValue>> entries) {
    codec::EncodableMap map;
    map.reserve(entries.size());
    // Entries of an initializer list are const, so they are copied. Duplicate keys are not
    // filtered here.
    for (const auto& [key, value] : entries) map.emplace_back(codec::EncodableValue(key), value);
    return map;
}

MethodChannel::MethodChannel(std::string name) : _name(std::move(name)) {}

Task<codec::EncodableValue> MethodChannel::invokeMethod(std::string method, codec::EncodableValue arguments) const {
    const std::string channel = _name;  // the channel object may not outlive the call
    // The method name is copied, not moved, because errors raised after the reply still need it.
    std::vector<std::uint8_t> bytes = codec::encodeMethodCall({method, std::move(arguments)});
    const ReplyBytes reply = co_await PlatformCallAwaiter(channel, std::move(bytes));
    co_return methodResult(channel, method, reply);
}

codec::EncodableValue methodResult(const std::string& channel, const std::string& method, const ReplyBytes& reply) {
    if (!reply) throw MissingPluginError(channel, method);
    // An answer of zero bytes means "not implemented", unlike nullopt, which means nobody
    // answered.
    if (reply->empty()) throw NotImplementedError(channel, method);
    codec::DecodeResult<codec::MethodReply> decoded = codec::decodeReply(reply->data(), reply->size());
    if (!decoded.ok())
        throw PlatformError(
            "bad-reply", "the reply to " + method + " on " + channel + " does not decode: " + decoded.error().message);
    codec::MethodReply& r = *decoded;
    switch (r.kind) {
        case codec::MethodReply::Kind::success:
            return std::move(r.result);
        case codec::MethodReply::Kind::error:
            throw PlatformError(r.errorCode, r.errorMessage, r.errorDetails);
        case codec::MethodReply::Kind::notImplemented:
            break;
    }
    throw NotImplementedError(channel, method);
}

}  // namespace toolkit
