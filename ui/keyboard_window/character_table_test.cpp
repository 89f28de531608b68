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
        if (lead >= 0xF0 && lead < 0xF8) extra = 3;
        else if (lead >= 0xE0) extra = 2;
        else if (lead >= 0xC0) extra = 1;
        else if (lead >= 0x80) return {};
        if (lead >= 0xF8 || i + extra >= text.size()) return {};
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
    const auto checked = checkCharacterTable(CharacterTable::standard());
    ASSERT_FALSE(checked.fault.has_value());
    ASSERT_EQ(checked.rows.size(), 3u);
    for (size_t r = 0; r < expected.size(); ++r) {
        ASSERT_EQ(checked.rows[r].size(), 8u) << "row " << r;
        for (size_t c = 0; c < expected[r].size(); ++c) {
            const auto& key = checked.rows[r][c];
            SCOPED_TRACE("key " + std::to_string(r + 1) + "." + std::to_string(c + 1));
            EXPECT_EQ(key.label, key.character);
            const auto decoded = codePoints(key.character);
            ASSERT_EQ(decoded.size(), 1u) << "not one precomposed code point";
            EXPECT_EQ(decoded[0], expected[r][c]);
        }
    }
}

TEST(CharacterTable, ReportsTheFirstEntryMissingAKey) {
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
        CharacterTable table({{good, good, good}, {good, good, c.broken}, {good, c.broken}});
        const auto checked = checkCharacterTable(table);
        ASSERT_TRUE(checked.fault.has_value());
        EXPECT_EQ(checked.fault->row, 1);
        EXPECT_EQ(checked.fault->column, 2);
        EXPECT_EQ(checked.fault->message, c.message);
    }
}

}  // namespace
}  // namespace ui
