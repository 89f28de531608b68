/*
 * Runs each send as a small state machine driven by the reader's deletions. start() records an
 * entry and announces it, then each matching propertyDeleted() moves that entry one piece on,
 * until an empty piece finishes it and it is erased. A destroyed window or a stall ends entries
 * early. The methods share _transfers, and a reader's window is to stay watched while an entry
 * names it, so code that erases entries must settle the watch too.
 */
#include "x11/incr_transfers.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace x11 {

IncrTransfers::IncrTransfers(xcb_connection_t* connection, xcb_window_t ownWindow, xcb_atom_t incr,
                             std::size_t pieceBytes, std::chrono::milliseconds stallLimit, ForeignRequests& requests)
    : _connection(connection),
      _ownWindow(ownWindow),
      _incr(incr),
      _pieceBytes(pieceBytes),
      _stallLimit(stallLimit),
      _requests(requests) {}

void IncrTransfers::start(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
                          std::shared_ptr<const std::string> data, std::uint64_t serial) {
    // The deletions are seen only once we listen, so listen first.
    watchRequestor(requestor, true);
    // The announcement is one 32-bit value, so a larger text is announced as UINT32_MAX while its
    // pieces still carry all of it.
    const std::uint32_t size = static_cast<std::uint32_t>(std::min<std::size_t>(data->size(), UINT32_MAX));
    _requests.changeProperty(requestor, property, _incr, 32, 1, &size);
    std::erase_if(_transfers, [&](const Transfer& transfer) {
        return transfer.requestor == requestor && transfer.property == property;
    });
    // No piece goes out yet: the reader's deletion of the announcement asks for the first. The
    // stall clock starts now, so a reader that never deletes the announcement is dropped too.
    _transfers.push_back(
        Transfer{requestor, property, type, std::move(data), 0, false, std::chrono::steady_clock::now(), serial});
}

std::optional<std::uint64_t> IncrTransfers::propertyDeleted(xcb_window_t requestor, xcb_atom_t property) {
    // The reader took the last piece: the next one, then the closing empty one.
    std::optional<std::uint64_t> readWhole;
    for (Transfer& transfer : _transfers) {
        if (transfer.requestor == requestor && transfer.property == property) {
            continueTransfer(transfer);
            if (transfer.finished) {
                readWhole = transfer.serial;
            }
            break;
        }
    }
    std::erase_if(_transfers, [](const Transfer& transfer) { return transfer.finished; });
    // The watch belongs to the window, not the property, so it stays until the reader's last
    // transfer ends.
    if (!isRequestor(requestor)) {
        watchRequestor(requestor, false);
        xcb_flush(_connection);
    }
    return readWhole;
}

bool IncrTransfers::isRequestor(xcb_window_t window) const {
    return std::any_of(_transfers.begin(), _transfers.end(),
                       [&](const Transfer& transfer) { return transfer.requestor == window; });
}

void IncrTransfers::requestorDestroyed(xcb_window_t requestor) {
    // No unwatching here: the window that carried the event mask no longer exists.
    std::erase_if(_transfers, [&](const Transfer& transfer) { return transfer.requestor == requestor; });
}

void IncrTransfers::dropStalled() {
    const auto now = std::chrono::steady_clock::now();
    // endTransfersOf() erases from _transfers, which would invalidate the loop's iterators, so the
    // windows are gathered first. A window listed twice does no harm: its second call erases and
    // sends nothing.
    std::vector<xcb_window_t> stalled;
    for (const Transfer& transfer : _transfers) {
        if (now - transfer.lastProgress > _stallLimit) {
            stalled.push_back(transfer.requestor);
        }
    }
    for (xcb_window_t requestor : stalled) {
        endTransfersOf(requestor);
    }
}

void IncrTransfers::stopWatchingRequestors() {
    for (const Transfer& transfer : _transfers) {
        watchRequestor(transfer.requestor, false);
    }
}

void IncrTransfers::continueTransfer(Transfer& transfer) {
    // With pieces of 7 bytes, a text of 8 gives lengths 7, 1, 0 and one of 14 gives 7, 7, 0: a
    // short piece does not finish the transfer, only the empty one does.
    const std::size_t length = std::min(_pieceBytes, transfer.data->size() - transfer.offset);
    _requests.changeProperty(transfer.requestor, transfer.property, transfer.type, 8,
                             static_cast<std::uint32_t>(length), transfer.data->data() + transfer.offset);
    xcb_flush(_connection);
    transfer.offset += length;
    transfer.finished = length == 0;
    transfer.lastProgress = std::chrono::steady_clock::now();
}

void IncrTransfers::endTransfersOf(xcb_window_t requestor) {
    const auto before = _transfers.size();
    std::erase_if(_transfers, [&](const Transfer& transfer) { return transfer.requestor == requestor; });
    if (_transfers.size() != before) {
        watchRequestor(requestor, false);
        xcb_flush(_connection);
    }
}

void IncrTransfers::watchRequestor(xcb_window_t requestor, bool watch) {
    if (requestor == _ownWindow) {
        return;  // our own window keeps the host's mask, which has PropertyChangeMask already
    }
    // Structure events report the window's destruction. The mask is this client's own, so setting
    // it leaves other clients' masks alone.
    const std::uint32_t mask = watch ? XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY : 0;
    // The reader may be gone already: its BadWindow is discarded rather than left to the host.
    _requests.note(xcb_change_window_attributes(_connection, requestor, XCB_CW_EVENT_MASK, &mask));
}

}  // namespace x11
