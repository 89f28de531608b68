/*
 * Checks row by row which keystroke choosePasteKeystroke picks from the window's class and from
 * whether the letter can have a key; no X server is needed.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "letter_typist.h"

namespace {

TEST(ChoosePasteKeystrokeTest, LetterKeyUnlessWineHasTheFocusAndNothingWhereItCanHaveNone) {
    using namespace std::string_view_literals;
    struct Case {
        bool hasKey;
        std::string_view wmClass;
        PasteKeystroke expected;
    };
    // The class is tested first, so a name ending in .exe gives ctrlV whatever hasKey says; for
    // the others hasKey decides between letterKey and none. The bare .exe row fails that test
    // because endsWithExe wants more than the four characters of the ending.
    const std::vector<Case> cases = {
        {true, "xterm\0XTerm"sv, PasteKeystroke::letterKey},
        {true, "mousepad\0Mousepad"sv, PasteKeystroke::letterKey},
        {true, ""sv, PasteKeystroke::letterKey},          // a window without WM_CLASS reads keys as X does
        {false, "xterm\0XTerm"sv, PasteKeystroke::none},  // a terminal takes Ctrl+V for a command
        {false, "mousepad\0Mousepad"sv, PasteKeystroke::none},
        {false, "notepad.exe\0notepad.exe"sv, PasteKeystroke::ctrlV},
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
