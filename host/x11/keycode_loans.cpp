#include "keycode_loans.h"

#include <unistd.h>

#include <algorithm>
#include <string>

#include "x11/xcb_reply.h"

namespace {

// Far more than a record of every keycode holds.
constexpr std::uint32_t recordLimitWords = 16384;

}  // namespace

KeycodeLoans::KeycodeLoans(ServerKeymap& keymap)
    : _keymap(keymap), _root(xcb_setup_roots_iterator(xcb_get_setup(keymap.connection())).data->root) {
    const std::string name = keycodeLoansPropertyName(static_cast<unsigned>(::getuid()));
    _atomCookie = xcb_intern_atom(keymap.connection(), 0, static_cast<std::uint16_t>(name.size()), name.data());
}

xcb_atom_t KeycodeLoans::recordAtom() {
    if (_atom == XCB_ATOM_NONE) {
        const auto reply = x11::takeReply(xcb_intern_atom_reply(_keymap.connection(), _atomCookie, nullptr));
        _atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    return _atom;
}

const KeycodeLoan* KeycodeLoans::loan(xcb_keycode_t keycode) const {
    const auto found = std::find_if(_loans.begin(), _loans.end(),
                                    [keycode](const KeycodeLoan& loan) { return loan.keycode == keycode; });
    return found == _loans.end() ? nullptr : &*found;
}

void KeycodeLoans::recover() {
    xcb_connection_t* connection = _keymap.connection();
    const xcb_atom_t atom = recordAtom();
    if (atom == XCB_ATOM_NONE) return;
    const auto property = x11::takeReply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, _root, atom, XCB_ATOM_INTEGER, 0, recordLimitWords), nullptr));
    if (!property || property->format != 32 || property->type != XCB_ATOM_INTEGER) return;
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const std::optional<std::vector<KeycodeLoan>> recorded =
        decodeKeycodeLoans({values, static_cast<std::size_t>(xcb_get_property_value_length(property.get())) / 4},
                           setup->min_keycode, setup->max_keycode);
    if (!recorded) return;  // not a record this program wrote: left as it is
    _loans.clear();
    if (!recorded->empty()) {
        const auto [low, high] =
            std::minmax_element(recorded->begin(), recorded->end(),
                                [](const KeycodeLoan& a, const KeycodeLoan& b) { return a.keycode < b.keycode; });
        const std::optional<std::vector<XkbKey>> keys =
            readXkbKeys(connection, requestXkbKeys(connection, _keymap.deviceId(), low->keycode, high->keycode));
        if (!keys) return;
        for (const KeycodeLoan& loan : *recorded) {
            if ((*keys)[loan.keycode - low->keycode] == loan.lent()) _loans.push_back(loan);
        }
    }
    if (_loans.size() != recorded->size()) writeRecord();
    xcb_flush(connection);
}

std::vector<xcb_keycode_t> KeycodeLoans::apply(const std::vector<Lending>& lend,
                                               const std::vector<xcb_keycode_t>& giveBack) {
    if (lend.empty() && giveBack.empty()) return {};
    xcb_connection_t* connection = _keymap.connection();
    std::vector<xcb_keycode_t> touched = giveBack;
    for (const Lending& lending : lend) touched.push_back(lending.keycode);
    const auto [low, high] = std::minmax_element(touched.begin(), touched.end());
    const xcb_keycode_t first = *low, last = *high;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (first < setup->min_keycode || last > setup->max_keycode) return {};
    recordAtom();  // before the grab: its answer may wait on nothing else

    // Nobody changes the keymap between our read of the keys and our change of them.
    // Within a caller's grab (a letter bound and typed at once), the grab ends with the caller's.
    ServerGrab grab(_keymap);
    std::optional<std::vector<XkbKey>> keys =
        readXkbKeys(connection, requestXkbKeys(connection, _keymap.deviceId(), first, last));
    if (!keys) return {};
    std::vector<XkbKey> before = *keys;
    // Loans found changed by someone else are theirs now.
    bool recordChanged = false;
    std::erase_if(_loans, [&](const KeycodeLoan& loan) {
        if (loan.keycode < first || loan.keycode > last || (*keys)[loan.keycode - first] == loan.lent()) return false;
        recordChanged = true;
        return true;
    });
    std::vector<xcb_keycode_t> lent;
    for (const xcb_keycode_t keycode : giveBack) {
        const auto found = std::find_if(_loans.begin(), _loans.end(),
                                        [keycode](const KeycodeLoan& loan) { return loan.keycode == keycode; });
        if (found == _loans.end()) continue;
        (*keys)[keycode - first] = found->before;
        _loans.erase(found);
        recordChanged = true;
    }
    for (const Lending& lending : lend) {
        XkbKey& key = (*keys)[lending.keycode - first];
        const auto found = std::find_if(_loans.begin(), _loans.end(),
                                        [&](const KeycodeLoan& loan) { return loan.keycode == lending.keycode; });
        if (found != _loans.end()) {
            if (found->lower == lending.lower && found->upper == lending.upper) {
                lent.push_back(lending.keycode);  // holds it already
                continue;
            }
            found->lower = lending.lower;
            found->upper = lending.upper;
        } else if (key.spare()) {
            _loans.push_back({lending.keycode, lending.lower, lending.upper, key});
        } else {
            continue;  // no longer spare: someone else's now
        }
        key = letterPairKey(lending.lower, lending.upper);
        lent.push_back(lending.keycode);
        recordChanged = true;
    }
    // Only the run from the first key that changes to the last.
    std::size_t from = 0, to = keys->size();
    while (from < to && (*keys)[from] == before[from]) ++from;
    while (to > from && (*keys)[to - 1] == before[to - 1]) --to;
    if (from < to) {
        writeXkbKeys(connection, _keymap.deviceId(), static_cast<xcb_keycode_t>(first + from),
                     std::vector<XkbKey>(keys->begin() + static_cast<std::ptrdiff_t>(from),
                                         keys->begin() + static_cast<std::ptrdiff_t>(to)));
        _keymap.markStale();
    }
    if (recordChanged) writeRecord();
    return lent;
}

void KeycodeLoans::giveBack(const std::vector<xcb_keycode_t>& keycodes) {
    if (keycodes.empty()) return;
    apply({}, keycodes);
    xcb_connection_t* connection = _keymap.connection();
    x11::takeReply(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void KeycodeLoans::forget(xcb_keycode_t keycode) {
    if (std::erase_if(_loans, [keycode](const KeycodeLoan& loan) { return loan.keycode == keycode; }) == 0) return;
    writeRecord();
    xcb_flush(_keymap.connection());
}

void KeycodeLoans::writeRecord() {
    const xcb_atom_t atom = recordAtom();
    if (atom == XCB_ATOM_NONE) return;
    xcb_connection_t* connection = _keymap.connection();
    if (_loans.empty()) {
        xcb_delete_property(connection, _root, atom);
        return;
    }
    const std::vector<std::uint32_t> values = encodeKeycodeLoans(_loans);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, _root, atom, XCB_ATOM_INTEGER, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
}
