#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace common {
namespace {

TEST(Utf8, FindsTheStartOfTheFirstIllFormedSequence) {
    using namespace std::string_literals;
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
        const std::size_t expected = c.firstInvalid == std::string::npos ? c.text.size() : c.firstInvalid;
        EXPECT_EQ(firstInvalidUtf8(c.text), expected) << c.name;
        EXPECT_EQ(isValidUtf8(c.text), c.firstInvalid == std::string::npos) << c.name;
    }
}

}  // namespace
}  // namespace common
