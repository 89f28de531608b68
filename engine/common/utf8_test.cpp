/*
 * Runs the decoder over well-formed and ill-formed byte strings through its two uses. The first
 * test asks where the first bad sequence starts; the others ask which code points come out and how
 * many replacements were made. Both uses advance by the same single step, so the tables share many
 * of their byte patterns.
 */
#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace common {
namespace {

TEST(Utf8, FindsTheStartOfTheFirstIllFormedSequence) {
    using namespace std::string_literals;
    // The offset expected is that of the sequence's first byte, not of the byte that breaks it:
    // "ok" followed by a cut-off E2 82 gives 2, although the text runs out at 4.
    const struct {
        const char* name;
        std::string text;
        std::size_t firstInvalid;  // npos: well-formed
    } cases[] = {
        {"empty", "", std::string::npos},
        {"ASCII with a NUL", "a\0b"s, std::string::npos},
        {"two-byte letters", "\xC9\x93\xC9\x97", std::string::npos},                 // ɓɗ
        {"three bytes", "\xE2\x82\xAC", std::string::npos},                          // €
        {"four bytes, the last code point", "\xF4\x8F\xBF\xBF", std::string::npos},  // U+10FFFF
        {"stray continuation byte", "ab\x80", 2},
        {"overlong two bytes", "\xC0\x80", 0},
        {"overlong three bytes", "x\xE0\x80\x80", 1},
        {"overlong four bytes", "\xF0\x80\x80\x80", 0},
        {"a surrogate", "\xED\xA0\x80", 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"a lead byte F5", "\xF5\x80\x80\x80", 0},
        {"truncated at the end", "ok\xE2\x82", 2},
        {"a lead followed by ASCII", "\xC9z", 0},
        {"valid, then invalid", "\xC9\x93\xFF", 2},
    };
    for (const auto& c : cases) {
        // A well-formed text is reported as its own size, so npos in the table is turned into that
        // size here.
        const std::size_t expected = c.firstInvalid == std::string::npos ? c.text.size() : c.firstInvalid;
        EXPECT_EQ(firstInvalidUtf8(c.text), expected) << c.name;
        EXPECT_EQ(isValidUtf8(c.text), c.firstInvalid == std::string::npos) << c.name;
    }
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::vector<char32_t> expected;
    std::size_t replacements;
};

// The count depends on where a sequence breaks. After ED the second byte may reach only 9F, so ED
// A0 80 fails at once: ED is replaced alone, then A0 and 80 as strays, three in all. In E2 82 z
// both bytes fit before z breaks the sequence, so they share one replacement and z is decoded by
// itself.
TEST(Utf8Decoder, DecodesWellFormedAndReplacesEachIllFormedSubsequence) {
    const char32_t R = replacementCharacter;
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
        // Decoding appends, so each case needs a fresh vector.
        std::vector<char32_t> out;
        EXPECT_EQ(decodeUtf8(c.bytes.data(), c.bytes.size(), out), c.replacements) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(Utf8Decoder, NullTextDecodesToNothing) {
    std::vector<char32_t> out;
    // The length of 10 is ignored: null is tested before any byte is read.
    EXPECT_EQ(decodeUtf8(nullptr, 10, out), 0u);
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace common
