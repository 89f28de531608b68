#include "x11_paste_keys.h"

common::Result<std::unique_ptr<X11PasteKeys>, std::string> X11PasteKeys::create(xcb_connection_t* connection) {
    common::Result<std::unique_ptr<ServerKeymap>, std::string> keymap = ServerKeymap::create(connection);
    if (!keymap) return common::Unexpected(std::move(keymap).error());
    std::unique_ptr<X11PasteKeys> keys(new X11PasteKeys(std::move(keymap).value()));
    keys->_letterKeymap.refresh();
    keys->_letterTypist.settle();
    return keys;
}

X11PasteKeys::Typed X11PasteKeys::typePaste(std::optional<char32_t> letter) {
    if (letter && _letterTypist.type(*letter)) return Typed::letterKey;
    return _injection.inject() ? Typed::ctrlV : Typed::none;
}

void X11PasteKeys::afterEvents() {
    _letterKeymap.refresh();
    _injection.restoreSpareKeyWhenDue();
}
