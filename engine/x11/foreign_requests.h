// The selection owner's requests to readers' windows (their properties, their event masks, the
// answers sent to them). They go unchecked: a checked request costs a record and a search per
// request inside xcb until the server's answer passes it, which a flood of requests made grow
// without end. Their sequence numbers are kept here as runs instead, so that the errors they
// cause (a reader gone away) can be claimed rather than left to the host.
#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <deque>

namespace x11 {

// Runs of our requests to readers' windows remembered at most, for their errors: a flood of
// requests makes one run, so this bounds only the odd mix with the host's own requests.
inline constexpr std::size_t maxForeignRequestRuns = 64;

// Single-threaded, as the selection that owns it.
class ForeignRequests {
public:
    // `connection` outlives this object.
    explicit ForeignRequests(xcb_connection_t* connection) : _connection(connection) {}

    // Remembers a request just sent to a reader's window.
    void note(xcb_void_cookie_t cookie);
    // Replaces `property` of a reader's window (unchecked, remembered).
    void changeProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint8_t format,
                        std::uint32_t elements, const void* data);
    // The server answers in order: an event or error numbered `sequence` follows every error of
    // the requests before it, so those need not be remembered any longer.
    void forgetBefore(std::uint32_t sequence);
    // Whether the error numbered `sequence` is of one of these requests.
    bool contains(std::uint32_t sequence) const;
    std::size_t runs() const { return _runs.size(); }

private:
    struct SequenceRun {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
    };

    xcb_connection_t* _connection;
    std::deque<SequenceRun> _runs;
};

}  // namespace x11
