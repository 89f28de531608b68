#include "x11/foreign_requests.h"

#include <algorithm>

namespace x11 {

namespace {

// Sequence numbers wrap: compared by their distance, as the server's timestamps are.
bool isSequenceBefore(std::uint32_t sequence, std::uint32_t than) {
    return static_cast<std::int32_t>(sequence - than) < 0;
}

}  // namespace

void ForeignRequests::note(xcb_void_cookie_t cookie) {
    if (!_runs.empty() && cookie.sequence == _runs.back().last + 1) {
        _runs.back().last = cookie.sequence;  // the usual case: one run while serving
        return;
    }
    _runs.push_back(SequenceRun{cookie.sequence, cookie.sequence});
    if (_runs.size() > maxForeignRequestRuns) {
        // Forgotten: should one of its requests fail, its error reaches the host, which ignores it.
        _runs.pop_front();
    }
}

void ForeignRequests::changeProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint8_t format,
                                     std::uint32_t elements, const void* data) {
    note(xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, window, property, type, format, elements, data));
}

void ForeignRequests::forgetBefore(std::uint32_t sequence) {
    while (!_runs.empty() && isSequenceBefore(_runs.front().last, sequence)) {
        _runs.pop_front();
    }
}

bool ForeignRequests::contains(std::uint32_t sequence) const {
    return std::any_of(_runs.begin(), _runs.end(), [&](const SequenceRun& run) {
        return !isSequenceBefore(sequence, run.first) && !isSequenceBefore(run.last, sequence);
    });
}

}  // namespace x11
