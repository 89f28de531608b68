// The fonts in data/assets/fonts are cut-down copies of the system's Liberation fonts: they
// must still draw every character the keyboard can show, exactly as the originals do.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "raster/font_face.h"

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// Basic Latin, Latin-1 Supplement, Latin Extended-A and -B, IPA Extensions, General Punctuation.
constexpr Range keptRanges[] = {{0x20, 0x7E},   {0xA0, 0xFF},   {0x100, 0x17F},
                                {0x180, 0x24F}, {0x250, 0x2AF}, {0x2000, 0x206F}};

// The letters on the keys: every bundled face must have its own glyph for them.
constexpr char32_t keyLetters[] = {0x181, 0x253, 0x18A, 0x257, 0xC0, 0xE0, 0xD1, 0xF1, 0x14A, 0x14B, 0xC3,  0xE3,
                                   0x1B3, 0x1B4, 0xC9,  0xE9,  0xCB, 0xEB, 0xD3, 0xF3, 0x15C, 0x15D, 0x166, 0x167};

std::unique_ptr<raster::FontFace> load(const std::string& path) {
    auto face = raster::FontFace::load(path, "test", 400, 1);
    EXPECT_TRUE(face.ok()) << face.error();
    return face.ok() ? std::move(face).value() : nullptr;
}

class BundledFontsTest : public testing::TestWithParam<const char*> {};

TEST_P(BundledFontsTest, DrawsWhatTheOriginalDrawsInTheKeptRanges) {
    const std::string file = std::string(GetParam()) + ".ttf";
    const auto bundled = load(std::string(TEST_APP_DIR) + "/data/assets/fonts/" + file);
    const auto original = load(std::string(TEST_FONT_SOURCE_DIR) + "/" + file);
    ASSERT_TRUE(bundled && original);

    for (char32_t letter : keyLetters) {
        EXPECT_NE(bundled->glyphIndex(letter), 0) << std::hex << "U+" << static_cast<std::uint32_t>(letter);
    }
    EXPECT_EQ(bundled->verticalMetrics().ascent, original->verticalMetrics().ascent);
    EXPECT_EQ(bundled->verticalMetrics().descent, original->verticalMetrics().descent);
    int kernedPairs = 0;
    for (const Range& range : keptRanges) {
        for (char32_t cp = range.first; cp <= range.last; ++cp) {
            const int before = original->glyphIndex(cp);
            const int after = bundled->glyphIndex(cp);
            if (before == 0) continue;
            ASSERT_NE(after, 0) << std::hex << "U+" << static_cast<std::uint32_t>(cp) << " was dropped";
            EXPECT_EQ(bundled->advance(after), original->advance(before)) << std::hex << static_cast<std::uint32_t>(cp);
        }
    }
    // Kerning survives the cut: pairs of Basic Latin letters keep their adjustments.
    for (char32_t left = 0x41; left <= 0x7A; ++left) {
        for (char32_t right = 0x41; right <= 0x7A; ++right) {
            const int before = original->kerning(original->glyphIndex(left), original->glyphIndex(right));
            const int after = bundled->kerning(bundled->glyphIndex(left), bundled->glyphIndex(right));
            EXPECT_EQ(after, before) << static_cast<char>(left) << static_cast<char>(right);
            if (before != 0) ++kernedPairs;
        }
    }
    // The shipped copy is a subset indeed: a script the keyboard never shows is gone.
    EXPECT_NE(original->glyphIndex(0x0416), 0) << "the original draws Cyrillic Zhe";
    EXPECT_EQ(bundled->glyphIndex(0x0416), 0);
    if (file.find("Sans") != std::string::npos) {
        EXPECT_GT(kernedPairs, 0) << "Liberation Sans kerns pairs such as AV";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFace, BundledFontsTest,
                         testing::Values("LiberationMono-Regular", "LiberationMono-Bold", "LiberationSans-Regular",
                                         "LiberationSans-Bold"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name.erase(name.find('-'), 1);
                             return name;
                         });

}  // namespace
