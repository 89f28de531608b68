// The Ctrl+V that the paste request types on X11: CtrlVInjection through XTest into the focused
// window, owned here with the keyboard-mapping events it must see and the spare keycode it
// gives back when its hold ends.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "ctrl_v_injection.h"
#include "letter_keymap.h"
#include "letter_typist.h"
#include "paste_request.h"
#include "x11/x11_connection.h"

class PasteShortcutTypist {
public:
    // Fails with the reason when the display cannot take synthetic keys (no XTest or XKB).
    static std::unique_ptr<PasteShortcutTypist> create(x11::Connection& connection, std::string& problem);

    // The paste request's shortcut; this object must outlive it.
    PasteShortcut shortcut();
    // The paste of `letter`: its own key where it has one and the focused window reads it, else
    // Ctrl+V (choosePasteKeystroke).
    bool typePaste(std::optional<char32_t> letter, std::string& error);
    // Mapping changes go to the injection; true when it was one.
    bool handleEvent(const xcb_generic_event_t& event);
    // When the loop must wake to give a lent keycode back; nothing while none is lent.
    std::optional<std::chrono::steady_clock::time_point> deadline() const;
    // Gives a lent keycode back once its hold is over.
    void onDeadline();

private:
    PasteShortcutTypist(x11::Connection& connection, std::unique_ptr<CtrlVInjection> injection)
        : _connection(connection), _injection(std::move(injection)) {}

    x11::Connection& _connection;
    std::unique_ptr<CtrlVInjection> _injection;
    // The letters' own keys; null where the server cannot give them (Ctrl+V only then).
    std::unique_ptr<LetterKeymap> _letterKeymap;
    std::unique_ptr<LetterTypist> _letterTypist;
};
