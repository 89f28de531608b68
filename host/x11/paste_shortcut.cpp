#include "paste_shortcut.h"

std::unique_ptr<PasteShortcutTypist> PasteShortcutTypist::create(x11::Connection& connection, std::string& problem) {
    std::unique_ptr<CtrlVInjection> injection = CtrlVInjection::create(connection.get(), problem);
    if (!injection) return nullptr;
    return std::unique_ptr<PasteShortcutTypist>(new PasteShortcutTypist(connection, std::move(injection)));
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

bool PasteShortcutTypist::handleEvent(const xcb_generic_event_t& event) {
    return _injection->handleEvent(&event);
}

std::optional<std::chrono::steady_clock::time_point> PasteShortcutTypist::deadline() const {
    return _injection->spareKeyDeadline();
}

void PasteShortcutTypist::onDeadline() {
    if (const auto due = _injection->spareKeyDeadline(); due && *due <= std::chrono::steady_clock::now()) {
        _injection->restoreSpareKey();
        _connection.flush();
    }
}
