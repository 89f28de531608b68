// The spare keycodes this keyboard gives letter pairs of its own, and the display's record of them
// (keycode_loan.h). Each change of the set — pairs bound, moved or given back — is one XKB SetMap,
// so every client on the display hears of it once; it is made under a server grab after reading
// the keys it touches, so a keycode that someone else has taken meanwhile is left as they made it.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "keycode_loan.h"
#include "server_keymap.h"

// Single-threaded, on the host's loop; `keymap` outlives this object. Lends nothing by itself and
// gives nothing back when it goes: its owner decides when.
class KeycodeLoans {
public:
    explicit KeycodeLoans(ServerKeymap& keymap);

    // Takes over what an earlier keyboard of this user left lent: the loans whose keycode still
    // holds its pair are this keyboard's from now on; the record forgets the others, which belong
    // to whoever changed them.
    void recover();

    struct Lending {
        xcb_keycode_t keycode = 0;
        std::uint32_t lower = 0;
        std::uint32_t upper = 0;
    };
    // In one keymap change: each lending goes to its keycode when that one is spare or lent
    // already, and each keycode of `giveBack` gets back what it held before its first loan when it
    // still holds what was put there. A lent keycode found holding anything else is no longer
    // counted as lent and is left alone. Returns the keycodes lent by this call.
    std::vector<xcb_keycode_t> apply(const std::vector<Lending>& lend, const std::vector<xcb_keycode_t>& giveBack);
    // apply with `keycodes` given back, done by the server when this returns: the connection may
    // close next, and the server drops what it has not yet done for a client that it cannot send
    // the change's events to any more.
    void giveBack(const std::vector<xcb_keycode_t>& keycodes);
    // Stops counting `keycode` as lent, without changing it: the keymap shows that someone else has
    // changed it (a new layout, another program).
    void forget(xcb_keycode_t keycode);

    const std::vector<KeycodeLoan>& loans() const { return _loans; }
    // The loan of `keycode`; nullptr when it is not lent.
    const KeycodeLoan* loan(xcb_keycode_t keycode) const;

private:
    xcb_atom_t recordAtom();
    void writeRecord();

    ServerKeymap& _keymap;
    xcb_window_t _root;
    xcb_intern_atom_cookie_t _atomCookie;
    xcb_atom_t _atom = XCB_ATOM_NONE;
    std::vector<KeycodeLoan> _loans;
};
