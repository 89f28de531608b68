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

std::uint32_t letterKeysym(char32_t letter) {
    return xkb_utf32_to_keysym(static_cast<std::uint32_t>(letter));
}

LetterKeymap::~LetterKeymap() {
    release();
}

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
    std::vector<KeycodeLoans::Lending> lend;
    std::array<bool, keyboardLetterPairs.size()> bindingNow{};
    const std::vector<xcb_keycode_t> spare = spareKeycodes();
    if (missing > 0 && spare.size() >= missing + 1) {
        const std::vector<xcb_keycode_t> chosen = closestKeycodes(spare, missing);
        std::size_t next = 0;
        for (std::size_t i = 0; i < keyboardLetterPairs.size(); ++i) {
            if (_keycodes[i] != 0) continue;
            _keycodes[i] = chosen[next++];
            bindingNow[i] = true;
            lend.push_back({_keycodes[i], letterKeysym(keyboardLetterPairs[i].lower),
                            letterKeysym(keyboardLetterPairs[i].upper)});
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
    _loans.giveBack(keycodes);
    _keycodes.fill(0);
}

std::optional<LetterKey> LetterKeymap::find(char32_t letter) const {
    const std::size_t pair = pairOf(letter);
    if (pair == keyboardLetterPairs.size() || _keycodes[pair] == 0) return std::nullopt;
    return keyOf(letter, pair, _keycodes[pair]);
}
