#include "win32/wide_string.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

TEST(WideString, Utf8ToUtf16ConvertsWholeTextsAndRefusesWhatIsNotUtf8) {
    const struct {
        const char* name;
        std::string_view utf8;
        std::optional<std::wstring> expected;
    } cases[] = {
        {"empty", ""sv, std::wstring()},
        {"ASCII", "pelvorin"sv, L"pelvorin"},
        {"two bytes (ɓ)", "\xc9\x93"sv, L"\u0253"},
        {"two and three bytes (Ŋ€)", "\xc5\x8a\xe2\x82\xac"sv, L"\u014a\u20ac"},
        {"four bytes: a surrogate pair", "\xf0\x9f\x98\x80"sv, L"\xd83d\xde00"},
        {"a NUL inside is kept with what follows", "a\0b"sv, std::wstring(L"a\0b", 3)},
        {"lone continuation byte", "a\x80"sv, std::nullopt},
        {"sequence cut short", "\xc9"sv, std::nullopt},
        {"overlong encoding of '/'", "\xc0\xaf"sv, std::nullopt},
        {"encoded surrogate", "\xed\xa0\x80"sv, std::nullopt},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80"sv, std::nullopt},
        {"a byte that never starts UTF-8 (Latin-1 é)", "caf\xe9"sv, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(win32::tryWideFromUtf8(testCase.utf8), testCase.expected);
        EXPECT_EQ(win32::wideFromUtf8(testCase.utf8), testCase.expected.value_or(std::wstring()));
    }
}

TEST(WideString, Utf16ToUtf8ConvertsWholeTextsAndRefusesUnpairedSurrogates) {
    const struct {
        const char* name;
        std::wstring_view wide;
        std::optional<std::string> expected;
    } cases[] = {
        {"empty", L""sv, std::string()},
        {"ASCII", L"C:\\data"sv, "C:\\data"},
        {"é", L"\u00e9"sv, "\xc3\xa9"},
        {"a surrogate pair", L"\xd83d\xde00"sv, "\xf0\x9f\x98\x80"},
        {"a NUL inside is kept with what follows", L"a\0b"sv, std::string("a\0b", 3)},
        {"lone high surrogate",
         L"a\xd83d"
         L"b"sv,
         std::nullopt},
        {"lone low surrogate", L"\xde00"sv, std::nullopt},
        {"high surrogate at the end", L"ab\xd83d"sv, std::nullopt},
        {"reversed pair", L"\xde00\xd83d"sv, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(win32::tryUtf8FromWide(testCase.wide), testCase.expected);
        EXPECT_EQ(win32::utf8FromWide(testCase.wide), testCase.expected.value_or(std::string()));
    }
}

}  // namespace
