// The keyboard's one virtual keyboard of the session (zwp_virtual_keyboard_v1): it carries the
// seat's keymap with the letters' pairs (letter_keymap_text.h), uploaded once at the start and
// again only when the seat's keymap changes (read from the seat's wl_keyboard, which a client
// gets whatever has the focus), and types a letter's key into the focused client, with Shift for
// a capital.
//
// The modifiers go with the keys: the compositor gives a client the modifier state of the
// keyboard whose key it receives, so the letter arrives as clicked whatever the seat's own
// keyboard has locked, as on X11, where Shift is pressed or not against Caps Lock. The seat's own
// keyboard's next key brings its state back to the client.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/result.h"
#include "letter_keymap_text.h"

struct wl_keyboard;
struct zwp_virtual_keyboard_v1;

namespace wayland {
class Connection;
}

class LetterKeyboard {
public:
    // Makes the virtual keyboard on the connection's seat and uploads its keymap, built from the
    // seat's keymap when the seat has a keyboard, else from "us". Fails with the reason.
    static common::Result<std::unique_ptr<LetterKeyboard>, std::string> create(wayland::Connection& connection);
    // Destroys the virtual keyboard (the seat loses its keymap with it) and the seat's keyboard.
    ~LetterKeyboard();
    LetterKeyboard(const LetterKeyboard&) = delete;
    LetterKeyboard& operator=(const LetterKeyboard&) = delete;

    // Presses and releases the key of `letter` (one of keyboardLetterPairs), with Shift for a
    // capital; false for another letter or with the connection lost.
    bool type(char32_t letter);
    // How many times a keymap was uploaded.
    int uploads() const { return _uploads; }

private:
    explicit LetterKeyboard(wayland::Connection& connection);
    // Follows the seat's keyboard: got while the seat has one, released when it goes.
    void followSeat();
    // A keymap the seat's keyboard announced: the letters added and uploaded when it is new.
    void seatKeymap(const std::string& text);
    bool upload(const LetterKeymap& keymap);
    std::uint32_t now() const;

    static void onKeymap(void* data, wl_keyboard* keyboard, std::uint32_t format, std::int32_t fd, std::uint32_t size);

    wayland::Connection& _connection;
    xkb_context* _context = nullptr;
    zwp_virtual_keyboard_v1* _keyboard = nullptr;
    wl_keyboard* _seatKeyboard = nullptr;
    int _seatWatch = 0;
    // The seat's keymap the letters were last added to, and the result uploaded.
    std::string _base;
    std::optional<LetterKeymap> _keymap;
    int _uploads = 0;
    std::string _failure;
};
