/*
 * Table tests for two steps of a paste that work on plain values and need no X server: decoding
 * the letter from the call's arguments, and choosing the keystroke from the focused window's
 * class. A failing row is told by its name or its inputs.
 */
#include "letter_paste_channel.h"

#include <gtest/gtest.h>

#include "letter_typist.h"

namespace {

TEST(PasteRequestLetterTest, OneCodePointOfWellFormedUtf8OrNothing) {
    struct Case {
        const char* name;
        codec::EncodableValue arguments;
        std::optional<char32_t> letter;
    };
    // The overlong row rests on the UTF-8 check: C0 AF has the length its lead byte announces and
    // would decode to 2F, a slash. The two-letter row is valid UTF-8 and rests on the length check
    // instead.
    const std::vector<Case> cases = {
        {"two bytes", codec::EncodableMap{{"isMac", false}, {"char", "\xc9\x93"}}, U'\u0253'},
        {"Latin-1", codec::EncodableMap{{"char", "\xc3\x89"}}, U'\u00C9'},
        {"ASCII", codec::EncodableMap{{"char", "a"}}, U'a'},
        {"three bytes", codec::EncodableMap{{"char", "\xe2\x82\xac"}}, U'\u20AC'},
        {"four bytes", codec::EncodableMap{{"char", "\xf0\x9f\x98\x80"}}, U'\U0001F600'},
        {"two letters", codec::EncodableMap{{"char", "\xc9\x93\xc9\x93"}}, std::nullopt},
        {"empty", codec::EncodableMap{{"char", ""}}, std::nullopt},
        {"ill-formed", codec::EncodableMap{{"char", "\xc9"}}, std::nullopt},
        {"overlong", codec::EncodableMap{{"char", "\xc0\xaf"}}, std::nullopt},
        {"not text", codec::EncodableMap{{"char", 7}}, std::nullopt},
        {"no char", codec::EncodableMap{{"isMac", false}}, std::nullopt},
        {"not a map", codec::EncodableValue("\xc9\x93"), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pasteRequestLetter(codec::MethodCall{"paste", c.arguments}), c.letter) << c.name;
    }
}

TEST(ChoosePasteKeystrokeTest, LetterKeyUnlessItHasNoneOrWineHasTheFocus) {
    using namespace std::string_view_literals;
    struct Case {
        bool hasKey;
        std::string_view wmClass;
        PasteKeystroke expected;
    };
    // The sv suffix takes the length from the literal, so the NUL between instance and class is
    // kept. Either half may name the program: only the instance does in the winword row, only the
    // class in the explorer row.
    const std::vector<Case> cases = {
        {true, "xterm\0XTerm"sv, PasteKeystroke::letterKey},
        {true, "mousepad\0Mousepad"sv, PasteKeystroke::letterKey},
        {true, ""sv, PasteKeystroke::letterKey},  // a window without WM_CLASS reads keys as X does
        {false, "xterm\0XTerm"sv, PasteKeystroke::ctrlV},
        {true, "notepad.exe\0notepad.exe"sv, PasteKeystroke::ctrlV},
        {true, "winword.EXE\0Wine"sv, PasteKeystroke::ctrlV},
        {true, "explorer\0Explorer.exe"sv, PasteKeystroke::ctrlV},
        {true, ".exe\0.exe"sv, PasteKeystroke::letterKey},  // a name, not a program
        {true, "exec\0Exec"sv, PasteKeystroke::letterKey},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choosePasteKeystroke(c.hasKey, c.wmClass), c.expected) << c.wmClass << " key " << c.hasKey;
    }
}

}  // namespace
