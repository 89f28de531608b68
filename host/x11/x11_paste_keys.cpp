#include "x11_paste_keys.h"

common::Result<std::unique_ptr<X11PasteKeys>, std::string> X11PasteKeys::create(xcb_connection_t* connection) {
    common::Result<std::unique_ptr<ServerKeymap>, std::string> keymap = ServerKeymap::create(connection);
    if (!keymap) return common::Unexpected(std::move(keymap).error());
    std::unique_ptr<X11PasteKeys> keys(new X11PasteKeys(std::move(keymap).value()));
    keys->_letterKeymap.refresh();
    keys->_letterTypist.settle();
    return keys;
}

X11PasteKeys::Typed X11PasteKeys::typePaste(std::optional<char32_t> letter,
                                            const std::function<bool(xcb_window_t focus)>& admit) {
    // The letter's key is looked up first, so that its symbols are read with the focus.
    _letterKeymap.refresh();
    const std::optional<LetterKey> key = letter ? _letterKeymap.find(*letter) : std::nullopt;
    const PasteSnapshot snapshot =
        PasteSnapshot::read(_keymap->connection(), _keymap->deviceId(), key ? key->keycode : 0);
    if (!admit(snapshot.focus)) return Typed::refused;
    if (key && _letterTypist.type(*key, snapshot)) return Typed::letterKey;
    if (!snapshot.keys || !snapshot.state) return Typed::none;
    return _injection.inject(*snapshot.keys, *snapshot.state) ? Typed::ctrlV : Typed::none;
}

void X11PasteKeys::afterEvents() {
    _letterKeymap.refresh();
    _injection.restoreSpareKeyWhenDue();
}
