// What the paste request types with on X11: the letters' own keys (LetterKeymap, LetterTypist)
// where the server has spare keycodes for them and the focused window reads them, else Ctrl+V
// (CtrlVInjection). Owns the three, the server's keymap they share (ServerKeymap) and the record
// of the keycodes bound (KeycodeLoans), hands the keymap the keyboard-mapping events, binds the
// letters' keys once the keyboard window is shown and gives them back when it goes.
// Single-threaded, on the host's loop.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/result.h"
#include "ctrl_v_injection.h"
#include "keycode_loans.h"
#include "letter_keymap.h"
#include "letter_typist.h"
#include "paste_snapshot.h"
#include "server_keymap.h"

class X11PasteKeys {
public:
    // Fails with the reason when the display cannot take synthetic keys (no XTest or XKB). Binds
    // nothing yet: the letters' keys are bound once `keyboardWindow` is mapped, so that their one
    // keymap change, which every client (the window manager too) reads again, does not hold up the
    // window's map. Until then and without spare keycodes, a click binds what it needs itself.
    static common::Result<std::unique_ptr<X11PasteKeys>, std::string> create(xcb_connection_t* connection,
                                                                             xcb_window_t keyboardWindow);
    ~X11PasteKeys() { dropPrepared(); }
    X11PasteKeys(const X11PasteKeys&) = delete;
    X11PasteKeys& operator=(const X11PasteKeys&) = delete;

    // Sends the queries a paste of `letter` will need (PasteSnapshot), so that a typePaste of it
    // waits for no answer of its own: their round trip overlaps the clipboard's. Kept for that
    // letter until its paste, another preparePaste, forgetPreparedPaste or a keymap change, and
    // asked again at the end of each loop turn meanwhile (afterEvents).
    void preparePaste(std::optional<char32_t> letter);
    // The letter prepared will not be typed (the clipboard gave it up): its answers go.
    void forgetPreparedPaste();

    enum class Typed {
        none,       // nothing typed: Ctrl+V was wanted and cannot be typed
        refused,    // nothing typed: the paste may not go into the focused window
        letterKey,  // the letter with a key of its own
        ctrlV,      // the paste shortcut
        noKey,      // nothing typed: no key can be had for the letter, and Ctrl+V would not paste
    };
    // Reads the focused window with what the keystroke needs, in one round trip (none when
    // prepared for this letter in the keymap in force); types nothing (refused) unless `admit` lets
    // the paste go into that window; then types `letter` with its own key (bound or borrowed for it
    // if need be; its symbols read under the grab it is pressed in, one more round trip), or Ctrl+V.
    Typed typePaste(std::optional<char32_t> letter, const std::function<bool(xcb_window_t focus)>& admit);

    // Keyboard-mapping changes, and the keyboard window's map; true when the event was a mapping
    // change.
    bool handleEvent(const xcb_generic_event_t* event);
    // After the events of a loop turn: the letters take keys (once the window is shown, and again
    // after a new layout), keycodes lent to `v` or borrowed for a letter go back once their hold
    // is over, and a prepared paste not typed yet is asked again.
    void afterEvents();
    // When the loop must wake for afterEvents; nothing while no keycode is lent for a while.
    std::optional<std::chrono::steady_clock::time_point> deadline() const;

private:
    X11PasteKeys(std::unique_ptr<ServerKeymap> keymap, xcb_window_t keyboardWindow)
        : _keymap(std::move(keymap)),
          _loans(*_keymap),
          _injection(*_keymap, _loans),
          _letterKeymap(*_keymap, _loans),
          _letterTypist(*_keymap, _letterKeymap),
          _keyboardWindow(keyboardWindow) {}

    struct Prepared {
        std::optional<char32_t> letter;
        std::optional<LetterKey> key;
        // The read of the keymap that `key` was found in (ServerKeymap::readCount).
        std::uint64_t keymapRead = 0;
        PasteSnapshot::Asked asked;
    };
    // Looks up the letter's key and sends the paste's queries, unflushed.
    Prepared ask(std::optional<char32_t> letter);
    void dropPrepared();

    // First, so that it goes last: the others give their keys back through it.
    std::unique_ptr<ServerKeymap> _keymap;
    KeycodeLoans _loans;
    CtrlVInjection _injection;
    LetterKeymap _letterKeymap;
    LetterTypist _letterTypist;
    xcb_window_t _keyboardWindow;
    bool _windowShown = false;
    std::optional<Prepared> _prepared;
};
