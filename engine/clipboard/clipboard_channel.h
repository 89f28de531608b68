// The "engine/clipboard" channel: the interface's "setText" {"text"} puts a letter on the system
// clipboard through a platform's ClipboardTransport. The policy lives here, the same on every
// platform: a new letter waits until the one before it was read, the clipboard was taken by
// someone else, or the hand-over deadline passed, so a paste handled late still gets its own
// letter; at most one letter waits, and one that cannot go on within the deadline of its own
// request is dropped, never typed late into whatever window has the focus by then; a clipboard
// held open by another program is tried again up to the busy limit. Nothing here blocks: the
// channel asks the platform to wake it. One thread, the platform loop's.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "clipboard/clipboard_error.h"
#include "clipboard/clipboard_transport.h"
#include "messenger/messenger.h"

namespace clipboard {

inline constexpr char clipboardChannelName[] = "engine/clipboard";

// How long a letter on the clipboard keeps the next one waiting for its paste, and how long a
// letter may wait at all from its request: long enough for a busy target to handle its Ctrl+V,
// short enough that a letter never lands long after its click.
inline constexpr std::chrono::milliseconds defaultHandoverDeadline{1000};
// How long a letter keeps trying while another program holds the clipboard open; a loaded
// machine can keep a reader from closing it for hundreds of milliseconds.
inline constexpr std::chrono::milliseconds defaultBusyLimit{1000};
inline constexpr std::chrono::milliseconds defaultBusyRetry{10};

struct ClipboardTimings {
    std::chrono::milliseconds handoverDeadline = defaultHandoverDeadline;
    std::chrono::milliseconds busyLimit = defaultBusyLimit;
    std::chrono::milliseconds busyRetry = defaultBusyRetry;
};

// What became of one letter, for whoever must tie it to its click (the paste request's guard):
// asked for when its request came, then put on the clipboard or given up (refused or dropped).
// Letters are numbered from 1 in the order of their requests; `text` is the letter's own.
enum class LetterEvent { asked, put, givenUp };
using LetterObserver = std::function<void(LetterEvent event, std::uint64_t letter, const std::string& text)>;

class ClipboardChannel {
public:
    using Completion = std::function<void(const ClipboardResult&)>;
    using Now = std::function<Clock::time_point()>;

    // `transport` outlives the channel and serves no other channel meanwhile: it tells this one
    // of reads, takings and wake-ups. `now` is the clock the deadlines are counted on.
    explicit ClipboardChannel(ClipboardTransport& transport, ClipboardTimings timings = {}, Now now = &Clock::now);
    // A letter still waiting is dropped unanswered: its reply goes with the engine. The
    // transport tells nobody from now on.
    ~ClipboardChannel();
    ClipboardChannel(const ClipboardChannel&) = delete;
    ClipboardChannel& operator=(const ClipboardChannel&) = delete;

    // Installs "setText" {"text": string} on `messenger`: success (null) once the clipboard
    // holds the text; else an error whose code replyCode names ("bad-arguments" for a missing,
    // non-string or unfit text, "busy", "timed-out", "failed"). The channel must outlive the
    // handler's use (remove it or destroy the messenger first).
    void install(messenger::Messenger& messenger);

    // Puts `utf8` on the clipboard by the policy above; `done` runs once, at once for a refused
    // letter, else when it is on the clipboard or dropped.
    void setText(std::string utf8, Completion done);

    // Told of every letter from now on; replaces the observer before. The observer may call
    // textRead when it hears of a put: the next letter then goes on after this one is answered.
    void setLetterObserver(LetterObserver observer) { _observer = std::move(observer); }

    // From the transport: the letter on the clipboard was read (pasted). Also from the host when
    // it typed the letter with a key of its own: no paste will read it, and the next letter
    // need not wait for one.
    void textRead();
    // From the transport: another program put something on the clipboard.
    void clipboardTaken();
    // From the transport: the time asked for with requestWake came.
    void wake();

    // Letters asked for and not on the clipboard yet: the one going on, and one behind it.
    std::size_t lettersWaiting() const { return _letters.size(); }

private:
    struct Letter {
        std::uint64_t id;
        std::string text;
        Completion done;
        Clock::time_point asked;
        std::optional<Clock::time_point> firstRefusal;  // of a clipboard held open
        std::optional<Clock::time_point> retryAt;
        bool tried = false;  // has been offered to the transport: it is going on
    };

    void serve();
    void serveOnce();
    void startPut();
    void onPut(const PutResult& result);
    void finish(const ClipboardResult& result);
    void askWake(std::optional<Clock::time_point> time);

    void tell(LetterEvent event, const Letter& letter) const {
        if (_observer) _observer(event, letter.id, letter.text);
    }

    ClipboardTransport& _transport;
    ClipboardTimings _timings;
    LetterObserver _observer;
    std::uint64_t _lastLetter = 0;
    Now _now;
    // The front one is next to go on; a second may wait behind it only once it is going on.
    std::deque<Letter> _letters;
    // The letter on the clipboard keeps the next one waiting until then, unless read or taken.
    std::optional<Clock::time_point> _unreadUntil;
    std::optional<Clock::time_point> _wakeAt;
    bool _putting = false;
    bool _serving = false;
    bool _serveAgain = false;
    // Cleared by the destructor: a put that answers after it changes nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace clipboard
