// The incremental transfers (INCR) of the CLIPBOARD selection: a text too large for one request
// goes to a reader's property piece by piece, the next piece each time the reader deletes the
// last, closed by a piece of zero length (ICCCM). One transfer per reader's window and property.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "x11/foreign_requests.h"

namespace x11 {

// Single-threaded, as the selection that owns it.
class IncrTransfers {
public:
    // Serves from `connection` and `ownWindow` (both outliving this object) in pieces of
    // `pieceBytes`; a reader that asks for no piece within `stallLimit` is dropped. Every request
    // to a reader's window is noted in `requests`.
    IncrTransfers(xcb_connection_t* connection, xcb_window_t ownWindow, xcb_atom_t incr, std::size_t pieceBytes,
                  std::chrono::milliseconds stallLimit, ForeignRequests& requests);

    // Texts longer than this go by INCR.
    std::size_t pieceBytes() const { return _pieceBytes; }
    std::size_t count() const { return _transfers.size(); }

    // Announces `data` on (requestor, property) with INCR and its size, and watches the reader's
    // window for its deletions; a transfer to that property under way is dropped for it.
    // `serial` says which text it is.
    void start(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type, std::shared_ptr<const std::string> data,
               std::uint64_t serial);
    // The reader deleted `property` of `requestor`: writes its next piece. Yields the transfer's
    // serial once the closing piece is written (the reader has the text whole), then forgets it.
    std::optional<std::uint64_t> propertyDeleted(xcb_window_t requestor, xcb_atom_t property);
    // Whether a transfer goes to `window`.
    bool isRequestor(xcb_window_t window) const;
    // The reader's window is gone: its transfers end.
    void requestorDestroyed(xcb_window_t requestor);
    // Ends the transfers whose reader has let the stall limit pass since its last piece.
    void dropStalled();
    // Stops watching every reader's window (the owner is going); sends, does not flush.
    void stopWatchingRequestors();

private:
    // A large text going to one reader's property piece by piece.
    struct Transfer {
        xcb_window_t requestor = XCB_WINDOW_NONE;
        xcb_atom_t property = XCB_ATOM_NONE;
        xcb_atom_t type = XCB_ATOM_NONE;
        std::shared_ptr<const std::string> data;
        std::size_t offset = 0;
        bool finished = false;  // the closing zero-length piece is written
        std::chrono::steady_clock::time_point lastProgress;
        std::uint64_t serial = 0;  // of the text it carries
    };

    void continueTransfer(Transfer& transfer);
    void endTransfersOf(xcb_window_t requestor);
    void watchRequestor(xcb_window_t requestor, bool watch);

    xcb_connection_t* _connection;
    xcb_window_t _ownWindow;
    xcb_atom_t _incr;
    std::size_t _pieceBytes;
    std::chrono::milliseconds _stallLimit;
    ForeignRequests& _requests;
    std::vector<Transfer> _transfers;
};

}  // namespace x11
