#include "letter_keymap.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <limits>

namespace {

// The pair of `letter` in keyboardLetterPairs; the table's size for a letter that is in none.
std::size_t pairOf(char32_t letter) {
    for (std::size_t i = 0; i < keyboardLetterPairs.size(); ++i) {
        if (letter == keyboardLetterPairs[i].lower || letter == keyboardLetterPairs[i].upper) return i;
    }
    return keyboardLetterPairs.size();
}

LetterKey keyOf(char32_t letter, std::size_t pair, xcb_keycode_t keycode) {
    return LetterKey{keycode, letter == keyboardLetterPairs[pair].lower ? 0u : 1u, letterKeysym(letter)};
}

// `count` of `keycodes` that lie closest together, the highest on a tie: a keymap change names
// every key from its first keycode to its last, and clients read again what it names.
std::vector<xcb_keycode_t> closestKeycodes(std::vector<xcb_keycode_t> keycodes, std::size_t count) {
    std::sort(keycodes.begin(), keycodes.end());
    std::size_t best = 0;
    int bestSpan = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i + count <= keycodes.size(); ++i) {
        const int span = keycodes[i + count - 1] - keycodes[i];
        if (span <= bestSpan) {
            bestSpan = span;
            best = i;
        }
    }
    return {keycodes.begin() + static_cast<std::ptrdiff_t>(best),
            keycodes.begin() + static_cast<std::ptrdiff_t>(best + count)};
}

}  // namespace

std::uint32_t letterKeysym(char32_t letter) { return xkb_utf32_to_keysym(static_cast<std::uint32_t>(letter)); }

LetterKeymap::~LetterKeymap() { release(); }

bool LetterKeymap::holds(xcb_keycode_t keycode, std::uint32_t lower, std::uint32_t upper) const {
    xkb_keymap* keymap = _keymap.keymap();
    if (xkb_keymap_num_layouts_for_key(keymap, keycode) != 1) return false;
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, 0, &syms) != 1 || syms[0] != lower) return false;
    return xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, 1, &syms) == 1 && syms[0] == upper;
}

std::vector<xcb_keycode_t> LetterKeymap::spareKeycodes() const {
    std::vector<xcb_keycode_t> spare = _keymap.spareKeycodes();
    std::erase_if(spare, [this](xcb_keycode_t keycode) { return _loans.loan(keycode) != nullptr; });
    return spare;
}

void LetterKeymap::refresh() {
    // A new layout took the keys: the pairs go back on the same keycodes where they are spare
    // still, before the new map is read (which takes a while), so a target that reads the keymap
    // meanwhile finds them there as before.
    if (_recovered && _keymap.changeHeard()) {
        std::vector<KeycodeLoans::Lending> lend;
        for (std::size_t i = 0; i < keyboardLetterPairs.size(); ++i) {
            if (_keycodes[i] == 0) continue;
            lend.push_back(
                {_keycodes[i], letterKeysym(keyboardLetterPairs[i].lower), letterKeysym(keyboardLetterPairs[i].upper)});
        }
        _loans.apply(lend, {});
    }
    // The map may have been read again since our last look by another user (a Ctrl+V): what
    // counts is whether we have checked the pairs against this read.
    if (!_keymap.refresh()) return;
    std::vector<xcb_keycode_t> giveBack;
    if (!_recovered) {
        _recovered = true;
        _loans.recover();
        // What an earlier keyboard left: its pairs' keys are ours again, anything else goes back.
        for (const KeycodeLoan& loan : _loans.loans()) {
            const auto pair =
                std::find_if(keyboardLetterPairs.begin(), keyboardLetterPairs.end(), [&](const LetterPair& p) {
                    return letterKeysym(p.lower) == loan.lower && letterKeysym(p.upper) == loan.upper;
                });
            const auto i = static_cast<std::size_t>(pair - keyboardLetterPairs.begin());
            if (pair != keyboardLetterPairs.end() && _keycodes[i] == 0) {
                _keycodes[i] = loan.keycode;
            } else {
                giveBack.push_back(loan.keycode);
            }
        }
    } else if (_keymap.readCount() == _checkedRead) {
        return;
    }
    _checkedRead = _keymap.readCount();
    // The map was read after our last change: a loan it does not show is someone else's now.
    const std::vector<KeycodeLoan> loans = _loans.loans();
    for (const KeycodeLoan& loan : loans) {
        if (!holds(loan.keycode, loan.lower, loan.upper)) _loans.forget(loan.keycode);
    }
    std::size_t missing = 0;
    for (std::size_t i = 0; i < keyboardLetterPairs.size(); ++i) {
        // A new layout may have put a key of its own there, or none: the pair needs a key again.
        if (_keycodes[i] != 0 && !holdsPair(_keycodes[i], keyboardLetterPairs[i])) _keycodes[i] = 0;
        if (_keycodes[i] == 0) ++missing;
    }
    std::erase_if(_borrowed, [this](const Borrowed& b) { return !holdsPair(b.keycode, keyboardLetterPairs[b.pair]); });

    std::vector<KeycodeLoans::Lending> lend;
    std::array<bool, keyboardLetterPairs.size()> bindingNow{};
    if (missing > 0) {
        // Borrowed keycodes count as spare: the set takes them over or gives them back.
        std::vector<xcb_keycode_t> available = spareKeycodes();
        for (const Borrowed& b : _borrowed) available.push_back(b.keycode);
        if (available.size() >= missing + 1) {
            const std::vector<xcb_keycode_t> chosen = closestKeycodes(available, missing);
            std::size_t next = 0;
            for (std::size_t i = 0; i < keyboardLetterPairs.size(); ++i) {
                if (_keycodes[i] != 0) continue;
                _keycodes[i] = chosen[next++];
                bindingNow[i] = true;
                lend.push_back({_keycodes[i], letterKeysym(keyboardLetterPairs[i].lower),
                                letterKeysym(keyboardLetterPairs[i].upper)});
            }
            for (const Borrowed& b : _borrowed) {
                if (std::find(chosen.begin(), chosen.end(), b.keycode) == chosen.end()) giveBack.push_back(b.keycode);
            }
            _borrowed.clear();
        }
    }
    if (lend.empty() && giveBack.empty()) return;
    const std::vector<xcb_keycode_t> lent = _loans.apply(lend, giveBack);
    // A keycode that someone else took meanwhile: the next refresh, after their change, tries again.
    for (std::size_t i = 0; i < keyboardLetterPairs.size(); ++i) {
        if (bindingNow[i] && std::find(lent.begin(), lent.end(), _keycodes[i]) == lent.end()) _keycodes[i] = 0;
    }
}

