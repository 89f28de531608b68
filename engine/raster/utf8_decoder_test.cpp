/*
 * Runs decodeUtf8 over a table of byte strings and compares both the code points appended and the
 * count of replacements, then checks a null pointer.
 */
#include "raster/utf8_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace raster {
namespace {

struct Utf8Case {
    const char* name;
    // Carries its own length, so a NUL byte can stand inside the text.
    std::string bytes;
    std::vector<char32_t> expected;
    std::size_t replacements;
};

TEST(Utf8Decoder, DecodesWellFormedAndReplacesEachIllFormedSubsequence) {
    const char32_t R = replacementCharacter;
    // A refused byte starts the next attempt: E0 80 AF gives one replacement for E0 and one each
    // for 80 and AF, three in all. E2 82 is a valid beginning, so cut short it gives just one.
    const std::vector<Utf8Case> cases = {
        {"ascii", "Ab", {U'A', U'b'}, 0},
        {"two, three and four bytes", "\xC6\x81\xE2\x82\xAC\xF0\x9F\x98\x80", {0x181, 0x20AC, 0x1F600}, 0},
        {"embedded nul kept", std::string("a\0b", 3), {U'a', 0, U'b'}, 0},
        {"stray continuation", "a\x80z", {U'a', R, U'z'}, 1},
        {"invalid lead bytes", "\xC0\xC1\xF5\xFF", {R, R, R, R}, 4},
        {"overlong three-byte", "\xE0\x80\xAF", {R, R, R}, 3},
        {"surrogate", "\xED\xA0\x80", {R, R, R}, 3},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}, 4},
        {"truncated at end", "x\xE2\x82", {U'x', R}, 1},
        {"truncated before ascii", "\xE2\x82z", {R, U'z'}, 1},
        {"largest valid", "\xF4\x8F\xBF\xBF", {0x10FFFF}, 0},
    };
    for (const Utf8Case& c : cases) {
        std::vector<char32_t> out;
        EXPECT_EQ(decodeUtf8(c.bytes.data(), c.bytes.size(), out), c.replacements) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(Utf8Decoder, NullTextDecodesToNothing) {
    std::vector<char32_t> out;
    // The nonzero length shows that the pointer is tested before a byte is read.
    EXPECT_EQ(decodeUtf8(nullptr, 10, out), 0u);
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace raster
