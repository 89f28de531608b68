#include "x11_paste_keys.h"

std::unique_ptr<X11PasteKeys> X11PasteKeys::create(xcb_connection_t* connection, std::string& problem) {
    std::unique_ptr<CtrlVInjection> injection = CtrlVInjection::create(connection, problem);
    if (!injection) return nullptr;
    std::unique_ptr<X11PasteKeys> keys(new X11PasteKeys(std::move(injection)));
    std::string letterProblem;  // no keys for the letters: Ctrl+V, which works everywhere it did
    keys->_letterKeymap = LetterKeymap::create(connection, letterProblem);
    if (keys->_letterKeymap) {
        keys->_letterKeymap->refresh();
        keys->_letterTypist = std::make_unique<LetterTypist>(connection, *keys->_letterKeymap);
        keys->_letterTypist->settle();
    }
    return keys;
}

X11PasteKeys::Typed X11PasteKeys::typePaste(std::optional<char32_t> letter) {
    if (letter && _letterTypist && _letterTypist->type(*letter)) return Typed::letterKey;
    return _injection->inject() ? Typed::ctrlV : Typed::none;
}

bool X11PasteKeys::handleEvent(const xcb_generic_event_t* event) {
    const bool letters = _letterKeymap && _letterKeymap->handleEvent(event);
    return _injection->handleEvent(event) || letters;
}

void X11PasteKeys::afterEvents() {
    if (_letterKeymap) _letterKeymap->refresh();
    _injection->restoreSpareKeyWhenDue();
}
