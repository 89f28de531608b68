// What a platform gives the clipboard channel: putting a text on its clipboard and waking the
// channel at a time. The platform also tells the channel when the text was read or the
// clipboard taken (ClipboardChannel::textRead, clipboardTaken) and when the time came (wake).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace clipboard {

using Clock = std::chrono::steady_clock;

enum class PutStatus {
    put,     // the text is the clipboard's now
    busy,    // another program holds the clipboard open this moment: try again
    failed,  // the system refused
};

struct PutResult {
    PutStatus status = PutStatus::put;
    std::string message;  // why, when failed
};

class ClipboardTransport {
public:
    using PutCompletion = std::function<void(const PutResult&)>;

    virtual ~ClipboardTransport() = default;

    // Replaces the clipboard's content with `utf8` (checked already). `done` runs once, at
    // once or later from the platform's loop; the channel asks for no other put meanwhile.
    virtual void put(const std::string& utf8, PutCompletion done) = 0;
    // Asks for one ClipboardChannel::wake at `time` or soon after, from the platform's loop,
    // replacing any earlier request; nullopt cancels it.
    virtual void requestWake(std::optional<Clock::time_point> time) = 0;
};

}  // namespace clipboard
