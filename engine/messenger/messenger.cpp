#include "messenger/messenger.h"

#include <utility>

#include "messenger/call_sequence.h"

namespace messenger {

void Messenger::setHandler(const std::string& channel, MessageHandler handler) {
    if (!handler) {
        _handlers.erase(channel);
        return;
    }
    _handlers[channel] = std::move(handler);
}

void Messenger::removeHandler(const std::string& channel) { _handlers.erase(channel); }

void Messenger::setFallbackHandler(FallbackHandler handler) { _fallback = std::move(handler); }

void Messenger::dispatch(const std::string& channel, const std::vector<std::uint8_t>& message,
                         BinaryReply::Sink onReply) {
    auto reply = std::make_unique<BinaryReply>(std::move(onReply));
    if (channel == callSequenceChannel) {
        runCallSequence(*this, message, std::move(reply));
        return;
    }
    const auto it = _handlers.find(channel);
    if (it != _handlers.end()) {
        // A copy: the handler may replace or remove itself while it runs.
        MessageHandler handler = it->second;
        handler(message, std::move(reply));
    } else if (_fallback) {
        FallbackHandler fallback = _fallback;
        fallback(channel, message, std::move(reply));
    }
    // Otherwise `reply` goes out of scope unanswered: the empty "not implemented" answer.
}

}  // namespace messenger
