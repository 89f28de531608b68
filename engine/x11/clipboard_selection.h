// The CLIPBOARD selection of the X11 host: owns it on the host's connection and window and serves
// the text to whoever asks, as the ICCCM describes (text targets, TARGETS, TIMESTAMP, MULTIPLE,
// and INCR for texts larger than one request, see IncrTransfers), and hands it to a clipboard
// manager at exit (ClipboardManagerHandover). The host's event loop hands it every event; it
// keeps the ones that are its own.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard/clipboard_error.h"
#include "common/result.h"
#include "x11/clipboard_manager_handover.h"
#include "x11/foreign_requests.h"
#include "x11/incr_transfers.h"
#include "x11/selection_atoms.h"

namespace x11 {

using clipboard::ClipboardError;
using clipboard::ClipboardFailure;
using clipboard::ClipboardResult;

// What became of the text we own, for the clipboard channel's hand-over.
enum class SelectionHandOver {
    read,   // a reader has received the text whole
    taken,  // another client owns CLIPBOARD now
};

// How long a reader may leave an incremental transfer without asking for the next piece before
// the transfer is dropped: a reader that died must not keep the text's copy forever.
inline constexpr std::chrono::milliseconds defaultTransferStallLimit{5'000};

struct ClipboardSelectionOptions {
    // Texts longer than this go in pieces of this size (INCR). 0: the server's request limit,
    // at most 256 KiB.
    std::size_t pieceBytes = 0;
    std::chrono::milliseconds transferStallLimit = defaultTransferStallLimit;
};

// Owns CLIPBOARD for `window` on `connection` (both the host's, both outliving this object) and
// serves its text. Single-threaded: every call and handleEvent on the thread of the host's loop.
class ClipboardSelection {
public:
    using Completion = std::function<void(const ClipboardResult&)>;
    using HandOverListener = std::function<void(SelectionHandOver)>;

    // Interns its atoms and adds PropertyChangeMask to this client's event mask on `window`
    // (keeping the rest of it); a host that later sets the window's event mask must keep that bit.
    static common::Result<std::unique_ptr<ClipboardSelection>, std::string> create(
        xcb_connection_t* connection, xcb_window_t window, ClipboardSelectionOptions options = {});

    ClipboardSelection(const ClipboardSelection&) = delete;
    ClipboardSelection& operator=(const ClipboardSelection&) = delete;
    // Gives up the selection if still held; does not hand over (see handOverToManager).
    ~ClipboardSelection();

    // Makes `utf8` the CLIPBOARD's text. `time` is the timestamp of the user event that asked
    // for it; XCB_CURRENT_TIME asks the server for one first (one round of events, as the ICCCM
    // forbids owning with CurrentTime). `done` runs once the server has made this window the
    // owner, or failed: at once for a given time or invalid text, else from handleEvent. Texts
    // are taken in call order.
    void setText(std::string utf8, xcb_timestamp_t time, Completion done);

    // Handles `event` when it is the selection's own (a request for its text, the loss of the
    // selection, a reader's progress through a transfer, an error of its requests to a reader,
    // the timestamp it waited for, the manager's answer) and says whether it was.
    bool handleEvent(const xcb_generic_event_t* event);

    // At exit: if a clipboard manager runs and the text is still ours, asks it to keep the text
    // (SAVE_TARGETS) and serves its reads until it answers or `limit` passes. Events of the
    // connection that are not the selection's are dropped meanwhile. True once the manager
    // answered that it keeps the text.
    bool handOverToManager(std::chrono::milliseconds limit);

    // Told, from handleEvent, each time a reader received the current text and when the
    // selection is lost; nullptr stops it.
    void setHandOverListener(HandOverListener listener) { _handOverListener = std::move(listener); }

    bool ownsClipboard() const { return _owned.has_value(); }
    // Incremental transfers under way (readers of a large text).
    std::size_t transfersInProgress() const { return _transfers.count(); }
    // Runs of requests to readers' windows whose errors may still come (bounded, see
    // maxForeignRequestRuns).
    std::size_t foreignRequestRuns() const { return _foreignRequests.runs(); }
    const SelectionAtoms& atoms() const { return _atoms; }

private:
    struct OwnedText {
        std::shared_ptr<const std::string> utf8;
        // The same text in Latin-1 when every character fits, for STRING.
        std::shared_ptr<const std::string> latin1;
        xcb_timestamp_t since = XCB_CURRENT_TIME;
        std::uint64_t serial = 0;  // which text this is, for a transfer that outlives it
    };
    struct WaitingText {
        OwnedText text;
        xcb_timestamp_t time = XCB_CURRENT_TIME;  // CurrentTime: waits for the server's
        Completion done;
    };

    ClipboardSelection(xcb_connection_t* connection, xcb_window_t window, SelectionAtoms atoms,
                       ClipboardSelectionOptions options, std::size_t pieceBytes);

    void take(OwnedText text, xcb_timestamp_t time, const Completion& done);
    void serveRequest(const xcb_selection_request_event_t& request);
    // Puts `target` of the text on (requestor, property); false when it cannot be served.
    bool convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property);
    bool convertMultiple(xcb_window_t requestor, xcb_atom_t property);
    // Puts the text on the reader's property; true when it went whole, false when it goes by INCR.
    bool writeData(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
                   const std::shared_ptr<const std::string>& data);
    void tell(SelectionHandOver handOver);

    xcb_connection_t* _connection;
    xcb_window_t _window;
    SelectionAtoms _atoms;
    std::optional<OwnedText> _owned;
    std::uint64_t _lastSerial = 0;
    HandOverListener _handOverListener;
    // A text target went whole to a reader during the request being served.
    bool _servedWhole = false;
    std::deque<WaitingText> _waitingForTime;
    ForeignRequests _foreignRequests;
    IncrTransfers _transfers;
    ClipboardManagerHandover _handover;
};

// Latin-1 bytes of `utf8` when every character is at most U+00FF, for STRING; nothing otherwise.
std::optional<std::string> latin1FromUtf8(std::string_view utf8);

}  // namespace x11
