// Calls on several channels sent as one message ("engine/sequence"), so that the interface waits
// once for what it would otherwise ask and await one call at a time. The messenger makes them in
// order, each once the one before has answered, and stops after the first whose answer is not a
// success; a call may be made only when an earlier one answered true. Each channel's handler sees
// what it would see were the calls sent and awaited one by one. Main thread, as the messenger.
//
// The message is the method call "run" with a list of calls, each {"channel": string, "call":
// bytes of an encoded method call, "onlyIf": int32, optional, the index of an earlier call}; the
// reply is a success with one item per call the sequence reached: the bytes of its answer
// (empty: nobody answered), or null when its condition kept it from being made. A condition
// whose call answered a success that is not a bool ends the sequence before the call it guards.
#pragma once

#include "messenger/messenger.h"

namespace messenger {

inline constexpr char callSequenceChannel[] = "engine/sequence";

// Answers `message`, the bytes sent on callSequenceChannel, making its calls on `messenger`.
// A message that is not such a list is answered with the error "bad-arguments" and nothing is
// made. `messenger` must outlive the calls' answers.
void runCallSequence(Messenger& messenger, const std::vector<std::uint8_t>& message,
                     std::unique_ptr<BinaryReply> reply);

}  // namespace messenger
