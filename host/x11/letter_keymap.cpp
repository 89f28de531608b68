#include "letter_keymap.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <vector>

#include "x11/xcb_reply.h"
#include "xcb_xkb.h"

namespace {

// The four key types every XKB keymap starts with; ALPHABETIC is the third: Shift and Lock
// both choose the second level and both are consumed, so no client turns a letter's case again.
constexpr std::uint8_t alphabeticTypeIndex = 2;

void append(std::vector<std::uint8_t>& bytes, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
}

}  // namespace

std::uint32_t letterKeysym(char32_t letter) { return xkb_utf32_to_keysym(static_cast<std::uint32_t>(letter)); }

LetterKeymap::~LetterKeymap() { release(); }

bool LetterKeymap::holdsPair(xcb_keycode_t keycode, const LetterPair& pair) const {
    xkb_keymap* keymap = _keymap.keymap();
    if (xkb_keymap_num_layouts_for_key(keymap, keycode) != 1) return false;
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, 0, &syms) != 1 || syms[0] != letterKeysym(pair.lower)) {
        return false;
    }
    return xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, 1, &syms) == 1 && syms[0] == letterKeysym(pair.upper);
}

void LetterKeymap::bind(xcb_keycode_t keycode, const LetterPair* pair) {
    // One key's symbols (its sym map followed by its keysyms) and its explicit type, by XKB's
    // SetMap. The type must be explicit: from the symbols alone the server would choose one that
    // leaves Lock to the client, which then writes é as É under Caps Lock.
    std::vector<std::uint8_t> symBytes;
    xcb_xkb_key_sym_map_t map{};
    std::uint32_t syms[2] = {};
    std::uint16_t symCount = 0;
    // The server reads the explicit list padded to four bytes, which xcb's serializer does not
    // add: the same entry twice fills it.
    xcb_xkb_set_explicit_t explicitEntries[2] = {{keycode, 0}, {keycode, 0}};
    if (pair != nullptr) {
        std::fill(std::begin(map.kt_index), std::end(map.kt_index), alphabeticTypeIndex);
        map.groupInfo = 1;  // one group, which every active group wraps to
        map.width = 2;
        map.nSyms = symCount = 2;
        syms[0] = letterKeysym(pair->lower);
        syms[1] = letterKeysym(pair->upper);
        explicitEntries[0].explicit_ = explicitEntries[1].explicit_ = XCB_XKB_EXPLICIT_KEY_TYPE_1;
    }
    append(symBytes, &map, sizeof map);
    append(symBytes, syms, symCount * sizeof syms[0]);
    xcb_xkb_set_map_values_t values{};
    values.syms = reinterpret_cast<xcb_xkb_key_sym_map_t*>(symBytes.data());
    values.explicit_ = explicitEntries;
    xcb_connection_t* connection = _keymap.connection();
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_xkb_set_map_aux(connection, static_cast<xcb_xkb_device_spec_t>(_keymap.deviceId()),
                        XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS, 0, setup->min_keycode,
                        setup->max_keycode, 0, 0, keycode, 1, symCount, 0, 0, 0, 0, 0, 0, keycode, 1, 2, 0, 0, 0, 0, 0,
                        0, 0, &values);
}

void LetterKeymap::refresh() {
    // The map may have been read again since our last look by another user (a Ctrl+V): what
    // counts is whether we have checked the pairs against this read.
    if (!_keymap.refresh() || _keymap.readCount() == _checkedRead) return;
    _checkedRead = _keymap.readCount();
    std::size_t missing = 0;
    for (std::size_t i = 0; i < keyboardLetterPairs.size(); ++i) {
        // A new layout may have put a key of its own there, or none: the pair needs a key again.
        if (_keycodes[i] != 0 && !holdsPair(_keycodes[i], keyboardLetterPairs[i])) _keycodes[i] = 0;
        if (_keycodes[i] == 0) ++missing;
    }
    if (missing == 0) return;
    const std::vector<xcb_keycode_t> spare = _keymap.spareKeycodes();
    if (spare.size() < missing + 1) return;
    std::size_t next = 0;
    for (std::size_t i = 0; i < keyboardLetterPairs.size(); ++i) {
        if (_keycodes[i] != 0) continue;
        _keycodes[i] = spare[next++];
        bind(_keycodes[i], &keyboardLetterPairs[i]);
    }
    // The server applies the requests before it answers the reads of the map again.
    if (_keymap.reload()) _checkedRead = _keymap.readCount();
    xcb_flush(_keymap.connection());
}

void LetterKeymap::release() {
    xcb_connection_t* connection = _keymap.connection();
    for (std::size_t i = 0; i < keyboardLetterPairs.size(); ++i) {
        const xcb_keycode_t keycode = _keycodes[i];
        if (keycode == 0) continue;
        _keycodes[i] = 0;
        // Only what is still ours: a layout loaded since may use the keycode for its own key.
        const x11::Reply<xcb_get_keyboard_mapping_reply_t> mapping = x11::takeReply(
            xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, keycode, 1), nullptr));
        if (!mapping || mapping->keysyms_per_keycode < 2) continue;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const LetterPair& pair = keyboardLetterPairs[i];
        if (syms[0] == letterKeysym(pair.lower) && syms[1] == letterKeysym(pair.upper)) bind(keycode, nullptr);
    }
    xcb_flush(connection);
    // The next refresh reads the map with the keycodes given back, and binds them again.
    _keymap.markStale();
}

std::optional<LetterKey> LetterKeymap::find(char32_t letter) const {
    for (std::size_t i = 0; i < keyboardLetterPairs.size(); ++i) {
        const LetterPair& pair = keyboardLetterPairs[i];
        if (_keycodes[i] == 0 || (letter != pair.lower && letter != pair.upper)) continue;
        const std::uint32_t level = letter == pair.lower ? 0 : 1;
        return LetterKey{_keycodes[i], level, letterKeysym(letter)};
    }
    return std::nullopt;
}
