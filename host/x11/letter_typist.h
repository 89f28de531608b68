// Types a keyboard letter on X11 by pressing its own key (LetterKeymap) through XTest, into
// whichever window has the input focus, with Shift set or not so that the key gives that
// letter under the lock state in force; held modifiers are released first and pressed again.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "letter_keymap.h"
#include "paste_snapshot.h"
#include "server_keymap.h"

enum class PasteKeystroke { letterKey, ctrlV, none };

// What a paste types into the focused window: Ctrl+V, which pastes the clipboard, into Wine's
// windows (their WM_CLASS names the program, "notepad.exe"), which drop keys of keycodes their
// start-up layout lacked; elsewhere the letter's key when it can have one, and nothing when it
// cannot (no keycode is spare and the layout has none that gives it): a terminal takes Ctrl+V for
// a command of its own.
PasteKeystroke choosePasteKeystroke(bool letterCanHaveKey, std::string_view focusWindowClass);

// The WM_CLASS (instance and class, joined by a NUL) of `window` or of the nearest of its
// ancestors that has one; empty when none has.
std::string windowClass(xcb_connection_t* connection, xcb_window_t window);

// Single-threaded, on the host's loop; the keymap and the letters' keys outlive this object.
class LetterTypist {
public:
    LetterTypist(ServerKeymap& keymap, LetterKeymap& letters) : _keymap(keymap), _letters(letters) {}

    enum class Typed {
        letter,  // with its key
        ctrlV,   // nothing typed: Ctrl+V is the way (a Wine window, a letter not of the keyboard's,
                 // a key that cannot give it in the state in force, the server's state unread)
        noKey,   // nothing typed, and nothing can be: no key can be had for the letter
    };
    // Presses and releases a key that gives `letter` when choosePasteKeystroke says so for the
    // focused window: its own key; when a change of the keymap that the loop has not yet heard of
    // took that one, or the set is not bound, the key bound for it now or borrowed for this click;
    // without spare keycodes, a key of the layout that gives it with or without Shift.
    Typed type(char32_t letter);
    // The same into the focused window of `snapshot`, where `key` is the letter's key as found
    // before the snapshot was asked for (nothing when it had none). Under a server grab, the
    // symbols of the key are read (one round trip) and the key pressed, so that no keymap change
    // of another program comes between; a key taken since is bound again first.
    Typed type(char32_t letter, std::optional<LetterKey> key, const PasteSnapshot& snapshot);

    // Presses and releases a keycode that has no symbols, which types nothing. The server's core
    // keyboard takes the map of the device a key comes from when that device changes, and every
    // client then reloads its map: done at start, that reload is over before the first letter,
    // for which GTK editors under load otherwise drop the next letter or two.
    void settle();

    // The last key typed, for the tests.
    LetterKey lastKey() const { return _last; }
    bool lastUsedShift() const { return _lastShift; }

private:
    // A key of the layout as last read that gives `letter` in `group` under `lockedMods`, with or
    // without Shift.
    std::optional<LetterKey> layoutKey(char32_t letter, std::uint32_t group, std::uint8_t lockedMods) const;

    ServerKeymap& _keymap;
    LetterKeymap& _letters;
    // The focused window's class, read once per window: a click then costs one round trip.
    xcb_window_t _classWindow = XCB_WINDOW_NONE;
    std::string _class;
    LetterKey _last;
    bool _lastShift = false;
};
