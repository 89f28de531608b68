/*
 * Checks the letter keymaps by compiling them with xkbcommon and reading them as a client would.
 * The fixture holds the context and turns layout names into keymap text; symbolsOf and
 * expectLettersTyped compare keys and simulate typing. Real layouts show that the letters are
 * added and the other keys kept, while keymaps built by keymapWithSpare set exactly which keycodes
 * are free and so test the limits.
 */
#include "letter_keymap_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct ContextUnref {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapUnref {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
using KeymapPtr = std::unique_ptr<xkb_keymap, KeymapUnref>;

class LetterKeymapTextTest : public ::testing::Test {
protected:
    KeymapPtr compile(const std::string& text) const {
        // Gives null for text that does not compile; the callers assert on that.
        return KeymapPtr(xkb_keymap_new_from_string(context.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS));
    }
    std::string layout(const char* layouts) const {
        // The string may list several layouts separated by commas, each with its variant in
        // parentheses, as in "de(nodeadkeys)".
        const xkb_rule_names names{"evdev", "pc105", layouts, "", ""};
        KeymapPtr keymap(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
        EXPECT_TRUE(keymap) << layouts;
        // EXPECT_TRUE records the failure but does not stop, so the null keymap has to be turned
        // away here.
        if (!keymap) return {};
        char* text = xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1);
        std::string copy(text);
        std::free(text);
        return copy;
    }

    // googletest builds a fixture for each test, so no test shares its context with another.
    std::unique_ptr<xkb_context, ContextUnref> context{xkb_context_new(XKB_CONTEXT_NO_FLAGS)};
};

// Every symbol of every key, layout and level: what a client reads from the keymap.
std::vector<std::vector<xkb_keysym_t>> symbolsOf(xkb_keymap* keymap, xkb_keycode_t keycode) {
    std::vector<std::vector<xkb_keysym_t>> all;
    for (xkb_layout_index_t layout = 0; layout < xkb_keymap_num_layouts_for_key(keymap, keycode); ++layout) {
        for (xkb_level_index_t level = 0; level < xkb_keymap_num_levels_for_key(keymap, keycode, layout); ++level) {
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap, keycode, layout, level, &syms);
            // A level without symbols adds an empty entry, so it still differs from a level that
            // does not exist.
            all.emplace_back(syms, syms + count);
        }
    }
    return all;
}

