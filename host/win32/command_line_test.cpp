/*
 * Table-driven checks of the conversion and of the splitting, with a separate test for the length
 * limit. The tables pass terminated strings through c_str(), and null pointers are tried after
 * each loop.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Utf8FromUtf16, ConvertsLettersAndRefusesUnpairedSurrogates) {
    // The lone high surrogate is written as two literals because b is a hex digit: joined, it
    // would become part of the escape.
    const struct {
        const char* name;
        std::wstring input;
        std::string expected;
    } cases[] = {
        {"ASCII", L"--flag", "--flag"},
        {"é", L"\u00e9", "\xc3\xa9"},
        {"ɓ", L"\u0253", "\xc9\x93"},
        {"a pair (U+1F600)", L"\xd83d\xde00", "\xf0\x9f\x98\x80"},
        {"empty", L"", ""},
        {"lone high surrogate",
         L"a\xd83d"
         L"b",
         ""},
        {"lone low surrogate", L"\xde00", ""},
        {"reversed pair", L"\xde00\xd83d", ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(utf8FromUtf16(testCase.input.c_str()), testCase.expected);
    }
    EXPECT_EQ(utf8FromUtf16(nullptr), "");
}

TEST(Utf8FromUtf16, LooksAtNoMoreThan32767UnitsOfAnArgument) {
    // The rest of a longer argument is cut off: the first 32767 units arrive.
    const std::wstring longArgument(40000, L'a');
    // Of 40000 units 7233 are dropped, and the result is the shortened text, not an empty string.
    EXPECT_EQ(utf8FromUtf16(longArgument.c_str()), std::string(maxArgumentUnits, 'a'));

    // A unit past the limit is never looked at, even if it is invalid.
    std::wstring invalidTail(maxArgumentUnits, L'\u00e9');
    invalidTail += L'\xd800';
    const std::string converted = utf8FromUtf16(invalidTail.c_str());
    // Each é takes two bytes in UTF-8, so 32767 units give 65534 bytes; had the invalid tail been
    // read, the size would be 0.
    EXPECT_EQ(converted.size(), 2u * maxArgumentUnits);

    // A cut through a surrogate pair leaves its first half unpaired: the argument is refused.
    std::wstring pairAtTheCut(maxArgumentUnits - 1, L'a');
    // 32766 letters put the high surrogate at unit 32767, the last one converted, and the low one
    // just beyond it.
    pairAtTheCut += L"\xd83d\xde00";
    EXPECT_EQ(utf8FromUtf16(pairAtTheCut.c_str()), "");
}

TEST(ArgumentsFromCommandLine, DropsTheProgramAndSplitsWithTheShellsRules) {
    const struct {
        const char* name;
        std::wstring commandLine;
        std::vector<std::string> expected;
    } cases[] = {
        {"program only", L"C:\\apps\\pelvorin.exe", {}},
        {"quoted program with a blank", L"\"C:\\Program Files\\pelvorin.exe\" one", {"one"}},
        {"quoted argument", L"pelvorin.exe \"two words\" b", {"two words", "b"}},
        {"non-ASCII", L"pelvorin.exe \u00e9t\u00e9 \u0253", {"\xc3\xa9t\xc3\xa9", "\xc9\x93"}},
        {"unpaired surrogate becomes empty", L"pelvorin.exe a \xd800 b", {"a", "", "b"}},
        {"escaped quote", L"pelvorin.exe \\\"x\\\"", {"\"x\""}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Whole lists are compared, so count and order matter: an argument that cannot be
        // converted keeps its place as an empty string, and b stays third.
        EXPECT_EQ(argumentsFromCommandLine(testCase.commandLine.c_str()), testCase.expected);
    }
    EXPECT_TRUE(argumentsFromCommandLine(nullptr).empty());
}

}  // namespace
