#include "letter_keymap.h"

#include "xkb_keyboard.h"

// xkb.h names a field `explicit`, a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The four key types every XKB keymap starts with; ALPHABETIC is the third: Shift and Lock
// both choose the second level and both are consumed, so no client turns a letter's case again.
constexpr std::uint8_t alphabeticTypeIndex = 2;

void append(std::vector<std::uint8_t>& bytes, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
}

}  // namespace

std::uint32_t letterKeysym(char32_t letter) {
    return xkb_utf32_to_keysym(static_cast<std::uint32_t>(letter));
}

std::unique_ptr<LetterKeymap> LetterKeymap::create(xcb_connection_t* connection, std::string& problem) {
    const common::Result<XkbKeyboard, std::string> keyboard = setUpXkbKeyboard(connection);
    if (!keyboard) {
        problem = keyboard.error();
        return nullptr;
    }
    std::unique_ptr<LetterKeymap> keymap(new LetterKeymap(connection, keyboard->deviceId, keyboard->eventBase));
    keymap->_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (keymap->_context == nullptr) {
        problem = "no keyboard layout context";
        return nullptr;
    }
    return keymap;
}

LetterKeymap::LetterKeymap(xcb_connection_t* connection, std::int32_t deviceId, std::uint8_t xkbEventBase)
    : _connection(connection), _deviceId(deviceId), _xkbEventBase(xkbEventBase) {}

LetterKeymap::~LetterKeymap() {
    release();
    xkb_keymap_unref(_keymap);
    xkb_context_unref(_context);
}

bool LetterKeymap::load() {
    xcb_get_modifier_mapping_cookie_t modifiersCookie = xcb_get_modifier_mapping(_connection);
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(_context, _connection, _deviceId, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xcb_get_modifier_mapping_reply_t* modifiers = xcb_get_modifier_mapping_reply(_connection, modifiersCookie, nullptr);
    if (keymap == nullptr || modifiers == nullptr) {
        xkb_keymap_unref(keymap);
        std::free(modifiers);
        return false;
    }
    _keycodesPerModifier = modifiers->keycodes_per_modifier;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(modifiers);
    _modifierKeys.assign(keycodes, keycodes + 8 * _keycodesPerModifier);
    std::free(modifiers);
    xkb_keymap_unref(_keymap);
    _keymap = keymap;
    _stale = false;
    return true;
}

bool LetterKeymap::holdsPair(xcb_keycode_t keycode, const LetterPair& pair) const {
    if (xkb_keymap_num_layouts_for_key(_keymap, keycode) != 1) return false;
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(_keymap, keycode, 0, 0, &syms) != 1 || syms[0] != letterKeysym(pair.lower)) {
        return false;
    }
    return xkb_keymap_key_get_syms_by_level(_keymap, keycode, 0, 1, &syms) == 1 && syms[0] == letterKeysym(pair.upper);
}

std::vector<xcb_keycode_t> LetterKeymap::spareKeycodes() const {
    std::vector<xcb_keycode_t> spare;
    const xcb_setup_t* setup = xcb_get_setup(_connection);
    const xkb_keycode_t first = std::max<xkb_keycode_t>(setup->min_keycode, xkb_keymap_min_keycode(_keymap));
    const xkb_keycode_t last = std::min<xkb_keycode_t>(setup->max_keycode, xkb_keymap_max_keycode(_keymap));
    // From the top: high keycodes are the ones real keyboards send least.
    for (xkb_keycode_t keycode = last; keycode >= first && keycode > 0; --keycode) {
        if (xkb_keymap_num_layouts_for_key(_keymap, keycode) == 0) spare.push_back(static_cast<xcb_keycode_t>(keycode));
    }
    return spare;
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
    const xcb_setup_t* setup = xcb_get_setup(_connection);
    xcb_xkb_set_map_aux(_connection, static_cast<xcb_xkb_device_spec_t>(_deviceId),
                        XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS, 0, setup->min_keycode,
                        setup->max_keycode, 0, 0, keycode, 1, symCount, 0, 0, 0, 0, 0, 0, keycode, 1, 2, 0, 0, 0, 0, 0,
                        0, 0, &values);
}

void LetterKeymap::refresh() {
    if (!_stale || !load()) return;
    std::size_t missing = 0;
    for (std::size_t i = 0; i < keyboardLetterPairs.size(); ++i) {
        // A new layout may have put a key of its own there, or none: the pair needs a key again.
        if (_keycodes[i] != 0 && !holdsPair(_keycodes[i], keyboardLetterPairs[i])) _keycodes[i] = 0;
        if (_keycodes[i] == 0) ++missing;
    }
    if (missing == 0) return;
    const std::vector<xcb_keycode_t> spare = spareKeycodes();
    if (spare.size() < missing + 1) return;
    std::size_t next = 0;
    for (std::size_t i = 0; i < keyboardLetterPairs.size(); ++i) {
        if (_keycodes[i] != 0) continue;
        _keycodes[i] = spare[next++];
        bind(_keycodes[i], &keyboardLetterPairs[i]);
    }
    // The server applies the requests before it answers the reads of the map again.
    load();
    xcb_flush(_connection);
}

void LetterKeymap::release() {
    for (std::size_t i = 0; i < keyboardLetterPairs.size(); ++i) {
        const xcb_keycode_t keycode = _keycodes[i];
        if (keycode == 0) continue;
        _keycodes[i] = 0;
        // Only what is still ours: a layout loaded since may use the keycode for its own key.
        xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
            _connection, xcb_get_keyboard_mapping(_connection, keycode, 1), nullptr);
        const bool ours = mapping != nullptr && mapping->keysyms_per_keycode >= 2 &&
                          xcb_get_keyboard_mapping_keysyms(mapping)[0] == letterKeysym(keyboardLetterPairs[i].lower) &&
                          xcb_get_keyboard_mapping_keysyms(mapping)[1] == letterKeysym(keyboardLetterPairs[i].upper);
        std::free(mapping);
        if (ours) bind(keycode, nullptr);
    }
    xcb_flush(_connection);
    _stale = true;
}

xcb_keycode_t LetterKeymap::silentKeycode() const {
    if (_keymap == nullptr) return 0;
    const std::vector<xcb_keycode_t> spare = spareKeycodes();
    return spare.empty() ? 0 : spare.front();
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

bool LetterKeymap::handleEvent(const xcb_generic_event_t* event) {
    const std::uint8_t type = event->response_type & ~0x80;
    if (type == XCB_MAPPING_NOTIFY) {
        const auto& notify = *reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
        if (notify.request == XCB_MAPPING_POINTER) return false;
        _stale = true;
        return true;
    }
    if (_xkbEventBase != 0 && type == _xkbEventBase) {
        const std::uint8_t xkbType = reinterpret_cast<const std::uint8_t*>(event)[1];
        if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY) {
            _stale = true;
            return true;
        }
    }
    return false;
}
