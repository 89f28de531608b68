#include "x11/clipboard_selection.h"

#include <algorithm>
#include <array>
#include <utility>

#include "clipboard/clipboard_text.h"
#include "common/utf8.h"
#include "x11/event_type.h"
#include "x11/xcb_reply.h"

namespace x11 {

namespace {

constexpr std::size_t largestPieceBytes = 256 * 1024;
// Room for a ChangeProperty request's own fields within the server's request limit.
constexpr std::size_t changePropertyHeaderBytes = 64;

// Timestamps wrap after 49 days; the server compares them the same way.
bool isEarlier(xcb_timestamp_t time, xcb_timestamp_t than) { return static_cast<std::int32_t>(time - than) < 0; }

}  // namespace

std::optional<std::string> latin1FromUtf8(std::string_view utf8) {
    std::vector<char32_t> codePoints;
    if (common::decodeUtf8(utf8.data(), utf8.size(), codePoints) != 0) {
        return std::nullopt;
    }
    std::string latin1;
    latin1.reserve(codePoints.size());
    for (char32_t codePoint : codePoints) {
        if (codePoint > 0xFF) {
            return std::nullopt;
        }
        latin1.push_back(static_cast<char>(codePoint));
    }
    return latin1;
}

common::Result<std::unique_ptr<ClipboardSelection>, std::string> ClipboardSelection::create(
    xcb_connection_t* connection, xcb_window_t window, ClipboardSelectionOptions options) {
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        return common::Unexpected(std::string("clipboard: no X connection"));
    }
    SelectionAtoms atoms;
    const std::array<std::pair<xcb_atom_t*, std::string_view>, 11> names = {{
        {&atoms.clipboard, "CLIPBOARD"},
        {&atoms.targets, "TARGETS"},
        {&atoms.timestamp, "TIMESTAMP"},
        {&atoms.multiple, "MULTIPLE"},
        {&atoms.atomPair, "ATOM_PAIR"},
        {&atoms.utf8String, "UTF8_STRING"},
        {&atoms.text, "TEXT"},
        {&atoms.incr, "INCR"},
        {&atoms.clipboardManager, "CLIPBOARD_MANAGER"},
        {&atoms.saveTargets, "SAVE_TARGETS"},
        {&atoms.timestampProperty, "_DORVANEX_SELECTION_TIME"},
    }};
    // All requests first, then the replies: one round trip.
    std::array<xcb_intern_atom_cookie_t, names.size() + 1> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        cookies[i] =
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(names[i].second.size()), names[i].second.data());
    }
    constexpr std::string_view saveTargetsName = "_DORVANEX_SAVE_TARGETS";
    cookies[names.size()] =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(saveTargetsName.size()), saveTargetsName.data());
    xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(connection, window);
    bool interned = true;
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
        if (!reply) {
            interned = false;
            continue;
        }
        if (i < names.size()) {
            *names[i].first = reply->atom;
        } else {
            atoms.saveTargetsProperty = reply->atom;
        }
    }
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, attributesCookie, nullptr));
    if (!interned) {
        return common::Unexpected(std::string("clipboard: the X server did not intern the selection's atoms"));
    }
    if (!attributes) {
        return common::Unexpected(std::string("clipboard: the selection's window does not exist"));
    }
    // The timestamp we ask for arrives as a PropertyNotify on our window.
    const std::uint32_t eventMask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &eventMask);

    std::size_t pieceBytes = options.pieceBytes;
    if (pieceBytes == 0) {
        const std::size_t requestBytes = static_cast<std::size_t>(xcb_get_maximum_request_length(connection)) * 4;
        pieceBytes = std::min(largestPieceBytes, requestBytes - changePropertyHeaderBytes);
    }
    return std::unique_ptr<ClipboardSelection>(new ClipboardSelection(connection, window, atoms, options, pieceBytes));
}

ClipboardSelection::ClipboardSelection(xcb_connection_t* connection, xcb_window_t window, SelectionAtoms atoms,
                                       ClipboardSelectionOptions options, std::size_t pieceBytes)
    : _connection(connection),
      _window(window),
      _atoms(atoms),
      _foreignRequests(connection),
      _transfers(connection, window, atoms.incr, pieceBytes, options.transferStallLimit, _foreignRequests),
      _handover(connection, window, atoms) {}

ClipboardSelection::~ClipboardSelection() {
    _transfers.stopWatchingRequestors();
    if (_owned) {
        xcb_set_selection_owner(_connection, XCB_WINDOW_NONE, _atoms.clipboard, _owned->since);
    }
    xcb_flush(_connection);
}

