#include "paste_shortcut.h"

std::unique_ptr<PasteShortcutTypist> PasteShortcutTypist::create(x11::Connection& connection, std::string& problem) {
    std::unique_ptr<CtrlVInjection> injection = CtrlVInjection::create(connection.get(), problem);
    if (!injection) return nullptr;
    std::unique_ptr<PasteShortcutTypist> typist(new PasteShortcutTypist(connection, std::move(injection)));
    std::string letterProblem;
    typist->_letterKeymap = LetterKeymap::create(connection.get(), letterProblem);
    if (typist->_letterKeymap) {
        typist->_letterKeymap->refresh();  // bound at start, so clients read the keys before the first click
        typist->_letterTypist = std::make_unique<LetterTypist>(connection.get(), *typist->_letterKeymap);
    }
    return typist;
}

PasteShortcut PasteShortcutTypist::shortcut() {
    return [this](std::string& error) {
        if (!_injection->inject()) {
            error = "Ctrl+V cannot be typed: the keyboard layout has no Control key, or no key and no free keycode for v";
            return false;
        }
        // The keys leave now, before the reply: the target may see them before the interface does.
        _connection.flush();
        return true;
    };
}

bool PasteShortcutTypist::typePaste(std::optional<char32_t> letter, std::string& error) {
    // The typist types the letter when choosePasteKeystroke says it may; else Ctrl+V.
    if (letter && _letterTypist && _letterTypist->type(*letter)) return true;
    return shortcut()(error);
}

bool PasteShortcutTypist::handleEvent(const xcb_generic_event_t& event) {
    // Both read the keyboard mapping's changes.
    const bool letters = _letterKeymap && _letterKeymap->handleEvent(&event);
    return _injection->handleEvent(&event) || letters;
}

std::optional<std::chrono::steady_clock::time_point> PasteShortcutTypist::deadline() const {
    return _injection->spareKeyDeadline();
}

void PasteShortcutTypist::onDeadline() {
    // After a new layout, the letters get their keys again at once, not at the next click.
    if (_letterKeymap) _letterKeymap->refresh();
    if (const auto due = _injection->spareKeyDeadline(); due && *due <= std::chrono::steady_clock::now()) {
        _injection->restoreSpareKey();
        _connection.flush();
    }
}
