// The paste shortcut on X11: types Ctrl+V with XTest into whichever window has the input focus,
// with the keycodes of the keyboard layout in force at that moment.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "keycode_loans.h"
#include "server_keymap.h"
#include "xcb_xkb.h"

// Why inject can fail, as the paste request's error says it.
inline constexpr char ctrlVUntypableMessage[] =
    "Ctrl+V cannot be typed: the keyboard layout has no Control key, or no key and no free keycode for v";

// How long a keycode borrowed for `v` stays mapped after its last use: the target translates
// the key with the mapping it fetches when it handles the key, which may be later than we send it.
inline constexpr std::chrono::milliseconds defaultSpareKeyHold{1000};

// Finds `v` and Control in the current layout, lends a spare keycode to `v` when no key of the
// active layout gives it (through `loans`, so the display's record holds it too), and keeps held
// modifiers out of the shortcut. Single-threaded, on the thread of the host's loop; `keymap` and
// `loans` outlive this object.
class CtrlVInjection {
public:
    CtrlVInjection(ServerKeymap& keymap, KeycodeLoans& loans,
                   std::chrono::milliseconds spareKeyHold = defaultSpareKeyHold)
        : _keymap(keymap), _loans(loans), _spareKeyHold(spareKeyHold) {}
    // Gives a borrowed keycode back.
    ~CtrlVInjection();
    CtrlVInjection(const CtrlVInjection&) = delete;
    CtrlVInjection& operator=(const CtrlVInjection&) = delete;

    // Types Ctrl+V with the keymap as it is now (read again after a change): modifiers held now
    // are released first and pressed again after, so the target sees Control and V alone. False
    // when it cannot (no Control key, no key for `v` and no free keycode to lend it); then nothing
    // was typed.
    bool inject();
    // The same with the keys held down and XKB's state as the paste read them (PasteSnapshot).
    bool inject(const xcb_query_keymap_reply_t& keys, const xcb_xkb_get_state_reply_t& state);

    // When a borrowed keycode is due to be given back; nothing when none is lent. The host's loop
    // waits no longer than this and then calls restoreSpareKey.
    std::optional<std::chrono::steady_clock::time_point> spareKeyDeadline() const;
    // Gives the borrowed keycode back as it was, unless someone has mapped it since.
    void restoreSpareKey();
    // restoreSpareKey once spareKeyDeadline has passed; nothing before.
    void restoreSpareKeyWhenDue();

    // What the last inject typed v with, for the tests.
    xcb_keycode_t lastVKeycode() const { return _lastV; }
    bool lastUsedSpareKey() const { return _lastUsedSpare; }

private:
    // The keycode that gives `v` with Control in `group`, 0 when none does.
    xcb_keycode_t findV(std::uint32_t group) const;
    bool lendSpareKey(xcb_keycode_t keycode);

    ServerKeymap& _keymap;
    KeycodeLoans& _loans;
    std::chrono::milliseconds _spareKeyHold;
    xcb_keycode_t _spare = 0;
    std::chrono::steady_clock::time_point _spareLastUse;
    xcb_keycode_t _lastV = 0;
    bool _lastUsedSpare = false;
};