void ClipboardSelection::setText(std::string utf8, xcb_timestamp_t time, Completion done) {
    if (ClipboardResult checked = clipboard::checkClipboardText(utf8); !checked.ok()) {
        done(checked);
        return;
    }
    OwnedText text;
    text.serial = ++_lastSerial;
    if (std::optional<std::string> latin1 = latin1FromUtf8(utf8)) {
        text.latin1 = std::make_shared<const std::string>(std::move(*latin1));
    }
    text.utf8 = std::make_shared<const std::string>(std::move(utf8));
    if (time != XCB_CURRENT_TIME && _waitingForTime.empty()) {
        take(std::move(text), time, done);
        return;
    }
    if (time == XCB_CURRENT_TIME) {
        // A zero-length append changes nothing but is answered by a PropertyNotify that carries
        // the server's time; texts waiting for one are taken in order as the notifications arrive.
        xcb_change_property(_connection, XCB_PROP_MODE_APPEND, _window, _atoms.timestampProperty, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(_connection);
    }
    // A text with its own time behind one that waits for the server's waits too: call order.
    _waitingForTime.push_back(WaitingText{std::move(text), time, std::move(done)});
}

void ClipboardSelection::take(OwnedText text, xcb_timestamp_t time, const Completion& done) {
    xcb_set_selection_owner(_connection, _window, _atoms.clipboard, time);
    // The server ignores an owner change older than the last one: only asking tells.
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(_connection, xcb_get_selection_owner(_connection, _atoms.clipboard), nullptr));
    if (!owner || owner->owner != _window) {
        // The text we held, if any, is no longer the clipboard's either.
        _owned.reset();
        done(clipboard::clipboardFailed(ClipboardFailure::failed,
                                        owner ? "another program took the clipboard later than this text's time"
                                              : "the X server did not answer for the clipboard's owner"));
        return;
    }
    // Already the owner, the server kept its own later time for the selection: so do we.
    text.since = _owned && isEarlier(time, _owned->since) ? _owned->since : time;
    _owned = std::move(text);
    done(ClipboardResult{});
}

bool ClipboardSelection::handleEvent(const xcb_generic_event_t* event) {
    _transfers.dropStalled();
    // The server answers in order: what it sends now follows any error of the requests before.
    _foreignRequests.forgetBefore(event->full_sequence);
    switch (eventType(*event)) {
        case 0: {
            // An error of a request to a reader's window (the reader went away): ours to drop.
            return _foreignRequests.contains(event->full_sequence);
        }
        case XCB_SELECTION_REQUEST: {
            const auto& request = *reinterpret_cast<const xcb_selection_request_event_t*>(event);
            if (request.owner != _window) {
                return false;
            }
            serveRequest(request);
            return true;
        }
        case XCB_SELECTION_CLEAR: {
            const auto& clear = *reinterpret_cast<const xcb_selection_clear_event_t*>(event);
            if (clear.owner != _window || clear.selection != _atoms.clipboard) {
                return false;
            }
            // Transfers under way keep their own copy and finish (ICCCM); new requests are refused.
            _owned.reset();
            tell(SelectionHandOver::taken);
            return true;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto& notify = *reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (notify.window == _window) {
                if (notify.atom != _atoms.timestampProperty || notify.state != XCB_PROPERTY_NEW_VALUE) {
                    return false;
                }
                // This notification's time is the first waiting text's; those after it that came
                // with their own time follow at once.
                bool timeUsed = false;
                while (!_waitingForTime.empty() && (!timeUsed || _waitingForTime.front().time != XCB_CURRENT_TIME)) {
                    WaitingText waiting = std::move(_waitingForTime.front());
                    _waitingForTime.pop_front();
                    const bool own = waiting.time != XCB_CURRENT_TIME;
                    take(std::move(waiting.text), own ? waiting.time : notify.time, waiting.done);
                    timeUsed = timeUsed || !own;
                }
                return true;
            }
            if (!_transfers.isRequestor(notify.window)) {
                return false;
            }
            if (notify.state == XCB_PROPERTY_DELETE) {
                const std::optional<std::uint64_t> read = _transfers.propertyDeleted(notify.window, notify.atom);
                // Only the text the clipboard still holds counts as read.
                if (read && _owned && _owned->serial == *read) {
                    tell(SelectionHandOver::read);
                }
            }
            return true;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto& destroy = *reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            if (!_transfers.isRequestor(destroy.window)) {
                return false;
            }
            _transfers.requestorDestroyed(destroy.window);
            return true;
        }
        case XCB_SELECTION_NOTIFY: {
            const auto& notify = *reinterpret_cast<const xcb_selection_notify_event_t*>(event);
            return _handover.takeAnswer(notify);
        }
        default:
            return false;
    }
}

