// Keys of their own for the keyboard's letters on X11: spare keycodes of the current keymap
// (keycodes with no symbols), each bound to one letter pair, lower case on the first level and
// upper case on the second, bound once (KeycodeLoans: one keymap change for the set) and given
// back when the keyboard ends; without enough spare keycodes for the set, a keycode borrowed for
// each click. A click then presses a real key of the layout instead of Ctrl+V, which terminals and
// editors take for a command of their own.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "keyboard_letter_pairs.h"
#include "keycode_loans.h"
#include "server_keymap.h"

// Where a letter is: its keycode and the level (0 lower, 1 upper) that gives it.
struct LetterKey {
    xcb_keycode_t keycode = 0;
    std::uint32_t level = 0;
    std::uint32_t keysym = 0;
    bool operator==(const LetterKey&) const = default;
};

// The keysym bound for a letter: the legacy keysym where X has one (é is `eacute`, the symbol
// that layouts bind and every client knows), else the Unicode keysym 0x1000000 + code point.
std::uint32_t letterKeysym(char32_t letter);

// How long a keycode borrowed for one letter stays bound after its last use: the target
// translates the key with the mapping it fetches when it handles the key, which may be later than
// we send it.
inline constexpr std::chrono::milliseconds defaultBorrowHold{1000};

// Single-threaded, on the host's loop; `keymap` and `loans` outlive this object.
class LetterKeymap {
public:
    // Binds nothing yet.
    LetterKeymap(ServerKeymap& keymap, KeycodeLoans& loans, std::chrono::milliseconds borrowHold = defaultBorrowHold)
        : _keymap(keymap), _loans(loans), _borrowHold(borrowHold) {}
    // Gives back every keycode that still holds its pair.
    ~LetterKeymap();
    LetterKeymap(const LetterKeymap&) = delete;
    LetterKeymap& operator=(const LetterKeymap&) = delete;

    // Reads the keymap when it changed and binds the pairs that have no key, all in one keymap
    // change: all of them the first time (taking over those an earlier keyboard of this user left
    // bound, and giving back the rest of what it left), and again after a new layout replaced the
    // map; pairs that still have their key keep it. Binds none when fewer than pairs + 1 keycodes
    // are spare (one stays free for the Ctrl+V's `v` in layouts without one): each letter then
    // borrows a keycode for its click. Nothing is sent when nothing changed.
    void refresh();
    // Gives the keycodes back now (as at the end), in one change; nothing is bound again until the
    // next refresh.
    void release();

    // The key of `letter`, its own or borrowed; nothing for another letter or while it has none.
    std::optional<LetterKey> find(char32_t letter) const;
    // For a letter of the table that has no key of its own (too few spare keycodes for the whole
    // set): binds its pair to a spare keycode, or to the borrowed one used longest ago, for this
    // click. Nothing when no keycode can be had; one spare keycode stays free for `v` while there
    // are two.
    std::optional<LetterKey> borrow(char32_t letter);
    // When the next borrowed keycode is due back; nothing while none is borrowed. The host's loop
    // waits no longer than this and then calls giveBackDue.
    std::optional<std::chrono::steady_clock::time_point> deadline() const;
    // Gives back, in one change, the borrowed keycodes whose hold has passed.
    void giveBackDue();

private:
    struct Borrowed {
        xcb_keycode_t keycode = 0;
        std::size_t pair = 0;
        std::chrono::steady_clock::time_point lastUse;
    };

    // Whether the map as last read gives `lower` and `upper` on the two levels of `keycode`.
    bool holds(xcb_keycode_t keycode, std::uint32_t lower, std::uint32_t upper) const;
    bool holdsPair(xcb_keycode_t keycode, const LetterPair& pair) const {
        return holds(keycode, letterKeysym(pair.lower), letterKeysym(pair.upper));
    }
    // The spare keycodes of the map as last read, leaving out those lent since it was read.
    std::vector<xcb_keycode_t> spareKeycodes() const;

    ServerKeymap& _keymap;
    KeycodeLoans& _loans;
    std::chrono::milliseconds _borrowHold;
    // Whether what an earlier keyboard left has been taken over.
    bool _recovered = false;
    // The read of the map that the pairs' keys were last checked against (ServerKeymap::readCount).
    std::uint64_t _checkedRead = 0;
    // The keycode of each pair of keyboardLetterPairs, 0 while it has none.
    std::array<xcb_keycode_t, keyboardLetterPairs.size()> _keycodes{};
    std::vector<Borrowed> _borrowed;
};
