#include "paste_focus_guard.h"

#include <algorithm>

const char* pasteVerdictCode(PasteVerdict verdict) {
    switch (verdict) {
        case PasteVerdict::type:
            return "";
        case PasteVerdict::focusChanged:
            return "focus-changed";
        case PasteVerdict::tooLate:
            return "too-late";
        case PasteVerdict::noPress:
            return "no-press";
    }
    return "";
}

const char* pasteVerdictMessage(PasteVerdict verdict) {
    switch (verdict) {
        case PasteVerdict::type:
            return "";
        case PasteVerdict::focusChanged:
            return "the keyboard focus has moved to another window since the key was pressed: nothing was typed";
        case PasteVerdict::tooLate:
            return "the paste came too long after the key was pressed: nothing was typed";
        case PasteVerdict::noPress:
            return "no key press is waiting for this paste: nothing was typed";
    }
    return "";
}

PasteFocusGuard::PasteFocusGuard(const loop::Clock& clock, std::chrono::milliseconds limit)
    : _clock(clock), _limitMicros(std::chrono::duration_cast<std::chrono::microseconds>(limit).count()) {}

bool PasteFocusGuard::isLate(const Press& press, std::int64_t nowMicros) const {
    return nowMicros - press.timeMicros > _limitMicros;
}

void PasteFocusGuard::notePress(FocusedWindow focused) { _lastPress = Press{focused, _clock.nowMicros()}; }

void PasteFocusGuard::letterAsked(std::uint64_t id) {
    // A press brings one letter at most: a second request without a press of its own is judged
    // as pressed nowhere.
    _asked.push_back({id, _lastPress});
    _lastPress.reset();
}

void PasteFocusGuard::letterPut(std::uint64_t id) {
    const auto found = std::find_if(_asked.begin(), _asked.end(), [id](const Letter& l) { return l.id == id; });
    if (found == _asked.end()) return;
    _put.push_back(*found);
    // Letters go on the clipboard in their order: any asked before this one is finished.
    _asked.erase(_asked.begin(), found + 1);
    // A letter whose paste never came (its interface gave up) must not stand in for a later one:
    // at most the letters the clipboard can hold back, and one being pasted, are kept.
    while (_put.size() > 2) _put.pop_front();
}

void PasteFocusGuard::letterGivenUp(std::uint64_t id) {
    std::erase_if(_asked, [id](const Letter& l) { return l.id == id; });
}

PasteVerdict PasteFocusGuard::admit(FocusedWindow focused) {
    if (_put.empty()) return PasteVerdict::noPress;
    const Letter letter = _put.front();
    _put.pop_front();
    if (!letter.press) return PasteVerdict::noPress;
    if (letter.press->focused != focused) return PasteVerdict::focusChanged;
    if (isLate(*letter.press, _clock.nowMicros())) return PasteVerdict::tooLate;
    return PasteVerdict::type;
}
