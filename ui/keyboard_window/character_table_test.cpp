/*
 * Checks the table through checkEachEntry(), the same route that produces the keys for display.
 * One test compares the standard table with a separately written grid of code points, decoding
 * each key's UTF-8 to do so. The other feeds in small tables with broken entries and checks the
 * fault texts, the positions and the untouched neighbours.
 */
#include "ui/keyboard_window/character_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ui {
namespace {

// Decodes UTF-8 strictly; an empty result means the bytes are not well-formed.
std::vector<char32_t> codePoints(const std::string& text) {
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        // The lead byte gives the number of continuation bytes: three from 0xF0, two from 0xE0,
        // one from 0xC0. A byte from 0x80 to 0xBF cannot start a character.
        if (lead >= 0xF0 && lead < 0xF8) extra = 3;
        else if (lead >= 0xE0) extra = 2;
        else if (lead >= 0xC0) extra = 1;
        else if (lead >= 0x80) return {};
        // The second condition catches a character cut off by the end of the text, before the loop
        // below reads past it.
        if (lead >= 0xF8 || i + extra >= text.size()) return {};
        // The mask keeps the lead byte's payload bits. U+0181 is C6 81: extra is 1, the mask 0x1F,
        // 0xC6 leaves 6, and (6 << 6) | 1 gives 0x181.
        char32_t cp = extra == 0 ? lead : (lead & (0x7F >> (extra + 1)));
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return {};
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

TEST(CharacterTable, HoldsTheTwentyFourLettersInKeyboardOrder) {
    const std::vector<std::vector<char32_t>> expected = {
        {0x0181, 0x0253, 0x018A, 0x0257, 0x00C0, 0x00E0, 0x00D1, 0x00F1},
        {0x014A, 0x014B, 0x00C3, 0x00E3, 0x01B3, 0x01B4, 0x00C9, 0x00E9},
        {0x00CB, 0x00EB, 0x00D3, 0x00F3, 0x015C, 0x015D, 0x0166, 0x0167},
    };
    const auto rows = checkEachEntry(CharacterTable::standard());
    ASSERT_EQ(rows.size(), 3u);
    for (size_t r = 0; r < expected.size(); ++r) {
        ASSERT_EQ(rows[r].size(), 8u) << "row " << r;
        for (size_t c = 0; c < expected[r].size(); ++c) {
            SCOPED_TRACE("key " + std::to_string(r + 1) + "." + std::to_string(c + 1));
            // The message is evaluated only when the assertion fails, which is when there is a
            // fault to dereference.
            ASSERT_FALSE(rows[r][c].fault.has_value()) << *rows[r][c].fault;
            const auto& key = rows[r][c].key;
            EXPECT_EQ(key.label, key.character);
            const auto decoded = codePoints(key.character);
            // A base letter plus a combining accent would decode to two code points, and malformed
            // bytes to none.
            ASSERT_EQ(decoded.size(), 1u) << "not one precomposed code point";
            EXPECT_EQ(decoded[0], expected[r][c]);
        }
    }
}

TEST(CharacterTable, MarksEachEntryMissingAKeyAndKeepsTheOthers) {
    struct Case {
        const char* name;
        CharacterEntry broken;
        const char* message;
    };
    const Case cases[] = {
        {"no char", CharacterEntry{{{"label", "x"}}}, "entry 2.3 has no \"char\""},
        {"no label", CharacterEntry{{{"char", "x"}}}, "entry 2.3 has no \"label\""},
        {"neither", CharacterEntry{}, "entry 2.3 has no \"label\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CharacterEntry good{{{"label", "a"}, {"char", "a"}}};
        // The broken entry stands last in row two and last in the shorter row three, so both parts
        // of the reported position are exercised.
        CharacterTable table({{good, good, good}, {good, good, c.broken}, {good, c.broken}});
        const auto rows = checkEachEntry(table);
        ASSERT_EQ(rows.size(), 3u);
        ASSERT_EQ(rows[1].size(), 3u);
        ASSERT_EQ(rows[2].size(), 2u) << "a faulty entry keeps its place";
        ASSERT_TRUE(rows[1][2].fault.has_value());
        EXPECT_EQ(*rows[1][2].fault, c.message);
        EXPECT_EQ(rows[1][2].key.label, "") << "a faulty key shows nothing of the entry";
        ASSERT_TRUE(rows[2][1].fault.has_value());
        // Ten characters cover "entry 3.2 " with its trailing space; the rest was compared in full
        // above.
        EXPECT_EQ(rows[2][1].fault->substr(0, 10), "entry 3.2 ");
        for (const auto* good : {&rows[0][0], &rows[1][1], &rows[2][0]}) {
            EXPECT_FALSE(good->fault.has_value());
            EXPECT_EQ(good->key.character, "a");
        }
    }
}

}  // namespace
}  // namespace ui
