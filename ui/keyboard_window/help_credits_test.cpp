// The header generated from the credit settings, here from the test fixture's settings in
// ui/CMakeLists.txt: every line reads back exactly as it was set, whatever it contains.
#include "ui/keyboard_window/help_credits.h"

#include <gtest/gtest.h>

#include <string_view>

namespace ui {
namespace {

TEST(HelpCreditsTest, EachLineIsTheSettingByteForByte) {
    const struct {
        const char* setting;
        std::string_view generated;
        std::string_view expected;
    } cases[] = {
        {"quotes", help_credits::supportEmail, "a\"quote\"@example.org"},
        {"letters beyond ASCII", help_credits::authorName, "\u014Ad\u00E9n\u00E9 Fa\u00EFf\u00E9"},
        {"a trailing backslash", help_credits::affiliationLines[0], "trailing backslash \\"},
        {"code after a closing quote", help_credits::affiliationLines[1], "\"); int injected = 1; //"},
        {"comment, CMake and configure markers, a list separator", help_credits::affiliationLines[2],
         "*/ ${CMAKE_SOURCE_DIR} @AUTHOR_NAME_LITERAL@ a;b"},
        {"four-byte UTF-8", help_credits::authorEmail, "\u00E9l\u00E8ve@\u00E9cole.example \U0001F600"},
        {"empty", help_credits::authoredIn, ""},
        {"an escape and a trigraph as plain text", help_credits::coAuthorName, "\\x41 ?\?= \\"},
        {"plain", help_credits::coAuthorEmail, "qa@example.org"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(c.generated, c.expected);
    }
}

}  // namespace
}  // namespace ui
