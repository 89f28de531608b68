/*
 * Runs wrapText over a table of texts, widths and expected lines, with made-up letter widths so
 * that no font or display is needed.
 */
#include "text_wrap.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::u32string>;

// Every letter one unit wide, except "W" (three), as in a proportional font.
int advance(char32_t c) { return c == U'W' ? 3 : 1; }

TEST(TextWrapTest, BreaksAtSpacesAndInsideOnlyTooWideWords) {
    struct Case {
        const char* name;
        std::u32string text;
        int width;
        Lines expected;
    };
    // In "aW bb" at width 4, aW takes 1 + 3 = 4 and fills its line, so bb moves down. Cutting
    // "abcdef" at 4 leaves "ef", and "ef g" is 4 wide again, so g joins it.
    const Case cases[] = {
        {"fits", U"abc def", 7, {U"abc def"}},
        {"breaks at the last space that fits", U"abc def gh", 7, {U"abc def", U"gh"}},
        {"the space at the break is dropped", U"abc def", 6, {U"abc", U"def"}},
        {"wide letters count", U"aW bb", 4, {U"aW", U"bb"}},
        {"a word longer than a line is cut", U"abcdefghij xy", 4, {U"abcd", U"efgh", U"ij", U"xy"}},
        {"the rest of a cut word takes the next words", U"abcdef g", 4, {U"abcd", U"ef g"}},
        {"a letter wider than the line stands alone", U"WW", 2, {U"W", U"W"}},
        {"a no-break space joins", U"aa b\u00a0: c", 5, {U"aa", U"b\u00a0: c"}},
        {"newlines start lines, two give an empty one", U"ab\n\ncd", 10, {U"ab", U"", U"cd"}},
        {"an empty text is one empty line", U"", 10, {U""}},
        {"spaces in a row are kept as given", U"a  b", 10, {U"a  b"}},
    };
    for (const Case& c : cases) {
        // A failure names its case, and EXPECT_EQ lets the cases after it still run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wrapText(c.text, c.width, advance), c.expected);
    }
}

}  // namespace
