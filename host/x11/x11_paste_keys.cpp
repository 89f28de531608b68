#include "x11_paste_keys.h"

common::Result<std::unique_ptr<X11PasteKeys>, std::string> X11PasteKeys::create(xcb_connection_t* connection) {
    common::Result<std::unique_ptr<ServerKeymap>, std::string> keymap = ServerKeymap::create(connection);
    if (!keymap) return common::Unexpected(std::move(keymap).error());
    std::unique_ptr<X11PasteKeys> keys(new X11PasteKeys(std::move(keymap).value()));
    keys->_letterKeymap.refresh();
    keys->_letterTypist.settle();
    return keys;
}

void X11PasteKeys::preparePaste(std::optional<char32_t> letter) {
    dropPrepared();
    // The letter's key is looked up first, so that its symbols are read with the focus.
    _letterKeymap.refresh();
    const std::optional<LetterKey> key = letter ? _letterKeymap.find(*letter) : std::nullopt;
    _prepared =
        Prepared{letter, key, PasteSnapshot::ask(_keymap->connection(), _keymap->deviceId(), key ? key->keycode : 0)};
}

X11PasteKeys::Typed X11PasteKeys::typePaste(std::optional<char32_t> letter,
                                            const std::function<bool(xcb_window_t focus)>& admit) {
    if (!_prepared || _prepared->letter != letter) preparePaste(letter);
    const std::optional<LetterKey> key = _prepared->key;
    const PasteSnapshot snapshot = PasteSnapshot::take(_keymap->connection(), _prepared->asked);
    _prepared.reset();
    if (!admit(snapshot.focus)) return Typed::refused;
    if (key && _letterTypist.type(*key, snapshot)) return Typed::letterKey;
    if (!snapshot.keys || !snapshot.state) return Typed::none;
    return _injection.inject(*snapshot.keys, *snapshot.state) ? Typed::ctrlV : Typed::none;
}

void X11PasteKeys::dropPrepared() {
    if (!_prepared) return;
    PasteSnapshot::discard(_keymap->connection(), _prepared->asked);
    _prepared.reset();
}

void X11PasteKeys::afterEvents() {
    // Answers a turn later may be from before a focus change or a new layout.
    dropPrepared();
    _letterKeymap.refresh();
    _injection.restoreSpareKeyWhenDue();
}
