// What a platform gives the clipboard channel: putting a text on its clipboard and waking the
// channel at a time. The platform also tells the channel made over it when the text was read or
// the clipboard taken and when the time came (tellTextRead, tellClipboardTaken, tellWake).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace clipboard {

class ClipboardChannel;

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

    ClipboardTransport() = default;
    virtual ~ClipboardTransport() = default;
    // The channel served is the object's own, never copied: a copy serves none, and an
    // assignment keeps the one it had.
    ClipboardTransport(const ClipboardTransport&) {}
    ClipboardTransport& operator=(const ClipboardTransport&) { return *this; }

    // Replaces the clipboard's content with `utf8` (checked already). `done` runs once, at
    // once or later from the platform's loop; the channel asks for no other put meanwhile.
    virtual void put(const std::string& utf8, PutCompletion done) = 0;
    // Asks for one wake-up (tellWake) at `time` or soon after, from the platform's loop,
    // replacing any earlier request; nullopt cancels it.
    virtual void requestWake(std::optional<Clock::time_point> time) = 0;

protected:
    // From the platform's loop, to the channel over this transport; nothing while there is none
    // (before it is made, after it went). The letter on the clipboard was read (pasted).
    void tellTextRead();
    // Another program put something on the clipboard.
    void tellClipboardTaken();
    // The time asked for with requestWake came.
    void tellWake();

private:
    friend class ClipboardChannel;  // sets itself here while it lives
    ClipboardChannel* _channel = nullptr;
};

}  // namespace clipboard
