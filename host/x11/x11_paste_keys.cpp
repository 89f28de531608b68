#include "x11_paste_keys.h"

#include "x11/event_type.h"

common::Result<std::unique_ptr<X11PasteKeys>, std::string> X11PasteKeys::create(xcb_connection_t* connection,
                                                                                xcb_window_t keyboardWindow) {
    common::Result<std::unique_ptr<ServerKeymap>, std::string> keymap = ServerKeymap::create(connection);
    if (!keymap) return common::Unexpected(std::move(keymap).error());
    std::unique_ptr<X11PasteKeys> keys(new X11PasteKeys(std::move(keymap).value(), keyboardWindow));
    // Before the window shows: the clients' reload that it causes is over before the first click.
    keys->_letterTypist.settle();
    return keys;
}

bool X11PasteKeys::handleEvent(const xcb_generic_event_t* event) {
    if (x11::eventType(*event) == XCB_MAP_NOTIFY &&
        reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == _keyboardWindow) {
        _windowShown = true;
        return false;
    }
    if (!_keymap->handleEvent(event)) return false;
    // The answers kept may hold symbols from before the change: its paste reads afresh.
    dropPrepared();
    return true;
}

X11PasteKeys::Prepared X11PasteKeys::ask(std::optional<char32_t> letter) {
    // The letters' keys bound first where a new layout took them, so that the paste finds them bound.
    _letterKeymap.refresh();
    const std::optional<LetterKey> key = letter ? _letterKeymap.find(*letter) : std::nullopt;
    return Prepared{letter, key, _keymap->readCount(), PasteSnapshot::ask(_keymap->connection(), _keymap->deviceId())};
}

void X11PasteKeys::preparePaste(std::optional<char32_t> letter) {
    dropPrepared();
    _prepared = ask(letter);
    xcb_flush(_keymap->connection());
}

X11PasteKeys::Typed X11PasteKeys::typePaste(std::optional<char32_t> letter,
                                            const std::function<bool(xcb_window_t focus)>& admit) {
    // What was kept serves its own letter while the keymap is the one its key was found in (a
    // paste typed since may have bound or borrowed keys); another letter's stays for that one.
    if (_prepared && _prepared->letter == letter && _prepared->keymapRead != _keymap->readCount()) dropPrepared();
    Prepared prepared;
    if (_prepared && _prepared->letter == letter) {
        prepared = *_prepared;
        _prepared.reset();
    } else {
        prepared = ask(letter);
    }
    const PasteSnapshot snapshot = PasteSnapshot::take(_keymap->connection(), prepared.asked);
    // The focus judged is the one the keys go to, whichever key they turn out to be (the
    // letter's own, one bound or borrowed for it now, or Ctrl+V): none asks for it again.
    if (!admit(snapshot.focus)) return Typed::refused;
    if (letter) {
        switch (_letterTypist.type(*letter, prepared.key, snapshot)) {
            case LetterTypist::Typed::letter:
                return Typed::letterKey;
            case LetterTypist::Typed::noKey:
                return Typed::noKey;
            case LetterTypist::Typed::ctrlV:
                break;
        }
    }
    if (!snapshot.keys || !snapshot.state) return Typed::none;
    return _injection.inject(*snapshot.keys, *snapshot.state) ? Typed::ctrlV : Typed::none;
}

void X11PasteKeys::forgetPreparedPaste() { dropPrepared(); }

void X11PasteKeys::dropPrepared() {
    if (!_prepared) return;
    PasteSnapshot::discard(_keymap->connection(), _prepared->asked);
    _prepared.reset();
}

void X11PasteKeys::afterEvents() {
    if (_windowShown) _letterKeymap.refresh();
    _letterKeymap.giveBackDue();
    _injection.restoreSpareKeyWhenDue();
    // A letter still waiting for its put (the clipboard's claim waits for the server's time, a
    // turn or more later) has its queries asked again, after all this turn did: its paste goes by
    // answers no older than that, which arrive with the claim's.
    if (_prepared) preparePaste(_prepared->letter);
}

std::optional<std::chrono::steady_clock::time_point> X11PasteKeys::deadline() const {
    const auto letters = _letterKeymap.deadline();
    const auto v = _injection.spareKeyDeadline();
    if (letters && v) return std::min(*letters, *v);
    return letters ? letters : v;
}