void ClipboardSelection::serveRequest(const xcb_selection_request_event_t& request) {
    // Obsolete readers name no property: the target stands for it.
    const xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
    bool served = false;
    _servedWhole = false;
    const bool current = request.time == XCB_CURRENT_TIME || !_owned || !isEarlier(request.time, _owned->since);
    if (_owned && request.selection == _atoms.clipboard && current) {
        if (request.target == _atoms.multiple) {
            served = request.property != XCB_ATOM_NONE && convertMultiple(request.requestor, property);
        } else {
            served = convert(request.requestor, request.target, property);
        }
    }
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = served ? property : xcb_atom_t{XCB_ATOM_NONE};
    // xcb_send_event copies 32 bytes: the event is that size.
    std::array<char, 32> buffer{};
    static_assert(sizeof(notify) <= buffer.size());
    std::copy_n(reinterpret_cast<const char*>(&notify), sizeof(notify), buffer.data());
    _foreignRequests.note(xcb_send_event(_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, buffer.data()));
    xcb_flush(_connection);
    if (served && _servedWhole) {
        tell(SelectionHandOver::read);
    }
}

void ClipboardSelection::tell(SelectionHandOver handOver) {
    if (_handOverListener) {
        _handOverListener(handOver);
    }
}

bool ClipboardSelection::convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property) {
    if (target == _atoms.targets) {
        std::vector<xcb_atom_t> targets = {_atoms.targets, _atoms.timestamp, _atoms.multiple, _atoms.utf8String,
                                           _atoms.text};
        if (_owned->latin1) {
            targets.push_back(XCB_ATOM_STRING);
        }
        _foreignRequests.changeProperty(requestor, property, XCB_ATOM_ATOM, 32,
                                        static_cast<std::uint32_t>(targets.size()), targets.data());
        return true;
    }
    if (target == _atoms.timestamp) {
        const std::uint32_t since = _owned->since;
        _foreignRequests.changeProperty(requestor, property, XCB_ATOM_INTEGER, 32, 1, &since);
        return true;
    }
    if (target == _atoms.utf8String) {
        _servedWhole = writeData(requestor, property, _atoms.utf8String, _owned->utf8) || _servedWhole;
        return true;
    }
    if (target == _atoms.text) {
        // TEXT lets the owner choose: Latin-1 for the older readers that ask it, else UTF-8.
        const bool whole = _owned->latin1 ? writeData(requestor, property, XCB_ATOM_STRING, _owned->latin1)
                                          : writeData(requestor, property, _atoms.utf8String, _owned->utf8);
        _servedWhole = whole || _servedWhole;
        return true;
    }
    if (target == XCB_ATOM_STRING && _owned->latin1) {
        _servedWhole = writeData(requestor, property, XCB_ATOM_STRING, _owned->latin1) || _servedWhole;
        return true;
    }
    return false;
}

bool ClipboardSelection::convertMultiple(xcb_window_t requestor, xcb_atom_t property) {
    // The reader lists (target, property) pairs; each one we cannot serve becomes (target, None).
    xcb_get_property_cookie_t cookie =
        xcb_get_property(_connection, 0, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(_connection, cookie, nullptr));
    if (!reply || reply->format != 32 || reply->type == XCB_ATOM_NONE) {
        return false;
    }
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    std::vector<xcb_atom_t> pairs(values, values + count - count % 2);
    bool changed = false;
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        if (pairs[i] == _atoms.multiple || pairs[i + 1] == XCB_ATOM_NONE ||
            !convert(requestor, pairs[i], pairs[i + 1])) {
            pairs[i + 1] = XCB_ATOM_NONE;
            changed = true;
        }
    }
    if (changed) {
        _foreignRequests.changeProperty(requestor, property, reply->type, 32, static_cast<std::uint32_t>(pairs.size()),
                                        pairs.data());
    }
    return true;
}

bool ClipboardSelection::writeData(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
                                   const std::shared_ptr<const std::string>& data) {
    if (data->size() <= _transfers.pieceBytes()) {
        _foreignRequests.changeProperty(requestor, property, type, 8, static_cast<std::uint32_t>(data->size()),
                                        data->data());
        return true;
    }
    // Too large for one request: announced with INCR, then one piece per deletion.
    _transfers.start(requestor, property, type, data, _owned->serial);
    return false;
}

bool ClipboardSelection::handOverToManager(std::chrono::milliseconds limit) {
    if (!_owned) {
        return false;
    }
    // The targets worth keeping: the text in each form we serve.
    std::vector<xcb_atom_t> keep = {_atoms.utf8String, _atoms.text};
    if (_owned->latin1) {
        keep.push_back(XCB_ATOM_STRING);
    }
    return _handover.run(keep, _owned->since, limit, [this](const xcb_generic_event_t* event) { handleEvent(event); });
}

}  // namespace x11
