#include "keycode_loans.h"

#include <algorithm>

#include "x11/xcb_reply.h"

const KeycodeLoan* KeycodeLoans::loan(xcb_keycode_t keycode) const {
    const auto found = std::find_if(_loans.begin(), _loans.end(),
                                    [keycode](const KeycodeLoan& loan) { return loan.keycode == keycode; });
    return found == _loans.end() ? nullptr : &*found;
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
    // Nobody changes the keymap between our read of the keys and our change of them.
    xcb_grab_server(connection);
    std::optional<std::vector<XkbKey>> keys =
        readXkbKeys(connection, requestXkbKeys(connection, _keymap.deviceId(), first, last));
    if (!keys) {
        xcb_ungrab_server(connection);
        xcb_flush(connection);
        return {};
    }
    std::vector<XkbKey> before = *keys;
    // Loans found changed by someone else are theirs now.
    std::erase_if(_loans, [&](const KeycodeLoan& loan) {
        return loan.keycode >= first && loan.keycode <= last && (*keys)[loan.keycode - first] != loan.lent();
    });
    std::vector<xcb_keycode_t> lent;
    for (const xcb_keycode_t keycode : giveBack) {
        const auto found = std::find_if(_loans.begin(), _loans.end(),
                                        [keycode](const KeycodeLoan& loan) { return loan.keycode == keycode; });
        if (found == _loans.end()) continue;
        (*keys)[keycode - first] = found->before;
        _loans.erase(found);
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
    xcb_ungrab_server(connection);
    xcb_flush(connection);
    return lent;
}

void KeycodeLoans::giveBack(const std::vector<xcb_keycode_t>& keycodes) {
    if (keycodes.empty()) return;
    apply({}, keycodes);
    xcb_connection_t* connection = _keymap.connection();
    x11::takeReply(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void KeycodeLoans::forget(xcb_keycode_t keycode) {
    std::erase_if(_loans, [keycode](const KeycodeLoan& loan) { return loan.keycode == keycode; });
}
