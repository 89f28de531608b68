// Whether a paste request may type into the window that has the keyboard focus now: only into
// the window that had it when the press behind the letter began, and only soon after. Portable
// and pure: the host notes the focused window at each press, the clipboard channel says what
// became of each letter, and the paste request asks before it types.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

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
    noPress,       // no letter of a press on the keyboard is waiting for its paste
};

// The error codes of the refused verdicts, and the messages that say why.
const char* pasteVerdictCode(PasteVerdict verdict);
const char* pasteVerdictMessage(PasteVerdict verdict);

// A letter belongs to the press that was the last one when its clipboard request came (the
// interface asks as the press ends); a paste request belongs to the letter the clipboard took
// before it, in order. Letters the clipboard refused or dropped never reach a paste, so they
// take no press with them and leave no note for a later paste to be judged by.
class PasteFocusGuard {
public:
    explicit PasteFocusGuard(const loop::Clock& clock, std::chrono::milliseconds limit = pasteAfterPressLimit);

    // A press begins on the keyboard (the pointer goes down, or assistive technology presses a key).
    void notePress(FocusedWindow focused);
    // The clipboard channel: letter `id` was asked for, then put on the clipboard or given up.
    void letterAsked(std::uint64_t id);
    void letterPut(std::uint64_t id);
    void letterGivenUp(std::uint64_t id);
    // A paste request comes while `focused` has the focus: judged by its letter's press.
    PasteVerdict admit(FocusedWindow focused);

    // Letters asked for and not put or given up yet, and letters put whose paste has not come.
    std::size_t lettersAsked() const { return _asked.size(); }
    std::size_t lettersPut() const { return _put.size(); }

private:
    struct Press {
        FocusedWindow focused;
        std::int64_t timeMicros;
    };
    struct Letter {
        std::uint64_t id;
        std::optional<Press> press;
    };
    bool isLate(const Press& press, std::int64_t nowMicros) const;

    const loop::Clock& _clock;
    std::int64_t _limitMicros;
    std::optional<Press> _lastPress;
    std::deque<Letter> _asked;
    std::deque<Letter> _put;
};
