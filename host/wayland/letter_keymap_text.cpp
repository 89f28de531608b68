/*
 * Adds the letters to an XKB keymap by editing its text. withKeyboardLetters compiles the seat's
 * text, writes it back through xkbcommon, gives unused keycodes a name and symbols, and inserts
 * those lines into the keycodes and symbols sections. The edited text is then compiled again, and
 * keyboardLetterKeys searches the result, so the keycodes handed out are read from the finished
 * keymap and not assumed. The same search decides beforehand whether anything must be added, and
 * answers holdsKeyboardLetters.
 */
#include "letter_keymap_text.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct KeymapUnref {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
using KeymapPtr = std::unique_ptr<xkb_keymap, KeymapUnref>;

KeymapPtr compile(xkb_context* context, const std::string& text) {
    return KeymapPtr(
        xkb_keymap_new_from_string(context, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

std::string asText(xkb_keymap* keymap) {
    // xkbcommon allocates this string with malloc and leaves it to the caller, hence the copy and
    // the free. A failed write gives an empty string.
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (text == nullptr) return {};
    std::string copy(text);
    std::free(text);
    return copy;
}

std::string keysymName(char32_t letter) {
    char name[64];
    const int length = xkb_keysym_get_name(xkb_utf32_to_keysym(static_cast<std::uint32_t>(letter)), name, sizeof name);
    return length > 0 ? std::string(name) : std::string();
}

bool givesOn(xkb_keymap* keymap, xkb_keycode_t keycode, xkb_level_index_t level, char32_t letter) {
    const xkb_keysym_t* syms = nullptr;
    // The count is tested before syms[0] is read: a level that does not exist or has no symbol
    // yields 0 and leaves nothing to read. Levels count from 0 here, so 0 is the small letter and
    // 1 the capital.
    return xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, level, &syms) == 1 &&
           syms[0] == xkb_utf32_to_keysym(static_cast<std::uint32_t>(letter));
}

// Where the section that starts with `header` ends: the position of its closing "};" line.
std::string::size_type sectionEnd(const std::string& text, const char* header) {
    const std::string::size_type start = text.find(header);
    if (start == std::string::npos) return std::string::npos;
    // Only a brace at the very start of a line matches, so the indented ends of nested blocks are
    // passed over. The + 1 steps over the newline, and text inserted there becomes whole lines
    // just before the closing one.
    const std::string::size_type end = text.find("\n};", start);
    return end == std::string::npos ? end : end + 1;
}

}  // namespace

common::Result<std::string, std::string> defaultSeatKeymap(xkb_context* context) {
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    KeymapPtr keymap(xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) return common::Unexpected(std::string("xkbcommon cannot build the \"us\" keymap"));
    return asText(keymap.get());
}

std::optional<std::array<xkb_keycode_t, keyboardLetterPairs.size()>> keyboardLetterKeys(xkb_keymap* keymap) {
    // 0 marks a pair not found yet; it also stops the inner loop at the first match, so the lowest
    // fitting keycode wins.
    std::array<xkb_keycode_t, keyboardLetterPairs.size()> keys{};
    const xkb_keycode_t last = std::min(xkb_keymap_max_keycode(keymap), highestX11Keycode);
    for (std::size_t pair = 0; pair < keyboardLetterPairs.size(); ++pair) {
        for (xkb_keycode_t keycode = xkb_keymap_min_keycode(keymap); keycode <= last && keys[pair] == 0; ++keycode) {
            // A key with one layout gives the same symbols whichever layout is active, because
            // xkbcommon wraps the group into the key's range. In a "us,ru" keymap, a key with
            // symbols in both layouts is therefore no match.
            if (xkb_keymap_num_layouts_for_key(keymap, keycode) == 1 &&
                givesOn(keymap, keycode, 0, keyboardLetterPairs[pair].lower) &&
                givesOn(keymap, keycode, 1, keyboardLetterPairs[pair].upper)) {
                keys[pair] = keycode;
            }
        }
        // One missing pair fails the whole search; a partial set of keycodes is not returned.
        if (keys[pair] == 0) return std::nullopt;
    }
    return keys;
}

common::Result<LetterKeymap, std::string> withKeyboardLetters(xkb_context* context, const std::string& seatKeymap) {
    KeymapPtr seat = compile(context, seatKeymap);
    if (!seat) return common::Unexpected(std::string("the seat's keymap is not a keymap xkbcommon can read"));

    // The text is written anew by xkbcommon, not taken from the caller, because the searches below
    // depend on its regular line layout.
    std::string text = asText(seat.get());
    if (!keyboardLetterKeys(seat.get())) {
        std::vector<xkb_keycode_t> spare;
        const xkb_keycode_t last = std::min(xkb_keymap_max_keycode(seat.get()), highestX11Keycode);
        for (xkb_keycode_t keycode = std::max<xkb_keycode_t>(xkb_keymap_min_keycode(seat.get()), 8);
             keycode <= last && spare.size() < keyboardLetterPairs.size(); ++keycode) {
            // Spare means without symbols, not without a name: a keycode the keymap names but
            // leaves empty counts too.
            if (xkb_keymap_num_layouts_for_key(seat.get(), keycode) == 0) spare.push_back(keycode);
        }
        if (spare.size() < keyboardLetterPairs.size()) {
            return common::Unexpected("the seat's keymap has " + std::to_string(spare.size()) +
                                      " spare keycodes of at most 255, and the letters need " +
                                      std::to_string(keyboardLetterPairs.size()));
        }
        // ALPHABETIC as on X11: Shift gives the capital; the type is named where the keymap has it.
        const bool alphabetic = text.find("type \"ALPHABETIC\"") != std::string::npos;
        std::string names;
        std::string symbols;
        for (std::size_t pair = 0; pair < keyboardLetterPairs.size(); ++pair) {
            const xkb_keycode_t keycode = spare[pair];
            std::string name;
            // A named keycode keeps its name and needs only a symbols line; an unnamed one gets a
            // keycodes line as well.
            if (const char* known = xkb_keymap_key_get_name(seat.get(), keycode)) {
                name = known;
            } else {
                // Four characters at most, as Xwayland's keymap compiler reads key names.
                char made[8];
                // Keycode 97 becomes D097. The limit of 255 keeps the number at three digits, so
                // the name is four characters.
                std::snprintf(made, sizeof made, "D%03u", keycode);
                name = made;
                if (xkb_keymap_key_by_name(seat.get(), made) != XKB_KEYCODE_INVALID) {
                    return common::Unexpected("the seat's keymap already names a key " + name);
                }
                names += "\t<" + name + "> = " + std::to_string(keycode) + ";\n";
            }
            // For a pair x and X on D097 this writes: key <D097> { type= "ALPHABETIC",
            // symbols[Group1]= [ x, X ] }; and without the type clause the compiler picks a type
            // from the symbols.
            symbols += "\tkey <" + name + "> {\t" + (alphabetic ? "type= \"ALPHABETIC\", " : "") +
                       "symbols[Group1]= [ " + keysymName(keyboardLetterPairs[pair].lower) + ", " +
                       keysymName(keyboardLetterPairs[pair].upper) + " ] };\n";
        }
        const std::string::size_type keycodesEnd = sectionEnd(text, "xkb_keycodes");
        if (keycodesEnd == std::string::npos) return common::Unexpected(std::string("the keymap has no keycodes"));
        text.insert(keycodesEnd, names);
        // Searched only after the names are in: they move all the text behind them, so a position
        // found earlier would be too small by names.size().
        const std::string::size_type symbolsEnd = sectionEnd(text, "xkb_symbols");
        if (symbolsEnd == std::string::npos) return common::Unexpected(std::string("the keymap has no symbols"));
        text.insert(symbolsEnd, symbols);
    }

    // Compiled again and written as xkbcommon writes it: the text the compositor hands back.
    KeymapPtr letters = compile(context, text);
    if (!letters) return common::Unexpected(std::string("the keymap with the letters does not compile"));
    // Searched in the recompiled keymap, so that the keycodes belong to the very text returned
    // with them, whether or not letters were added above.
    const auto keys = keyboardLetterKeys(letters.get());
    if (!keys) return common::Unexpected(std::string("the keymap with the letters does not give them"));
    LetterKeymap result;
    result.text = asText(letters.get());
    result.keycodes = *keys;
    const xkb_mod_index_t shift = xkb_keymap_mod_get_index(letters.get(), XKB_MOD_NAME_SHIFT);
    if (shift == XKB_MOD_INVALID) return common::Unexpected(std::string("the keymap has no Shift modifier"));
    // A modifier's index is its bit number: index 0 gives mask 1, index 3 would give 8.
    result.shiftMask = 1u << shift;
    return result;
}

bool holdsKeyboardLetters(xkb_context* context, const std::string& text) {
    KeymapPtr keymap = compile(context, text);
    // The null test must come first, since the search reads the keymap it is given.
    return keymap && keyboardLetterKeys(keymap.get()).has_value();
}
