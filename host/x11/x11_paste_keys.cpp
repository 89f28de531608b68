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
    return _keymap->handleEvent(event);
}

X11PasteKeys::Typed X11PasteKeys::typePaste(std::optional<char32_t> letter) {
    if (letter) {
        switch (_letterTypist.type(*letter)) {
            case LetterTypist::Typed::letter:
                return Typed::letterKey;
            case LetterTypist::Typed::noKey:
                return Typed::noKey;
            case LetterTypist::Typed::ctrlV:
                break;
        }
    }
    return _injection.inject() ? Typed::ctrlV : Typed::none;
}

void X11PasteKeys::afterEvents() {
    if (_windowShown) _letterKeymap.refresh();
    _letterKeymap.giveBackDue();
    _injection.restoreSpareKeyWhenDue();
}

std::optional<std::chrono::steady_clock::time_point> X11PasteKeys::deadline() const {
    const auto letters = _letterKeymap.deadline();
    const auto v = _injection.spareKeyDeadline();
    if (letters && v) return std::min(*letters, *v);
    return letters ? letters : v;
}
