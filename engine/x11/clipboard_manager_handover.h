// The hand-over of the CLIPBOARD's text to a clipboard manager at exit, so that it outlives the
// program: the manager (the owner of CLIPBOARD_MANAGER) is asked to save the targets named in a
// property of ours (SAVE_TARGETS), reads them from us while we wait, and answers.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "x11/selection_atoms.h"

namespace x11 {

// Single-threaded, as the selection that owns it.
class ClipboardManagerHandover {
public:
    // Asks from `window` on `connection` (both outliving this object).
    ClipboardManagerHandover(xcb_connection_t* connection, xcb_window_t window, const SelectionAtoms& atoms);

    // If a clipboard manager runs, asks it to keep `targets` of the text owned since `since` and
    // hands every event of the connection to `handleEvent` (which serves the manager's reads and
    // passes its answer to takeAnswer) until it answers or `limit` passes. True once the manager
    // answered that it keeps the text.
    bool run(const std::vector<xcb_atom_t>& targets, xcb_timestamp_t since, std::chrono::milliseconds limit,
             const std::function<void(const xcb_generic_event_t*)>& handleEvent);

    // Takes the manager's answer to our request, and says whether `notify` was it.
    bool takeAnswer(const xcb_selection_notify_event_t& notify);

private:
    xcb_connection_t* _connection;
    xcb_window_t _window;
    SelectionAtoms _atoms;
    // The manager's answer to SAVE_TARGETS: unset while waiting.
    std::optional<bool> _answer;
};

}  // namespace x11
