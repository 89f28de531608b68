// Types a keyboard letter on X11 by pressing its own key (LetterKeymap) through XTest, into
// whichever window has the input focus, with Shift set or not so that the key gives that
// letter under the lock state in force; held modifiers are released first and pressed again.
#pragma once

#include <xcb/xcb.h>

#include <string>
#include <string_view>

#include "letter_keymap.h"
#include "paste_snapshot.h"
#include "server_keymap.h"

enum class PasteKeystroke { letterKey, ctrlV };

// What a paste types: the letter's own key when it has one and the focused window reads keys
// bound after its start; else Ctrl+V, which pastes the clipboard. Wine's windows (their
// WM_CLASS names the program, "notepad.exe") drop keys of keycodes their start-up layout lacked.
PasteKeystroke choosePasteKeystroke(bool letterHasKey, std::string_view focusWindowClass);

// The WM_CLASS (instance and class, joined by a NUL) of `window` or of the nearest of its
// ancestors that has one; empty when none has.
std::string windowClass(xcb_connection_t* connection, xcb_window_t window);

// Single-threaded, on the host's loop; the keymap and the letters' keys outlive this object.
class LetterTypist {
public:
    LetterTypist(ServerKeymap& keymap, LetterKeymap& letters) : _keymap(keymap), _letters(letters) {}

    // Presses and releases the key of `letter` when choosePasteKeystroke says so for the
    // focused window. False, having typed nothing, when it does not, when the key holds
    // something else by now, or when no Shift key is there and one is needed: Ctrl+V then.
    bool type(char32_t letter);
    // The same for the letter's key as found already, into the focused window of `snapshot`,
    // read with the key's symbols after the key was found.
    bool type(const LetterKey& key, const PasteSnapshot& snapshot);

    // Presses and releases a keycode that has no symbols, which types nothing. The server's core
    // keyboard takes the map of the device a key comes from when that device changes, and every
    // client then reloads its map: done at start, that reload is over before the first letter,
    // for which GTK editors under load otherwise drop the next letter or two.
    void settle();

    // The last key typed, for the tests.
    LetterKey lastKey() const { return _last; }
    bool lastUsedShift() const { return _lastShift; }

private:
    ServerKeymap& _keymap;
    LetterKeymap& _letters;
    // The focused window's class, read once per window: a click then costs one round trip.
    xcb_window_t _classWindow = XCB_WINDOW_NONE;
    std::string _class;
    LetterKey _last;
    bool _lastShift = false;
};