void LetterKeymap::release() {
    std::vector<xcb_keycode_t> keycodes;
    for (const xcb_keycode_t keycode : _keycodes) {
        if (keycode != 0) keycodes.push_back(keycode);
    }
    for (const Borrowed& b : _borrowed) keycodes.push_back(b.keycode);
    _loans.giveBack(keycodes);
    _keycodes.fill(0);
    _borrowed.clear();
}

std::optional<LetterKey> LetterKeymap::find(char32_t letter) const {
    const std::size_t pair = pairOf(letter);
    if (pair == keyboardLetterPairs.size()) return std::nullopt;
    if (_keycodes[pair] != 0) return keyOf(letter, pair, _keycodes[pair]);
    for (const Borrowed& b : _borrowed) {
        if (b.pair == pair) return keyOf(letter, pair, b.keycode);
    }
    return std::nullopt;
}

std::optional<LetterKey> LetterKeymap::borrow(char32_t letter) {
    const std::size_t pair = pairOf(letter);
    if (pair == keyboardLetterPairs.size()) return std::nullopt;
    if (_keycodes[pair] != 0) return find(letter);
    const auto now = std::chrono::steady_clock::now();
    for (Borrowed& b : _borrowed) {
        if (b.pair != pair) continue;
        b.lastUse = now;
        return keyOf(letter, pair, b.keycode);
    }
    const std::vector<xcb_keycode_t> spare = spareKeycodes();
    const std::size_t total = spare.size() + _borrowed.size();
    const std::size_t limit = total >= 2 ? total - 1 : total;
    auto reused = _borrowed.end();
    xcb_keycode_t keycode = 0;
    if (_borrowed.size() < limit && !spare.empty()) {
        keycode = spare.front();
    } else if (!_borrowed.empty()) {
        reused = std::min_element(_borrowed.begin(), _borrowed.end(),
                                  [](const Borrowed& a, const Borrowed& b) { return a.lastUse < b.lastUse; });
        keycode = reused->keycode;
    } else {
        return std::nullopt;
    }
    const LetterPair& letters = keyboardLetterPairs[pair];
    if (_loans.apply({{keycode, letterKeysym(letters.lower), letterKeysym(letters.upper)}}, {}).empty()) {
        if (reused != _borrowed.end()) _borrowed.erase(reused);
        return std::nullopt;
    }
    if (reused != _borrowed.end()) {
        *reused = Borrowed{keycode, pair, now};
    } else {
        _borrowed.push_back({keycode, pair, now});
    }
    return keyOf(letter, pair, keycode);
}

std::optional<std::chrono::steady_clock::time_point> LetterKeymap::deadline() const {
    std::optional<std::chrono::steady_clock::time_point> due;
    for (const Borrowed& b : _borrowed) {
        if (!due || b.lastUse + _borrowHold < *due) due = b.lastUse + _borrowHold;
    }
    return due;
}

void LetterKeymap::giveBackDue() {
    const auto now = std::chrono::steady_clock::now();
    std::vector<xcb_keycode_t> due;
    for (const Borrowed& b : _borrowed) {
        if (b.lastUse + _borrowHold <= now) due.push_back(b.keycode);
    }
    if (due.empty()) return;
    _loans.apply({}, due);
    std::erase_if(_borrowed,
                  [&](const Borrowed& b) { return std::find(due.begin(), due.end(), b.keycode) != due.end(); });
}
