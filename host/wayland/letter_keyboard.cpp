/*
 * Types letters into the focused Wayland client through a virtual keyboard whose keymap is the
 * seat's own with the letters added. create listens to the seat's keyboard first, waits for its
 * keymap, and only then makes the virtual keyboard and uploads the result. Later keymap events
 * take the same path through onKeymap and seatKeymap, which upload again when the seat's keymap
 * has really changed. type looks a letter up in the keymap uploaded last and sends its key. The
 * listener and the seat watch hold a bare pointer to the object, so it must keep its address and
 * undo both before it goes.
 */
#include "letter_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "virtual_keyboard-client.h"
#include "wayland/wayland_connection.h"

namespace {

// These handlers do nothing but must exist: libwayland calls the listener's entry for each event
// it receives and aborts on a null one.
void ignoreEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void ignoreLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void ignoreKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void ignoreModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void ignoreRepeat(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

// The text of a keymap file the compositor sent: `size` bytes, the last a NUL.
std::optional<std::string> readKeymap(std::int32_t fd, std::uint32_t size) {
    if (size == 0) return std::nullopt;
    // A private, read-only mapping, because the compositor may share one sealed file among its
    // clients and refuse a shared mapping.
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) return std::nullopt;
    // strnlen stops at `size` even if the NUL is not there, so the read stays inside the mapping.
    // The text is copied because the mapping goes away on the next line.
    std::string text(static_cast<const char*>(mapped), ::strnlen(static_cast<const char*>(mapped), size));
    ::munmap(mapped, size);
    return text;
}

}  // namespace

LetterKeyboard::LetterKeyboard(wayland::Connection& connection) : _connection(connection) {}

common::Result<std::unique_ptr<LetterKeyboard>, std::string> LetterKeyboard::create(wayland::Connection& connection) {
    if (connection.virtualKeyboards() == nullptr || connection.seat() == nullptr) {
        return common::Unexpected(std::string("the Wayland compositor offers no virtual keyboard on a seat"));
    }
    // The constructor is private, out of reach of make_unique. From here on an early return
    // destroys a half-built object, which is why the destructor tests each member.
    std::unique_ptr<LetterKeyboard> keyboard(new LetterKeyboard(connection));
    keyboard->_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (keyboard->_context == nullptr) return common::Unexpected(std::string("xkbcommon has no context"));
    // The seat's keymap first, when it has a keyboard: its keymap event comes with the keyboard.
    keyboard->followSeat();
    // The callback captures the raw pointer, which is valid only until the destructor removes the
    // watch.
    keyboard->_seatWatch =
        connection.watch(wayland::Connection::Watched::seat, [raw = keyboard.get()] { raw->followSeat(); });
    // The round trip lets the keymap event arrive, so that seatKeymap has run before `_keymap` is
    // tested below. The virtual keyboard does not exist yet, so seatKeymap only stores its result
    // and the upload is left to this function.
    if (keyboard->_seatKeyboard != nullptr && !connection.roundTrip()) return common::Unexpected(connection.failure());
    if (!keyboard->_failure.empty()) return common::Unexpected(keyboard->_failure);
    keyboard->_keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(connection.virtualKeyboards(), connection.seat());
    // Still empty when the seat has no keyboard or sent no keymap that could be read; a default
    // keymap then takes the place of the seat's.
    if (!keyboard->_keymap) {
        auto seatless = defaultSeatKeymap(keyboard->_context);
        if (!seatless) return common::Unexpected(std::move(seatless).error());
        auto letters = withKeyboardLetters(keyboard->_context, *seatless);
        if (!letters) return common::Unexpected(std::move(letters).error());
        keyboard->_base = *seatless;
        keyboard->_keymap = std::move(letters).value();
    }
    if (!keyboard->upload(*keyboard->_keymap)) return common::Unexpected(keyboard->_failure);
    // Waits until the compositor has handled the keymap request, so a connection that breaks on it
    // is reported here and not at the first letter.
    if (!connection.roundTrip()) return common::Unexpected(connection.failure());
    return keyboard;
}

// The watch goes first, so that followSeat cannot be called on an object being destroyed. The
// flush sends the release and destroy requests, which would otherwise wait in the connection's
// buffer. The connection has to outlive this object.
LetterKeyboard::~LetterKeyboard() {
    if (_seatWatch != 0) _connection.unwatch(_seatWatch);
    if (_seatKeyboard != nullptr) wl_keyboard_release(_seatKeyboard);
    if (_keyboard != nullptr) zwp_virtual_keyboard_v1_destroy(_keyboard);
    _connection.flush();
    if (_context != nullptr) xkb_context_unref(_context);
}

