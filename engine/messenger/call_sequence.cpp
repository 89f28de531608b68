#include "messenger/call_sequence.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codec/standard_codec.h"

namespace messenger {
namespace {

struct Call {
    std::string channel;
    std::vector<std::uint8_t> message;
    std::optional<std::size_t> onlyIf;
};

// More than any interface needs at once; a longer list is refused rather than run.
constexpr std::size_t maxCalls = 256;

common::Result<std::vector<Call>, std::string> readCalls(const std::vector<std::uint8_t>& message) {
    const auto call = codec::decodeMethodCall(message.data(), message.size());
    if (!call.ok()) return common::Unexpected(call.error().message);
    if (call->method != "run") return common::Unexpected("unknown method " + call->method);
    const codec::EncodableList* list = call->arguments.get<codec::EncodableList>();
    if (list == nullptr) return common::Unexpected(std::string("the calls are not a list"));
    if (list->size() > maxCalls) return common::Unexpected("more than " + std::to_string(maxCalls) + " calls");
    std::vector<Call> calls;
    calls.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const codec::EncodableValue& item = (*list)[i];
        const std::string where = "call " + std::to_string(i);
        const codec::EncodableValue* channel = item.find("channel");
        const codec::EncodableValue* bytes = item.find("call");
        if (channel == nullptr || !channel->is<std::string>()) return common::Unexpected(where + " names no channel");
        if (bytes == nullptr || !bytes->is<codec::ByteArray>()) return common::Unexpected(where + " carries no call");
        Call c{*channel->get<std::string>(), *bytes->get<codec::ByteArray>(), std::nullopt};
        if (const codec::EncodableValue* onlyIf = item.find("onlyIf")) {
            const std::int32_t* index = onlyIf->get<std::int32_t>();
            if (index == nullptr || *index < 0 || static_cast<std::size_t>(*index) >= i) {
                return common::Unexpected(where + " depends on no earlier call");
            }
            c.onlyIf = static_cast<std::size_t>(*index);
        }
        calls.push_back(std::move(c));
    }
    return calls;
}

// One sequence on its way: kept alive by the answer it waits for.
class Run : public std::enable_shared_from_this<Run> {
public:
    Run(Messenger& messenger, std::vector<Call> calls, std::unique_ptr<BinaryReply> reply)
        : _messenger(messenger), _calls(std::move(calls)), _reply(std::move(reply)) {}

    // Makes calls until one waits for its answer, or the sequence is over.
    void go() {
        while (!_stopped && makeNextCall()) {
            if (_waiting) return;  // answered() goes on
        }
        _reply->send(codec::encodeSuccessReply(codec::EncodableValue(std::move(_results))));
    }

private:
    enum class Condition { met, unmet, unreadable };

    Condition conditionOf(const Call& call) const {
        if (!call.onlyIf) return Condition::met;
        const codec::ByteArray* answer = _results[*call.onlyIf].get<codec::ByteArray>();
        if (answer == nullptr) return Condition::unmet;  // not made itself
        const auto reply = codec::decodeReply(answer->data(), answer->size());
        const bool* value = reply.ok() ? reply->result.get<bool>() : nullptr;
        if (value == nullptr) return Condition::unreadable;
        return *value ? Condition::met : Condition::unmet;
    }

    // False when no call is left to make.
    bool makeNextCall() {
        while (_results.size() < _calls.size()) {
            const Call& call = _calls[_results.size()];
            switch (conditionOf(call)) {
                case Condition::unmet:
                    _results.emplace_back();
                    continue;
                case Condition::unreadable:
                    return false;
                case Condition::met:
                    break;
            }
            _waiting = true;
            _dispatching = true;
            _messenger.dispatch(
                call.channel, call.message,
                [self = shared_from_this()](std::vector<std::uint8_t> bytes) { self->answered(std::move(bytes)); });
            _dispatching = false;
            return true;
        }
        return false;
    }

    void answered(std::vector<std::uint8_t> bytes) {
        const auto reply = codec::decodeReply(bytes.data(), bytes.size());
        _stopped = bytes.empty() || !reply.ok() || reply->kind != codec::MethodReply::Kind::success;
        _results.emplace_back(codec::ByteArray(std::move(bytes)));
        _waiting = false;
        if (!_dispatching) go();  // answered later: the sequence goes on from here
    }

    Messenger& _messenger;
    std::vector<Call> _calls;
    std::unique_ptr<BinaryReply> _reply;
    codec::EncodableList _results;
    bool _waiting = false;
    bool _dispatching = false;
    bool _stopped = false;
};

}  // namespace

void runCallSequence(Messenger& messenger, const std::vector<std::uint8_t>& message,
                     std::unique_ptr<BinaryReply> reply) {
    auto calls = readCalls(message);
    if (!calls.ok()) {
        reply->send(codec::encodeErrorReply("bad-arguments", "engine/sequence: " + calls.error(), {}));
        return;
    }
    std::make_shared<Run>(messenger, std::move(calls).value(), std::move(reply))->go();
}

}  // namespace messenger
