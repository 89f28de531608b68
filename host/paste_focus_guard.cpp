#include "paste_focus_guard.h"

#include <algorithm>

const char* pasteVerdictCode(PasteVerdict verdict) {
    switch (verdict) {
        case PasteVerdict::type: return "";
        case PasteVerdict::focusChanged: return "focus-changed";
        case PasteVerdict::tooLate: return "too-late";
        case PasteVerdict::noPress: return "no-press";
    }
    return "";
}

const char* pasteVerdictMessage(PasteVerdict verdict) {
    switch (verdict) {
        case PasteVerdict::type: return "";
        case PasteVerdict::focusChanged:
            return "the keyboard focus has moved to another window since the key was pressed: nothing was typed";
        case PasteVerdict::tooLate:
            return "the paste came too long after the key was pressed: nothing was typed";
        case PasteVerdict::noPress: return "no key press is waiting for this paste: nothing was typed";
    }
    return "";
}

PasteFocusGuard::PasteFocusGuard(const loop::Clock& clock, std::chrono::milliseconds limit)
    : _clock(clock), _limitMicros(std::chrono::duration_cast<std::chrono::microseconds>(limit).count()) {}

bool PasteFocusGuard::isLate(const Press& press, std::int64_t nowMicros) const {
    return nowMicros - press.timeMicros > _limitMicros;
}

void PasteFocusGuard::notePress(FocusedWindow focused) {
    const std::int64_t now = _clock.nowMicros();
    // Old notes of this same window: presses that brought no request, or requests that will be
    // too late anyway. Matching those requests with a later note keeps them in this window.
    std::erase_if(_presses, [&](const Press& press) { return press.focused == focused && isLate(press, now); });
    _presses.push_back({focused, now});
}

PasteVerdict PasteFocusGuard::admit(FocusedWindow focused) {
    const std::int64_t now = _clock.nowMicros();
    // A late note of this window while a recent one of it waits behind: most likely a press that
    // brought no request, and either way the paste stays in the window its press saw.
    const auto recentHere = [&](const Press& press) { return press.focused == focused && !isLate(press, now); };
    while (_presses.size() > 1 && _presses.front().focused == focused && isLate(_presses.front(), now) &&
           std::any_of(_presses.begin() + 1, _presses.end(), recentHere)) {
        _presses.pop_front();
    }
    if (_presses.empty()) return PasteVerdict::noPress;
    const Press press = _presses.front();
    _presses.pop_front();
    if (press.focused != focused) return PasteVerdict::focusChanged;
    if (isLate(press, now)) return PasteVerdict::tooLate;
    return PasteVerdict::type;
}
