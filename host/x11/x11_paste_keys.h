// What the paste request types with on X11: the letters' own keys (LetterKeymap, LetterTypist)
// where the server has spare keycodes for them and the focused window reads them, else Ctrl+V
// (CtrlVInjection). Owns the three, hands them the keyboard-mapping events, and gives the keys
// back when it goes. Single-threaded, on the host's loop.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "ctrl_v_injection.h"
#include "letter_keymap.h"
#include "letter_typist.h"

class X11PasteKeys {
public:
    // Fails with the reason when the display cannot take synthetic keys (no XTest or XKB). The
    // letters' keys are bound at once, so clients have read them before the first click; without
    // spare keycodes there are none, and every paste is a Ctrl+V.
    static std::unique_ptr<X11PasteKeys> create(xcb_connection_t* connection, std::string& problem);

    enum class Typed { none, letterKey, ctrlV };
    // Types `letter` with its own key, or Ctrl+V; none when neither can be typed.
    Typed typePaste(std::optional<char32_t> letter);

    // Keyboard-mapping changes go to both; true when the event was one.
    bool handleEvent(const xcb_generic_event_t* event);
    // After the events of a loop turn: the letters take keys again after a new layout, and a
    // keycode lent to `v` goes back once its hold is over.
    void afterEvents();
    // When the loop must wake for afterEvents; nothing while no keycode is lent.
    std::optional<std::chrono::steady_clock::time_point> deadline() const { return _injection->spareKeyDeadline(); }

    bool lettersHaveKeys() const { return _letterTypist != nullptr; }

private:
    X11PasteKeys(std::unique_ptr<CtrlVInjection> injection) : _injection(std::move(injection)) {}

    std::unique_ptr<CtrlVInjection> _injection;
    std::unique_ptr<LetterKeymap> _letterKeymap;  // null where the server has no keys to spare
    std::unique_ptr<LetterTypist> _letterTypist;
};
