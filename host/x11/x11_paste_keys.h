// What the paste request types with on X11: the letters' own keys (LetterKeymap, LetterTypist)
// where the server has spare keycodes for them and the focused window reads them, else Ctrl+V
// (CtrlVInjection). Owns the three and the server's keymap they share (ServerKeymap), hands
// that the keyboard-mapping events, and gives the keys back when it goes. Single-threaded, on
// the host's loop.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/result.h"
#include "ctrl_v_injection.h"
#include "letter_keymap.h"
#include "letter_typist.h"
#include "paste_snapshot.h"
#include "server_keymap.h"

class X11PasteKeys {
public:
    // Fails with the reason when the display cannot take synthetic keys (no XTest or XKB). The
    // letters' keys are bound at once, so clients have read them before the first click; without
    // spare keycodes there are none, and every paste is a Ctrl+V.
    static common::Result<std::unique_ptr<X11PasteKeys>, std::string> create(xcb_connection_t* connection);
    ~X11PasteKeys() { dropPrepared(); }
    X11PasteKeys(const X11PasteKeys&) = delete;
    X11PasteKeys& operator=(const X11PasteKeys&) = delete;

    // Sends the queries a paste of `letter` will need (PasteSnapshot), so that a typePaste of it
    // later in this loop turn waits for no answer of its own: their round trip overlaps the
    // clipboard's. What a turn did not use is dropped by afterEvents.
    void preparePaste(std::optional<char32_t> letter);

    enum class Typed { none, refused, letterKey, ctrlV };
    // Reads the focused window with what the keystroke needs, in one round trip (none when
    // prepared); types nothing (refused) unless `admit` lets the paste go into that window; then
    // types `letter` with its own key, or Ctrl+V; none when neither can be typed.
    Typed typePaste(std::optional<char32_t> letter, const std::function<bool(xcb_window_t focus)>& admit);

    // Keyboard-mapping changes; true when the event was one.
    bool handleEvent(const xcb_generic_event_t* event) { return _keymap->handleEvent(event); }
    // After the events of a loop turn: a prepared paste not typed is dropped, the letters take
    // keys again after a new layout, and a keycode lent to `v` goes back once its hold is over.
    void afterEvents();
    // When the loop must wake for afterEvents; nothing while no keycode is lent.
    std::optional<std::chrono::steady_clock::time_point> deadline() const { return _injection.spareKeyDeadline(); }

private:
    explicit X11PasteKeys(std::unique_ptr<ServerKeymap> keymap)
        : _keymap(std::move(keymap)),
          _injection(*_keymap),
          _letterKeymap(*_keymap),
          _letterTypist(*_keymap, _letterKeymap) {}

    struct Prepared {
        std::optional<char32_t> letter;
        std::optional<LetterKey> key;
        PasteSnapshot::Asked asked;
    };
    void dropPrepared();

    // First, so that it goes last: the others give their keys back through it.
    std::unique_ptr<ServerKeymap> _keymap;
    CtrlVInjection _injection;
    LetterKeymap _letterKeymap;
    LetterTypist _letterTypist;
    std::optional<Prepared> _prepared;
};