// Compares what the seat offers with what is held, so calling it again without a change does
// nothing.
void LetterKeyboard::followSeat() {
    const bool hasKeyboard = (_connection.seatCapabilities() & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (hasKeyboard && _seatKeyboard == nullptr) {
        // Static because libwayland keeps the pointer to the listener and does not copy it.
        static const wl_keyboard_listener listener = {&LetterKeyboard::onKeymap, &ignoreEnter, &ignoreLeave, &ignoreKey,
                                                      &ignoreModifiers,          &ignoreRepeat};
        _seatKeyboard = wl_seat_get_keyboard(_connection.seat());
        wl_keyboard_add_listener(_seatKeyboard, &listener, this);
    } else if (!hasKeyboard && _seatKeyboard != nullptr) {
        // `_base` and `_keymap` are kept, so letters can still be typed after the seat has lost
        // its keyboard.
        wl_keyboard_release(_seatKeyboard);
        _seatKeyboard = nullptr;
    }
}

void LetterKeyboard::onKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
    auto& self = *static_cast<LetterKeyboard*>(data);
    // The descriptor belongs to the receiver, so it is closed below for an unknown format too;
    // otherwise each such event would leak one.
    const std::optional<std::string> text = format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 ? readKeymap(fd, size)
                                                                                       : std::nullopt;
    ::close(fd);
    if (text) self.seatKeymap(*text);
}

// Say the seat has keymap A and ours is A with the letters. After a typed letter the seat
// announces ours, which equals `_keymap->text`; after a key of its own it announces A, which
// equals `_base`. Both return at once; without these tests each switch would rebuild and upload
// the keymap again.
void LetterKeyboard::seatKeymap(const std::string& text) {
    // The seat names the keymap of the keyboard that typed last: ours after each letter, the
    // seat's own after its keys. Only a keymap that is neither the last base nor ours is new.
    if (text == _base || (_keymap && text == _keymap->text)) return;
    // One holding the letters already is ours as the compositor wrote it back.
    if (holdsKeyboardLetters(_context, text)) return;
    auto letters = withKeyboardLetters(_context, text);
    if (!letters) {
        // Our keys stay as they were: the letters still type.
        if (!_keymap) _failure = letters.error();
        std::fprintf(stderr, "pelvorin: the letters' keymap was not rebuilt: %s\n", letters.error().c_str());
        return;
    }
    // Remembered only after the letters were added, so a keymap that failed is tried again when it
    // is next announced.
    _base = text;
    _keymap = std::move(letters).value();
    // Null while create is still waiting for the first keymap; create then uploads it itself.
    if (_keyboard != nullptr) upload(*_keymap);
}

bool LetterKeyboard::upload(const LetterKeymap& keymap) {
    const int fd = ::memfd_create("dorvanex-keymap", MFD_CLOEXEC);
    if (fd < 0) {
        _failure = std::string("cannot make the keymap's file: ") + std::strerror(errno);
        return false;
    }
    const std::size_t size = keymap.text.size() + 1;  // with its NUL
    std::size_t written = 0;
    // A write may take only part of the text, so the loop goes on from what was written and
    // repeats a call that a signal interrupted.
    while (written < size) {
        const ssize_t n = ::write(fd, keymap.text.c_str() + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            _failure = std::string("cannot write the keymap's file: ") + std::strerror(errno);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    // The request carries a duplicate of the descriptor.
    zwp_virtual_keyboard_v1_keymap(_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<std::uint32_t>(size));
    ::close(fd);
    // Counts requests made, whether or not the flush below succeeds.
    ++_uploads;
    return _connection.flush();
}

// Milliseconds from a clock that never runs backwards, cut to 32 bits: the value wraps to 0 about
// every 49.7 days.
std::uint32_t LetterKeyboard::now() const {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

bool LetterKeyboard::type(char32_t letter) {
    if (!_keymap || _keyboard == nullptr) return false;
    // The keycodes lie in the same order as the letter pairs, so the index of the pair found also
    // selects its key.
    for (std::size_t pair = 0; pair < keyboardLetterPairs.size(); ++pair) {
        const bool capital = keyboardLetterPairs[pair].upper == letter;
        if (!capital && keyboardLetterPairs[pair].lower != letter) continue;
        // evdev codes: XKB keycodes less 8.
        const std::uint32_t key = _keymap->keycodes[pair] - 8;
        const xkb_mod_mask_t mods = capital ? _keymap->shiftMask : 0;
        // Sent before the key, so that Shift is already in force when the press arrives. For a
        // small letter the zeros state that nothing is held, latched or locked.
        zwp_virtual_keyboard_v1_modifiers(_keyboard, mods, 0, 0, 0);
        zwp_virtual_keyboard_v1_key(_keyboard, now(), key, WL_KEYBOARD_KEY_STATE_PRESSED);
        zwp_virtual_keyboard_v1_key(_keyboard, now(), key, WL_KEYBOARD_KEY_STATE_RELEASED);
        // Lets go of Shift after a capital, so that it does not stay held on the virtual keyboard.
        if (mods != 0) zwp_virtual_keyboard_v1_modifiers(_keyboard, 0, 0, 0, 0);
        return _connection.flush();
    }
    // Not one of the pairs: nothing has been sent.
    return false;
}
