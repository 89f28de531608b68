// Platform calls sent together, so that the interface waits once where it would wait for each
// call in turn: the host makes them in order, each once the one before has answered, and stops
// at the first that fails (docs/channels.md, "engine/sequence"). Every channel's handler sees
// what it would see were the calls awaited one by one; the sequence throws what that first
// failed call would have thrown.
//
//   CallSequence calls;
//   const auto minimized = calls.call(windowControl, "isMinimized", {}, checkBool);
//   calls.when(minimized, [&] { calls.call(windowControl, "restore"); });
//   calls.then([&](CallSequence& next) { next.call(...computed from calls.result(minimized)...); });
//   co_await calls.run();
//
// A call may wait on an earlier one's answer `true` (when); what needs answers computed on the
// interface's side comes in a later round (then), which the sequence sends once the calls before
// it are answered. On the interface's loop only.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "codec/encodable_value.h"
#include "toolkit/method_channel.h"
#include "toolkit/task.h"

namespace toolkit {

class CallSequence {
public:
    using Index = std::size_t;
    // Throws PlatformError("bad-reply") when `result`, `method`'s answer, is not what it should be.
    using Check = void (*)(const std::string& method, const codec::EncodableValue& result);

    CallSequence() = default;
    CallSequence(const CallSequence&) = delete;
    CallSequence& operator=(const CallSequence&) = delete;

    // Adds a call; its answer is checked in turn with the others', so a malformed one ends the
    // sequence there as an awaited call's would.
    Index call(const MethodChannel& channel, std::string method, codec::EncodableValue arguments = {},
               Check check = nullptr);
    // The calls `add` adds are made only when call `condition` answered true (`condition` has a
    // bool check, or one is given it).
    void when(Index condition, const std::function<void()>& add);
    // Once the calls added so far are answered: `next` adds what follows them, before any call
    // added after this one.
    void then(std::function<void(CallSequence& next)> next);

    // Makes every call; throws the first failure.
    Task<void> run();

    // After run: whether call `index` was made, and its answer (null when it was not).
    bool made(Index index) const;
    const codec::EncodableValue& result(Index index) const;

private:
    struct Step {
        std::string channel;  // empty: a `then`
        std::string method;
        codec::EncodableValue arguments;
        Check check = nullptr;
        std::optional<Index> onlyIf;
        std::function<void(CallSequence&)> next;
        bool made = false;
        codec::EncodableValue result;
    };
    using Steps = std::list<Step>;

    Index add(Step step);
    // Sends the calls [from, to); their answers land in the steps, the first failure is thrown.
    Task<void> send(Steps::iterator from, Steps::iterator to);

    Steps _steps;                                  // in the order they are made
    std::vector<Steps::iterator> _byIndex;         // the calls and thens in the order they were added
    std::optional<Steps::iterator> _insertBefore;  // while a `then` adds what follows it
    std::optional<Index> _condition;               // while `when` adds
};

// The check of an answer that must be a bool.
void checkBool(const std::string& method, const codec::EncodableValue& result);

}  // namespace toolkit
