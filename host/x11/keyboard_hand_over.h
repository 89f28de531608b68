// A hand-over to the keyboard shown on the display: the owner of the keyboard selection is
// summoned with a reply window, and the hand-over is done only once that keyboard answers. Any
// client may own the selection, so an owner that does not answer within the limit is no keyboard
// to hand over to. Meanwhile the owner is looked at again, as the Windows program looks for the
// running copy's window: a keyboard that ended leaves the selection free (the one handing over is
// then to be the keyboard), one that gave way leaves it to another, which is summoned in turn. A
// summons unanswered for a while is sent again, in case it was lost among others.
#pragma once

#include <xcb/xcb.h>

#include <chrono>

#include "first_frame_deadline.h"
#include "keyboard_selection.h"
#include "x11/x11_connection.h"

// How long a hand-over waits for the keyboard's answer: as long as the Windows program waits for
// the running copy's window, longer than a start may take to show.
inline constexpr std::chrono::milliseconds keyboardHandOverLimit = 2 * firstFrameLimit;

class KeyboardHandOver {
public:
    enum class Outcome {
        waiting,     // summoned, no answer yet
        answered,    // the owner, a keyboard, comes to the pointer
        noKeyboard,  // the selection is free: no keyboard runs
        silent,      // its owner did not answer within the limit
    };

    // Summons the selection's owner at once, asking for the answer at `replyWindow`.
    KeyboardHandOver(KeyboardSelection& selection, xcb_window_t replyWindow, std::chrono::milliseconds limit);

    Outcome outcome() const { return _outcome; }
    // The window summoned last: the keyboard that answered, or the owner that stayed silent.
    xcb_window_t owner() const { return _owner; }

    // True when `event` is an answer to this hand-over (the outcome is answered if it came from
    // the owner).
    bool handleEvent(const xcb_generic_event_t& event);
    // When onWakeTime is due while waiting.
    std::chrono::steady_clock::time_point wakeTime() const;
    // Looks at the owner again, summons anew, or gives up once the limit has passed.
    void onWakeTime();

    // A start's whole hand-over, blocking: its reply window on `connection`, which has no other
    // windows yet, so every event it brings meanwhile is this hand-over's.
    static Outcome run(x11::Connection& connection, KeyboardSelection& selection, std::chrono::milliseconds limit);

private:
    void look();

    KeyboardSelection& _selection;
    xcb_window_t _replyWindow;
    std::chrono::steady_clock::time_point _deadline;
    std::chrono::steady_clock::time_point _nextLook;
    std::chrono::steady_clock::time_point _nextSummons;
    xcb_window_t _owner = 0;
    Outcome _outcome = Outcome::waiting;
};
