#include "x11_paste_keys.h"

std::unique_ptr<X11PasteKeys> X11PasteKeys::create(xcb_connection_t* connection, std::string& problem) {
    common::Result<std::unique_ptr<ServerKeymap>, std::string> keymap = ServerKeymap::create(connection);
    if (!keymap) {
        problem = keymap.error();
        return nullptr;
    }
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
