// The one-shot reply to a message. Dropping it unanswered answers "not implemented"
// (an empty reply), so a caller never hangs; a second answer is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace messenger {

class BinaryReply {
public:
    using Sink = std::function<void(std::vector<std::uint8_t>)>;
    explicit BinaryReply(Sink sink);
    ~BinaryReply();
    BinaryReply(const BinaryReply&) = delete;
    BinaryReply& operator=(const BinaryReply&) = delete;

    // Sends the reply; returns false (and sends nothing) if a reply was already sent.
    bool send(std::vector<std::uint8_t> bytes);
    bool answered() const { return _answered; }

private:
    Sink _sink;
    bool _answered = false;
};

}  // namespace messenger
