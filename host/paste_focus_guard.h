// Whether a paste request may type into the window that has the keyboard focus now: only into
// the window that had it when the press behind the request began, and only soon after. Portable
// and pure: the host notes the focused window at each press and asks before it types.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

#include "loop/event_loop.h"

// A window as the platform names it (an HWND, an X window id); 0 is no window.
using FocusedWindow = std::uint64_t;

// How long after its press a paste may still be typed: longer than the clipboard's 1 s wait
// for the letter before to be pasted, so that a letter queued behind a slow target still goes.
inline constexpr std::chrono::milliseconds pasteAfterPressLimit{2000};

enum class PasteVerdict {
    type,          // the press's window still has the focus, and the press was recent
    focusChanged,  // another window has the focus now
    tooLate,       // the press began longer ago than the limit
    noPress,       // no press on the keyboard is waiting for its paste
};

// The error codes of the refused verdicts, and the messages that say why.
const char* pasteVerdictCode(PasteVerdict verdict);
const char* pasteVerdictMessage(PasteVerdict verdict);

// Each press may bring one paste request, and requests come in the order of their presses; so
// a request is matched with the oldest press not matched yet. A press that brings none (the
// title bar, the help, a slide off a key) leaves its note behind: it is passed over once it is
// older than the limit and a later press is made, or a recent one waits, with the same window
// focused, since a request matched past it still types into the window its own press saw. A
// note of another window is never passed over: a queued letter would then pour into the window
// the user went to.
class PasteFocusGuard {
public:
    explicit PasteFocusGuard(const loop::Clock& clock, std::chrono::milliseconds limit = pasteAfterPressLimit);

    // A press begins on the keyboard (the pointer goes down, or assistive technology presses a key).
    void notePress(FocusedWindow focused);
    // A paste request comes while `focused` has the focus: matches it with its press and judges.
    PasteVerdict admit(FocusedWindow focused);

    // Presses not matched with a request yet.
    std::size_t waitingPresses() const { return _presses.size(); }

private:
    struct Press {
        FocusedWindow focused;
        std::int64_t timeMicros;
    };
    bool isLate(const Press& press, std::int64_t nowMicros) const;

    const loop::Clock& _clock;
    std::int64_t _limitMicros;
    std::deque<Press> _presses;
};
