// Named channels on the host's side: a handler per channel receives the bytes of a message
// and a one-shot reply. Used on one thread (the host's main thread); not thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "messenger/binary_reply.h"

namespace messenger {

using MessageHandler =
    std::function<void(const std::vector<std::uint8_t>& message, std::unique_ptr<BinaryReply> reply)>;
// Receives messages of every channel that has no handler of its own (test embedders record them).
using FallbackHandler = std::function<void(const std::string& channel, const std::vector<std::uint8_t>& message,
                                           std::unique_ptr<BinaryReply> reply)>;

class Messenger {
public:
    // Installs (or replaces) the handler of `channel`; an empty handler removes it.
    void setHandler(const std::string& channel, MessageHandler handler);
    void removeHandler(const std::string& channel);
    // Installs (or, when empty, removes) the handler of channels without a handler of their own;
    // without one such messages are answered empty ("not implemented").
    void setFallbackHandler(FallbackHandler handler);

    // Delivers `message` to the channel's handler; `onReply` runs once with the answer
    // (empty bytes when there is no handler or the handler dropped its reply). The messenger
    // answers "engine/sequence" itself, making the calls it carries (call_sequence.h).
    void dispatch(const std::string& channel, const std::vector<std::uint8_t>& message, BinaryReply::Sink onReply);

private:
    std::map<std::string, MessageHandler> _handlers;
    FallbackHandler _fallback;
};

}  // namespace messenger
