#include "messenger/binary_reply.h"

#include <utility>

namespace messenger {

BinaryReply::BinaryReply(Sink sink) : _sink(std::move(sink)) {}

BinaryReply::~BinaryReply() {
    // Dropped unanswered: the caller still gets its one answer, "not implemented".
    if (!_answered) send({});
}

bool BinaryReply::send(std::vector<std::uint8_t> bytes) {
    if (_answered) return false;
    _answered = true;
    // Released before it runs, so whatever the sink captured goes with this one answer.
    Sink sink = std::move(_sink);
    _sink = nullptr;
    if (sink) sink(std::move(bytes));
    return true;
}

}  // namespace messenger
