/*
 * Queues platform calls as steps in a list and sends them in rounds, each round being the calls up
 * to the next `then`. A round of several calls travels as one message, and its answers are read
 * back in call order, so the first failure is the one thrown. A `then` runs between rounds and
 * inserts its steps right behind itself, where the same loop picks them up. Conditions are settled
 * by the host when the source call is in the same round, and here when it was answered earlier.
 */
#include "toolkit/call_sequence.h"

#include <stdexcept>
#include <utility>

#include "codec/standard_codec.h"
#include "toolkit/platform_errors.h"

namespace toolkit {

namespace {

// The host's end: engine/messenger/call_sequence.h.
const char* const sequenceChannel = "engine/sequence";

// `onlyIf` is a position in the list being sent, not a CallSequence::Index; an unconditional call
// leaves the key out.
codec::EncodableValue entry(const std::string& channel, const std::string& method,
                            const codec::EncodableValue& arguments, std::optional<std::size_t> onlyIf) {
    codec::EncodableMap map{
        {codec::EncodableValue("channel"), codec::EncodableValue(channel)},
        {codec::EncodableValue("call"), codec::EncodableValue(codec::encodeMethodCall({method, arguments}))}};
    if (onlyIf)
        map.emplace_back(codec::EncodableValue("onlyIf"), codec::EncodableValue(static_cast<std::int32_t>(*onlyIf)));
    return codec::EncodableValue(std::move(map));
}

}  // namespace

void checkBool(const std::string& method, const codec::EncodableValue& result) {
    if (!result.is<bool>()) {
        throw PlatformError("bad-reply", "the answer to " + method + " is not a bool", result);
    }
}

// The index follows the order of adding, not of running. With calls 0 and 1, a `then` at 2 and
// calls 3 and 4, what the `then` adds gets 5 and up, although it runs before 3. `_byIndex` can
// keep iterators because inserting into a std::list leaves the existing ones valid.
CallSequence::Index CallSequence::add(Step step) {
    if (_condition) step.onlyIf = _condition;
    const Steps::iterator at = _steps.insert(_insertBefore.value_or(_steps.end()), std::move(step));
    _byIndex.push_back(at);
    return _byIndex.size() - 1;
}

CallSequence::Index CallSequence::call(const MethodChannel& channel, std::string method,
                                       codec::EncodableValue arguments, Check check) {
    Step step;
    step.channel = channel.name();
    step.method = std::move(method);
    step.arguments = std::move(arguments);
    step.check = check;
    return add(std::move(step));
}

void CallSequence::when(Index condition, const std::function<void()>& add) {
    // The range test has to come first, as the second half dereferences the entry. An empty
    // channel marks a `then`, which has no answer to wait on.
    if (condition >= _byIndex.size() || _byIndex[condition]->channel.empty()) {
        throw std::logic_error("CallSequence::when: no such call");
    }
    if (_condition) throw std::logic_error("CallSequence::when: conditions do not nest");
    Step& source = *_byIndex[condition];
    // A check the caller gave is kept. The default makes a non-bool answer throw instead of
    // passing for false.
    if (source.check == nullptr) source.check = &checkBool;
    _condition = condition;
    try {
        add();
    } catch (...) {
        // Without this reset, calls added after a caught exception would still carry the
        // condition.
        _condition.reset();
        throw;
    }
    _condition.reset();
}

void CallSequence::then(std::function<void(CallSequence& next)> next) {
    Step step;
    step.next = std::move(next);
    add(std::move(step));
}

bool CallSequence::made(Index index) const { return index < _byIndex.size() && _byIndex[index]->made; }

const codec::EncodableValue& CallSequence::result(Index index) const {
    if (index >= _byIndex.size()) throw std::out_of_range("CallSequence::result: no such call");
    return _byIndex[index]->result;
}

// The coroutine reads the members after each wait, so the sequence has to stay alive until the
// task ends.
Task<void> CallSequence::run() {
    Steps::iterator from = _steps.begin();
    while (from != _steps.end()) {
        // The round stops at the next `then` or at the end. Two `then`s in a row give `from ==
        // to`, and nothing is sent between them.
        Steps::iterator to = from;
        while (to != _steps.end() && !to->channel.empty()) ++to;
        if (from != to) co_await send(from, to);
        if (to == _steps.end()) break;
        // A `then`: what it adds goes right after it.
        Steps::iterator following = std::next(to);
        // Each insertion goes before this same step, so the added steps keep the order in which
        // they were added.
        _insertBefore = following;
        try {
            to->next(*this);
        } catch (...) {
            _insertBefore.reset();
            throw;
        }
        _insertBefore.reset();
        // Taken only after the callback has run, so it is the first added step if there is one,
        // and `following` otherwise.
        from = std::next(to);
    }
}

Task<void> CallSequence::send(Steps::iterator from, Steps::iterator to) {
    // The calls of this round, with their conditions: on a call of this round, the host reads
    // it; on one answered before, it is read here.
    std::vector<Step*> round;
    codec::EncodableList calls;
    for (Steps::iterator it = from; it != to; ++it) {
        std::optional<std::size_t> onlyIf;
        if (it->onlyIf) {
            const Step& source = *_byIndex[*it->onlyIf];
            // Positions differ from indices once earlier rounds or dropped calls are left out: if
            // the second round is calls 5, 3 and 4, a condition on call 3 is sent as 1.
            std::optional<std::size_t> inRound;
            for (std::size_t i = 0; i < round.size(); ++i) {
                if (round[i] == &source) inRound = i;
            }
            if (inRound) {
                onlyIf = inRound;
            } else if (!source.made || source.result != codec::EncodableValue(true)) {
                continue;  // answered false (or not made) in an earlier round: not made
            }
        }
        round.push_back(&*it);
        calls.push_back(entry(it->channel, it->method, it->arguments, onlyIf));
    }
    // Conditions answered in earlier rounds may have dropped every call.
    if (round.empty()) co_return;
    // A lone call has no condition left to send, since its source would have to be a second call
    // in the round.
    if (round.size() == 1) {
        // One call alone goes as itself.
        Step& step = *round.front();
        step.result = co_await MethodChannel(step.channel).invokeMethod(step.method, step.arguments);
        step.made = true;
        if (step.check) step.check(step.method, step.result);
        co_return;
    }
    const codec::EncodableValue reply =
        co_await MethodChannel(sequenceChannel).invokeMethod("run", codec::EncodableValue(std::move(calls)));
    const codec::EncodableList* answers = reply.get<codec::EncodableList>();
    // Only too many answers are refused here. Too few are normal after a failure: if the second of
    // three calls fails, two answers come back, and reading the second throws before the third is
    // missed.
    if (answers == nullptr || answers->size() > round.size()) {
        throw PlatformError("bad-reply", "the answer to a call sequence is not one item per call", reply);
    }
    for (std::size_t i = 0; i < round.size(); ++i) {
        Step& step = *round[i];
        if (i >= answers->size()) {
            // Ended before this call, yet nothing before it failed.
            throw PlatformError("bad-reply", "a call sequence ended before " + step.method, reply);
        }
        const codec::EncodableValue& answer = (*answers)[i];
        // A null item means the call was skipped, while an empty byte array means it was made and
        // nobody answered. The step keeps `made` false and a null result.
        if (answer.is<std::monostate>()) continue;  // its condition kept it from being made
        const codec::ByteArray* bytes = answer.get<codec::ByteArray>();
        if (bytes == nullptr)
            throw PlatformError("bad-reply", "the answer to " + step.method + " is not bytes", answer);
        // As the engine hands over an empty answer to a call of its own: nobody answered.
        std::optional<std::vector<std::uint8_t>> replyBytes;
        if (!bytes->empty()) replyBytes = *bytes;
        step.result = methodResult(step.channel, step.method, replyBytes);
        step.made = true;
        // Checking inside the loop keeps failures in call order: a malformed answer throws before
        // a later call's error is even decoded.
        if (step.check) step.check(step.method, step.result);
    }
}

}  // namespace toolkit
