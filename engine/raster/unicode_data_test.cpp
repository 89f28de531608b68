/*
 * Checks the code point table through parse, load and kindOf. The first test probes the borders of
 * ranges and the switch from array to search, the second feeds malformed texts and matches a part
 * of each error, and the last loads the file at the path in DORVANEX_UNICODE_DATA. The first two
 * work on text in memory; the last depends on that file and on what it contains.
 */
#include "raster/unicode_data.h"

#include <gtest/gtest.h>

namespace raster {
namespace {

// The second range straddles the end of the directly indexed code points.
const std::string good =
    "dorvanex-unicode-data 1\nranges 4\n0020 0020 whitespace\n0300 036F combining\n07F0 0810 combining\n"
    "200B 200F zero-width\nend\n";

TEST(UnicodeDataTest, ClassifiesCodePointsByRange) {
    auto parsed = UnicodeData::parse(good);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    // Copied out of the result, so that data keeps the first table when parsed is assigned anew
    // below.
    UnicodeData data = *parsed;
    struct Case {
        char32_t cp;
        CodePointKind kind;
    };
    // The values sit on both sides of range borders. 0x07FF is the last code point read from the
    // array and 0x0800 the first one searched for; both lie in 07F0-0810, so the two paths must
    // agree. 0x0253 lies in the gap between 0020 and 0300.
    const Case cases[] = {
        {U'\x1f', CodePointKind::ordinary}, {U' ', CodePointKind::whitespace},  {U'!', CodePointKind::ordinary},
        {0x02FF, CodePointKind::ordinary},  {0x0300, CodePointKind::combining}, {0x0301, CodePointKind::combining},
        {0x036F, CodePointKind::combining}, {0x0370, CodePointKind::ordinary},  {0x0253, CodePointKind::ordinary},
        {0x07EF, CodePointKind::ordinary},  {0x07FF, CodePointKind::combining}, {0x0800, CodePointKind::combining},
        {0x0810, CodePointKind::combining}, {0x0811, CodePointKind::ordinary},  {0x200B, CodePointKind::zeroWidth},
        {0x200F, CodePointKind::zeroWidth}, {0x2010, CodePointKind::ordinary},  {0x10FFFF, CodePointKind::ordinary},
    };
    for (const auto& c : cases) {
        // The cast makes the code point print as a number; C++20 deletes narrow stream output of
        // char32_t.
        EXPECT_EQ(data.kindOf(c.cp), c.kind) << std::hex << static_cast<std::uint32_t>(c.cp);
    }

    // Without a file nothing is special; a later parse replaces the whole table, fast part included.
    UnicodeData none;
    EXPECT_EQ(none.kindOf(U' '), CodePointKind::ordinary);
    parsed = UnicodeData::parse("dorvanex-unicode-data 1\nranges 1\n0041 0041 zero-width\nend\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    data = *parsed;
    // The first table marked the space and 0x0301, so array entries left over from it would show
    // up here.
    EXPECT_EQ(data.kindOf(U' '), CodePointKind::ordinary);
    EXPECT_EQ(data.kindOf(0x0301), CodePointKind::ordinary);
    EXPECT_EQ(data.kindOf(U'A'), CodePointKind::zeroWidth);
}

TEST(UnicodeDataTest, MalformedFilesAreRejectedWithTheLineAndTheReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "line 1: not a Unicode data file"},
        {"other format", "hello\n", "line 1: not a Unicode data file"},
        {"future version", "dorvanex-unicode-data 2\nranges 0\nend\n", "line 1"},
        {"no count", "dorvanex-unicode-data 1\nend\n", "line 2: expected 'ranges COUNT'"},
        {"bad count", "dorvanex-unicode-data 1\nranges -1\nend\n", "bad range count"},
        {"huge count", "dorvanex-unicode-data 1\nranges 999999\nend\n", "too many ranges"},
        {"truncated", "dorvanex-unicode-data 1\nranges 2\n0020 0020 whitespace\n", "line 4: truncated"},
        {"unknown kind", "dorvanex-unicode-data 1\nranges 1\n0020 0020 space\nend\n",
         "line 3: expected 'FIRST LAST KIND'"},
        {"beyond Unicode", "dorvanex-unicode-data 1\nranges 1\n0020 110000 whitespace\nend\n", "line 3"},
        {"not hex", "dorvanex-unicode-data 1\nranges 1\n00G0 0020 whitespace\nend\n", "line 3"},
        {"reversed", "dorvanex-unicode-data 1\nranges 1\n0030 0020 whitespace\nend\n", "ends before it starts"},
        {"overlap", "dorvanex-unicode-data 1\nranges 2\n0020 0030 whitespace\n0030 0040 combining\nend\n",
         "line 4: ranges out of order"},
        {"missing end", "dorvanex-unicode-data 1\nranges 0\n", "expected 'end'"},
        {"trailing text", "dorvanex-unicode-data 1\nranges 0\nend\nmore\n", "unexpected text after 'end'"},
    };
    for (const auto& c : cases) {
        // Adds the case's name to a failure in this round of the loop, since the assertions don't
        // print it.
        SCOPED_TRACE(c.name);
        const auto parsed = UnicodeData::parse(c.text);
        ASSERT_FALSE(parsed.ok());
        EXPECT_NE(parsed.error().find(c.reason), std::string::npos) << parsed.error();
    }
}

TEST(UnicodeDataTest, TheBuiltFileLoadsAndKnowsTheSpace) {
    const auto loaded = UnicodeData::load(DORVANEX_UNICODE_DATA);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const UnicodeData& data = *loaded;
    EXPECT_EQ(data.kindOf(U' '), CodePointKind::whitespace);
    EXPECT_EQ(data.kindOf(0x0301), CodePointKind::combining);
    // Lies above directCount, so this lookup goes through searchRanges, while the others here read
    // the array.
    EXPECT_EQ(data.kindOf(0xFEFF), CodePointKind::zeroWidth);
    EXPECT_EQ(data.kindOf(0x0253), CodePointKind::ordinary);  // ɓ draws a glyph

    // The suffix makes a path where no file is expected, so the error has to come from opening the
    // file and not from parsing it.
    const auto absent = UnicodeData::load(std::string(DORVANEX_UNICODE_DATA) + ".absent");
    ASSERT_FALSE(absent.ok());
    EXPECT_NE(absent.error().find("cannot read Unicode data file"), std::string::npos) << absent.error();
}

}  // namespace
}  // namespace raster