// Shift gives the capital, no modifier the small letter, on each pair's key.
void expectLettersTyped(xkb_keymap* keymap, const LetterKeymap& letters) {
    xkb_state* state = xkb_state_new(keymap);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(state, nullptr);
    for (std::size_t pair = 0; pair < keyboardLetterPairs.size(); ++pair) {
        const xkb_keycode_t keycode = letters.keycodes[pair];
        // The call replaces the whole state, so Shift from the previous pair is released before
        // the small letter is read. The first three numbers are the pressed, latched and locked
        // modifiers, the last three the layouts.
        xkb_state_update_mask(state, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(xkb_state_key_get_utf32(state, keycode), static_cast<std::uint32_t>(keyboardLetterPairs[pair].lower))
            << "pair " << pair;
        xkb_state_update_mask(state, letters.shiftMask, 0, 0, 0, 0, 0);
        EXPECT_EQ(xkb_state_key_get_utf32(state, keycode), static_cast<std::uint32_t>(keyboardLetterPairs[pair].upper))
            << "pair " << pair;
    }
    xkb_state_unref(state);
}

TEST_F(LetterKeymapTextTest, AddsThePairsOnSpareKeycodesAndKeepsEveryKeyOfTheLayout) {
    // The lists cover one, two and three layouts, as the added keys must work beside any number of
    // groups.
    for (const char* layouts : {"us", "fr", "de(nodeadkeys)", "us,ru", "gb,fr,de"}) {
        SCOPED_TRACE(layouts);
        const std::string seat = layout(layouts);
        const auto letters = withKeyboardLetters(context.get(), seat);
        ASSERT_TRUE(letters.ok()) << letters.error();
        KeymapPtr before = compile(seat);
        KeymapPtr after = compile(letters->text);
        ASSERT_TRUE(before && after);

        // A set drops duplicates, so its size equals the number of pairs only if no two pairs
        // share a keycode.
        std::set<xkb_keycode_t> used(letters->keycodes.begin(), letters->keycodes.end());
        EXPECT_EQ(used.size(), keyboardLetterPairs.size()) << "one keycode per pair";
        for (const xkb_keycode_t keycode : used) {
            EXPECT_LE(keycode, highestX11Keycode);
            EXPECT_EQ(xkb_keymap_num_layouts_for_key(before.get(), keycode), 0u)
                << "keycode " << keycode << " was spare";
        }
        for (xkb_keycode_t keycode = xkb_keymap_min_keycode(before.get());
             keycode <= xkb_keymap_max_keycode(before.get()); ++keycode) {
            // The letters' own keycodes have gained symbols and would differ; the rest must match
            // exactly.
            if (used.count(keycode) != 0) continue;
            EXPECT_EQ(symbolsOf(before.get(), keycode), symbolsOf(after.get(), keycode)) << "keycode " << keycode;
        }
        // The added keys fill Group1 alone and must not bring in a further layout.
        EXPECT_EQ(xkb_keymap_num_layouts(after.get()), xkb_keymap_num_layouts(before.get()));
        expectLettersTyped(after.get(), *letters);
    }
}

TEST_F(LetterKeymapTextTest, OurOwnKeymapSeenBackIsKeptAsItIs) {
    const auto letters = withKeyboardLetters(context.get(), layout("us"));
    ASSERT_TRUE(letters.ok()) << letters.error();
    EXPECT_TRUE(holdsKeyboardLetters(context.get(), letters->text));
    // Shows that the true result above comes from the added keys, not from the plain layout.
    EXPECT_FALSE(holdsKeyboardLetters(context.get(), layout("us")));
    const auto again = withKeyboardLetters(context.get(), letters->text);
    ASSERT_TRUE(again.ok()) << again.error();
    // Equal text means that nothing was added a second time and that writing the keymap out again
    // changes nothing.
    EXPECT_EQ(again->text, letters->text);
    EXPECT_EQ(again->keycodes, letters->keycodes);
}

TEST_F(LetterKeymapTextTest, TheDefaultSeatKeymapIsUs) {
    const auto seat = defaultSeatKeymap(context.get());
    ASSERT_TRUE(seat.ok()) << seat.error();
    EXPECT_EQ(*seat, layout("us"));
}

// A keymap of keycodes 8..`maximum` named <Kn>, each giving "a" except those in `spare`.
std::string keymapWithSpare(xkb_keycode_t maximum, const std::set<xkb_keycode_t>& spare) {
    std::string keycodes = "xkb_keycodes \"t\" {\n\tminimum = 8;\n\tmaximum = " + std::to_string(maximum) + ";\n";
    std::string symbols = "xkb_symbols \"t\" {\n";
    for (xkb_keycode_t keycode = 8; keycode <= maximum; ++keycode) {
        const std::string name = "K" + std::to_string(keycode);
        keycodes += "\t<" + name + "> = " + std::to_string(keycode) + ";\n";
        // A spare keycode keeps its <Kn> name and lacks only symbols, so these keymaps exercise
        // the case where an existing name is reused.
        if (spare.count(keycode) == 0) symbols += "\tkey <" + name + "> { [ a, A ] };\n";
    }
    // Keycode 50 has to exist for this line, so `maximum` must be at least 50; the sets used below
    // leave it its symbols.
    symbols += "\tmodifier_map Shift { <K50> };\n";
    return "xkb_keymap {\n" + keycodes + "};\nxkb_types \"t\" { include \"complete\" };\n" +
           "xkb_compatibility \"t\" { include \"complete\" };\n" + symbols + "};\n};\n";
}

TEST_F(LetterKeymapTextTest, RefusesKeymapsWithoutTwelveSpareKeycodesUpTo255) {
    std::set<xkb_keycode_t> eleven;
    // 200 to 210 makes eleven, one too few.
    for (xkb_keycode_t keycode = 200; keycode < 211; ++keycode) eleven.insert(keycode);
    std::set<xkb_keycode_t> twelve = eleven;
    // The twelfth is 255 itself, which shows that the upper limit is included.
    twelve.insert(255);
    std::set<xkb_keycode_t> aboveX11;
    // 256 to 279 gives 24 free keycodes, plenty by number, so only their position can cause the
    // refusal.
    for (xkb_keycode_t keycode = 256; keycode < 280; ++keycode) aboveX11.insert(keycode);
    struct Case {
        const char* name;
        std::string keymap;
        bool accepted;
    };
    const Case cases[] = {
        {"eleven spare", keymapWithSpare(255, eleven), false},
        {"twelve spare, the last 255", keymapWithSpare(255, twelve), true},
        {"spare only above 255", keymapWithSpare(300, aboveX11), false},
        {"not a keymap", "xkb_keymap { nonsense", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the "not a keymap" case starts with 'n' and skips this check. A new case whose name
        // starts with 'n' would skip it too.
        ASSERT_TRUE(c.name[0] == 'n' || compile(c.keymap)) << "the case's keymap compiles";
        const auto letters = withKeyboardLetters(context.get(), c.keymap);
        EXPECT_EQ(letters.ok(), c.accepted) << (letters.ok() ? std::string() : letters.error());
        if (letters.ok()) {
            KeymapPtr after = compile(letters->text);
            ASSERT_TRUE(after);
            expectLettersTyped(after.get(), *letters);
        }
    }
}

}  // namespace
