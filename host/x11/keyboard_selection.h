// One keyboard per user and X display. The running keyboard owns a selection named after the
// program and the user (a manager selection in the ICCCM style), held by its window once that
// window is shown; the X server frees it when the owner's connection ends, so a killed keyboard
// leaves nothing behind. A later start finds the owner and sends its window a client message
// that asks it to come to the monitor under the pointer and to answer to a window of the start's;
// the keyboard's answer, a client message back naming the keyboard's window, tells the start that
// a keyboard came (any client may own the name; only a keyboard answers).
#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>
#include <vector>

#include "x11/x11_connection.h"

class KeyboardSelection {
public:
    // The selection of this user: `_DORVANEX_KEYBOARD_<uid>`.
    explicit KeyboardSelection(x11::Connection& connection);

    static std::string selectionName(unsigned userId);
    // The atoms the constructor asks for, for Connection::internAtoms.
    static std::vector<std::string> atomNames();

    // The running keyboard's window; 0 when no keyboard is shown.
    xcb_window_t owner();
    // Asks the keyboard of `owner` to come to the pointer and to answer to `replyWindow`. False
    // when that window is gone.
    bool summon(xcb_window_t owner, xcb_window_t replyWindow);
    // Where the summons `event` (handleEvent said summoned) asks for the answer; 0 for none.
    static xcb_window_t replyWindowOf(const xcb_generic_event_t& summons);
    // The keyboard's answer to a summons: its window `window` came to the pointer.
    void answer(xcb_window_t window, xcb_window_t replyWindow);
    // The keyboard window that sent `event`, when it is an answer to `replyWindow`; 0 otherwise.
    xcb_window_t answeringKeyboard(const xcb_generic_event_t& event, xcb_window_t replyWindow) const;

    // Taking the selection needs a server time: `window` (which must select property changes)
    // gets a property written, and the notification of it carries the time to claim().
    void requestClaimTime(xcb_window_t window);
    // The server time of that notification, or nullopt when `event` is not it.
    std::optional<xcb_timestamp_t> claimTime(const xcb_generic_event_t& event, xcb_window_t window) const;

    enum class Claim { taken, heldByAnother, refused };
    // Takes the selection for `window` unless another keyboard holds it (the two started
    // together and that one showed first). An owner `silentOwner`, which did not answer the
    // hand-over, loses it.
    Claim claim(xcb_window_t window, xcb_timestamp_t time, xcb_window_t silentOwner = 0);
    bool owned() const { return _owned; }

    enum class Event {
        none,       // not the selection's
        handled,    // a conversion of the selection, refused: it offers no data
        summoned,   // a later start asks the keyboard to come to the pointer
        takenOver,  // another window owns the selection now (two keyboards claimed it at once)
        released,   // the selection was set to nobody (any client may do so): to be taken again
    };
    // A SelectionClear counts only when the server names another owner: any client may send one.
    Event handleEvent(const xcb_generic_event_t& event, xcb_window_t window);

private:
    x11::Connection& _connection;
    xcb_atom_t _selection;
    xcb_atom_t _summons;
    xcb_atom_t _answer;
    xcb_atom_t _claimTimeProperty;
    bool _owned = false;
};
