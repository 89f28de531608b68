#include "raster/font_system.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "raster/font_system_impl.h"
#include "raster/utf8_decoder.h"

namespace raster {
namespace {

const std::string kFontDir = DORVANEX_FONT_SOURCE_DIR;

// The letters of the keyboard: every one must come from the requested face itself.
const char* const kKeyboardLetters[] = {"Ɓ", "ɓ", "Ɗ", "ɗ", "À", "à", "Ñ", "ñ", "Ŋ", "ŋ", "Ã", "ã",
                                        "Ƴ", "ƴ", "É", "é", "Ë", "ë", "Ó", "ó", "Ŝ", "ŝ", "Ŧ", "ŧ"};
const std::string kFrenchSubtitle = "Éditeur de caractères spéciaux des langues sénégalaises";

class FontSystemTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fonts.loadBundledFonts(kFontDir)) << fonts.lastError(); }

    EngineTextStyle style(const char* family, double size = 20, int weight = 400) {
        return EngineTextStyle{family, size, weight, 0xFF000000};
    }

    ShapedLine shape(const std::string& text, const EngineTextStyle& s) {
        ShapedLine line;
        EXPECT_TRUE(fonts.impl().shape(text.data(), text.size(), s, line));
        return line;
    }

    std::uint64_t ink(const std::string& text, const EngineTextStyle& s, double ratio = 1.0) {
        std::vector<PlacedGlyph> glyphs;
        EXPECT_TRUE(fonts.impl().layout(text.data(), text.size(), s, 0, 0, ratio, glyphs));
        std::uint64_t sum = 0;
        for (const PlacedGlyph& g : glyphs) sum += g.image->ink();
        return sum;
    }

    FontSystem fonts;
};

TEST_F(FontSystemTest, KeyboardLettersHaveGlyphsInBothBundledFamilies) {
    for (const char* family : {"Liberation Mono", "Liberation Sans"}) {
        for (const char* letter : kKeyboardLetters) {
            const ShapedLine line = shape(letter, style(family));
            ASSERT_EQ(line.glyphs.size(), 1u) << family << " " << letter;
            EXPECT_NE(line.glyphs[0].glyph, 0) << family << " " << letter;
            EXPECT_EQ(line.glyphs[0].choice.face->family(), family) << letter;
            EXPECT_GT(ink(letter, style(family)), 0u) << family << " " << letter;
        }
    }
}

TEST_F(FontSystemTest, FrenchTextHasEveryGlyphInBothBundledFamilies) {
    std::vector<char32_t> codePoints;
    decodeUtf8(kFrenchSubtitle.data(), kFrenchSubtitle.size(), codePoints);
    for (const char* family : {"Liberation Mono", "Liberation Sans"}) {
        const ShapedLine line = shape(kFrenchSubtitle, style(family));
        ASSERT_EQ(line.glyphs.size(), codePoints.size()) << family;
        for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
            EXPECT_NE(line.glyphs[i].glyph, 0) << family << " at " << i;
            EXPECT_EQ(line.glyphs[i].choice.face->family(), family) << " at " << i;
        }
        EXPECT_GT(ink(kFrenchSubtitle, style(family)), 0u);
    }
}

TEST_F(FontSystemTest, FaceChoiceFollowsFamilyAndWeight) {
    struct Case {
        const char* family;
        int weight;
        const char* faceFamily;
        int faceWeight;
        Emboldening emboldening;
    };
    const std::vector<Case> cases = {
        {"Courier New", 400, "Liberation Mono", 400, Emboldening::None},
        {"COURIER NEW", 549, "Liberation Mono", 400, Emboldening::None},
        {"Courier New", 550, "Liberation Mono", 400, Emboldening::SemiBold},
        {"Courier New", 600, "Liberation Mono", 400, Emboldening::SemiBold},
        {"Courier New", 649, "Liberation Mono", 400, Emboldening::SemiBold},
        {"Courier New", 650, "Liberation Mono", 700, Emboldening::None},
        {"courier", 700, "Liberation Mono", 700, Emboldening::None},
        {"monospace", 900, "Liberation Mono", 700, Emboldening::None},
        {"liberation mono", 100, "Liberation Mono", 400, Emboldening::None},
        {"Arial", 400, "Liberation Sans", 400, Emboldening::None},
        {"Segoe UI", 700, "Liberation Sans", 700, Emboldening::None},
        {"", 600, "Liberation Sans", 400, Emboldening::SemiBold},
        {nullptr, 400, "Liberation Sans", 400, Emboldening::None},
        {"Courier New", -5, "Liberation Mono", 400, Emboldening::None},  // out of range: lightest
        {"Courier New", 100000, "Liberation Mono", 700, Emboldening::None},
    };
    for (const Case& c : cases) {
        const FaceChoice choice = fonts.impl().chooseFace(c.family, c.weight);
        const std::string label = std::string(c.family ? c.family : "(null)") + " " + std::to_string(c.weight);
        ASSERT_NE(choice.face, nullptr) << label;
        EXPECT_EQ(choice.face->family(), c.faceFamily) << label;
        EXPECT_EQ(choice.face->weight(), c.faceWeight) << label;
        EXPECT_EQ(choice.emboldening, c.emboldening) << label;
    }
}

TEST_F(FontSystemTest, SystemFacesWinForTheirFamilyUntilCleared) {
    ASSERT_TRUE(fonts.addFontFile("Courier New", 400, kFontDir + "/LiberationSerif-Regular.ttf")) << fonts.lastError();
    ASSERT_TRUE(fonts.addFontFile("Courier New", 700, kFontDir + "/LiberationSerif-Bold.ttf"));
    ASSERT_TRUE(fonts.addFontFile("Times New Roman", 400, kFontDir + "/LiberationSerif-Regular.ttf"));
    struct Case {
        int weight;
        int faceWeight;
        Emboldening emboldening;
    };
    for (const Case& c : {Case{400, 400, Emboldening::None}, Case{600, 400, Emboldening::SemiBold},
                          Case{800, 700, Emboldening::None}}) {
        const FaceChoice choice = fonts.impl().chooseFace("courier new", c.weight);
        EXPECT_EQ(choice.face->family(), "Courier New");
        EXPECT_EQ(choice.face->weight(), c.faceWeight) << c.weight;
        EXPECT_EQ(choice.emboldening, c.emboldening) << c.weight;
    }
    // A family with only a regular face is thickened for bold.
    const FaceChoice bold = fonts.impl().chooseFace("Times New Roman", 700);
    EXPECT_EQ(bold.face->family(), "Times New Roman");
    EXPECT_EQ(bold.emboldening, Emboldening::Bold);

    fonts.clearSystemFonts();
    EXPECT_EQ(fonts.impl().chooseFace("Courier New", 400).face->family(), "Liberation Mono");
    EXPECT_EQ(fonts.impl().chooseFace("Times New Roman", 400).face->family(), "Liberation Sans");
}

TEST_F(FontSystemTest, FallbackOrderIsChosenFaceThenSameKindThenOtherKind) {
    ASSERT_TRUE(fonts.addFontFile("Courier New", 400, kFontDir + "/LiberationSerif-Regular.ttf"));
    ASSERT_TRUE(fonts.addFontFile("Test Serif", 400, kFontDir + "/LiberationSerif-Regular.ttf"));
    const FontFace* mono = fonts.impl().bundled[0][0].get();
    const FontFace* monoBold = fonts.impl().bundled[0][1].get();
    const FontFace* sans = fonts.impl().bundled[1][0].get();
    struct Case {
        const char* family;
        int weight;
        const char* firstFamily;
        const FontFace* second;
        const FontFace* third;
        Emboldening emboldening;
    };
    for (const Case& c : {Case{"Courier New", 400, "Courier New", mono, sans, Emboldening::None},
                          Case{"Test Serif", 400, "Test Serif", sans, mono, Emboldening::None},
                          Case{"Unknown", 400, "Liberation Sans", sans, mono, Emboldening::None},
                          Case{"monospace", 700, "Liberation Mono", monoBold, fonts.impl().bundled[1][1].get(),
                               Emboldening::None},
                          Case{"Test Serif", 600, "Test Serif", sans, mono, Emboldening::SemiBold}}) {
        const auto chain = fonts.impl().fallbackChain(c.family, c.weight);
        ASSERT_NE(chain[0].face, nullptr);
        EXPECT_EQ(chain[0].face->family(), c.firstFamily) << c.family;
        EXPECT_EQ(chain[1].face, c.second) << c.family;
        EXPECT_EQ(chain[2].face, c.third) << c.family;
        // The fallback faces draw at the same weight as the chosen one.
        EXPECT_EQ(chain[1].emboldening, c.emboldening) << c.family;
    }
}

TEST_F(FontSystemTest, MissingGlyphsFallBackGlyphByGlyph) {
    // A serif face as a monospaced family: it lacks some symbols that only the bundled Sans has.
    ASSERT_TRUE(fonts.addFontFile("Courier New", 400, kFontDir + "/LiberationSerif-Regular.ttf"));
    const FontFace* serif = fonts.impl().chooseFace("Courier New", 400).face;
    const FontFace* mono = fonts.impl().bundled[0][0].get();
    const FontFace* sans = fonts.impl().bundled[1][0].get();
    char32_t onlyInSans = 0;
    for (char32_t cp = 0x20; cp < 0x10000 && onlyInSans == 0; ++cp) {
        if (serif->glyphIndex(cp) == 0 && mono->glyphIndex(cp) == 0 && sans->glyphIndex(cp) != 0) onlyInSans = cp;
    }
    ASSERT_NE(onlyInSans, 0u);
    std::string text = "a";
    text += static_cast<char>(0xE0 | (onlyInSans >> 12));
    text += static_cast<char>(0x80 | ((onlyInSans >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (onlyInSans & 0x3F));
    text += "b";
    const ShapedLine line = shape(text, style("Courier New"));
    ASSERT_EQ(line.glyphs.size(), 3u);
    EXPECT_EQ(line.glyphs[0].choice.face, serif);
    EXPECT_EQ(line.glyphs[1].choice.face, sans);
    EXPECT_EQ(line.glyphs[2].choice.face, serif);
    for (const ShapedGlyph& g : line.glyphs) EXPECT_NE(g.glyph, 0);
    EXPECT_GT(ink(text, style("Courier New")), ink("ab", style("Courier New")));
    // A character no face has keeps the chosen face's missing-glyph box, with an advance.
    const ShapedLine missing = shape("\xEE\x80\x80", style("Courier New"));  // U+E000, private use
    ASSERT_EQ(missing.glyphs.size(), 1u);
    EXPECT_EQ(missing.glyphs[0].choice.face, serif);
    EXPECT_EQ(missing.glyphs[0].glyph, 0);
    EngineTextMetrics m{};
    EXPECT_TRUE(fonts.measure("\xEE\x80\x80", 3, style("Courier New"), m));
    EXPECT_GT(m.width, 0);
}

TEST_F(FontSystemTest, MeasureScalesWithSizeAndMatchesTheFontMetrics) {
    EngineTextMetrics m20{}, m40{};
    const std::string text = "ABC";
    ASSERT_TRUE(fonts.measure(text.data(), text.size(), style("Courier New", 20), m20));
    ASSERT_TRUE(fonts.measure(text.data(), text.size(), style("Courier New", 40), m40));
    // Liberation Mono advances 1229/2048 em, like Courier New.
    EXPECT_NEAR(m20.width, 3 * 20 * 1229.0 / 2048, 1e-3);
    EXPECT_NEAR(m40.width, 2 * m20.width, 1e-6);
    EXPECT_NEAR(m40.ascent, 2 * m20.ascent, 1e-6);
    EXPECT_GT(m20.ascent, 0.7 * 20);
    EXPECT_LT(m20.ascent, 20);
    EXPECT_GT(m20.descent, 0.15 * 20);
    EXPECT_GE(m20.lineHeight, m20.ascent + m20.descent);
    // Semi-bold thickening keeps the advances, so labels stay where layout put them.
    EngineTextMetrics semi{};
    ASSERT_TRUE(fonts.measure(text.data(), text.size(), style("Courier New", 20, 600), semi));
    EXPECT_DOUBLE_EQ(semi.width, m20.width);
    // Proportional text is kerned: "AV" is narrower than "A" and "V" apart.
    EngineTextMetrics a{}, v{}, av{};
    ASSERT_TRUE(fonts.measure("A", 1, style("Arial"), a));
    ASSERT_TRUE(fonts.measure("V", 1, style("Arial"), v));
    ASSERT_TRUE(fonts.measure("AV", 2, style("Arial"), av));
    EXPECT_LT(av.width, a.width + v.width - 0.5);
    // Empty text has the line's height but no width.
    EngineTextMetrics empty{};
    ASSERT_TRUE(fonts.measure("", 0, style("Courier New", 20), empty));
    EXPECT_EQ(empty.width, 0);
    EXPECT_DOUBLE_EQ(empty.ascent, m20.ascent);
}

TEST_F(FontSystemTest, MeasureRefusesUnusableSizes) {
    EngineTextMetrics m{};
    for (double size : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(fonts.measure("a", 1, style("Courier New", size), m)) << size;
        EXPECT_FALSE(fonts.lastError().empty());
    }
}

TEST_F(FontSystemTest, InvalidUtf8MeasuresAsReplacementCharacters) {
    EngineTextMetrics bad{}, replacement{};
    const std::string invalid = "a\xFF\xC3";
    const std::string replaced = "a\xEF\xBF\xBD\xEF\xBF\xBD";
    ASSERT_TRUE(fonts.measure(invalid.data(), invalid.size(), style("Courier New"), bad));
    ASSERT_TRUE(fonts.measure(replaced.data(), replaced.size(), style("Courier New"), replacement));
    EXPECT_DOUBLE_EQ(bad.width, replacement.width);
    EXPECT_GT(bad.width, 0);
}

TEST_F(FontSystemTest, ControlCharactersTakeNoSpace) {
    EngineTextMetrics plain{}, controls{};
    ASSERT_TRUE(fonts.measure("ab", 2, style("Arial"), plain));
    ASSERT_TRUE(fonts.measure("a\n\tb\r", 5, style("Arial"), controls));
    EXPECT_DOUBLE_EQ(plain.width, controls.width);
}

TEST_F(FontSystemTest, SemiBoldSitsBetweenRegularAndBold) {
    for (const char* family : {"Courier New", "Arial"}) {
        const std::uint64_t regular = ink("Ɓɓ", style(family, 20, 400), 1.5);
        const std::uint64_t semiBold = ink("Ɓɓ", style(family, 20, 600), 1.5);
        const std::uint64_t bold = ink("Ɓɓ", style(family, 20, 700), 1.5);
        EXPECT_GT(semiBold, regular) << family;
        EXPECT_LE(semiBold, bold) << family;
    }
}

TEST_F(FontSystemTest, GlyphCacheStaysWithinItsBudget) {
    // Many sizes of many glyphs: far more than the budget if nothing were evicted.
    std::string alphabet;
    for (char c = 'A'; c <= 'Z'; ++c) alphabet += c;
    for (int size = 20; size < 220; size += 4) {
        ink(alphabet, style("Arial", size, 400));
        EXPECT_LE(fonts.impl().cache.stats().bytes, GlyphCache::kDefaultBudgetBytes + 26 * 250 * 250)
            << "size " << size;  // at most one line's glyphs over the budget
    }
    EXPECT_GT(fonts.impl().cache.stats().evictions, 0u);
}

class FontLoadingTest : public ::testing::Test {
protected:
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    std::string writeFile(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(_dir);
        const std::filesystem::path p = _dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::filesystem::path _dir = std::filesystem::temp_directory_path() /
                                 ("raster_font_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                  "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(FontLoadingTest, BadFontFilesAreRefusedWithAReason) {
    FontSystem fonts;
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty.ttf", ""},
        {"short.ttf", "abc"},
        {"text.ttf", std::string(4096, 'x')},
        {"truncated.ttf", std::string("\x00\x01\x00\x00\x00\x10", 6) + std::string(20, '\0')},
    };
    for (const auto& [name, bytes] : files) {
        EXPECT_FALSE(fonts.addFontFile("Broken", 400, writeFile(name, bytes))) << name;
        EXPECT_NE(fonts.lastError().find(name), std::string::npos) << fonts.lastError();
    }
    EXPECT_FALSE(fonts.addFontFile("Broken", 400, (_dir / "absent.ttf").string()));
    EXPECT_FALSE(fonts.addFontFile("", 400, kFontDir + "/LiberationSans-Regular.ttf"));
    EXPECT_FALSE(fonts.addFontFile("Sans", 0, kFontDir + "/LiberationSans-Regular.ttf"));
    EXPECT_FALSE(fonts.hasAnyFont());
    EngineTextMetrics m{};
    EXPECT_FALSE(fonts.measure("a", 1, EngineTextStyle{"Broken", 12, 400, 0}, m));
}

TEST_F(FontLoadingTest, BundledFontsReportEachMissingFile) {
    FontSystem fonts;
    EXPECT_FALSE(fonts.loadBundledFonts((_dir / "nowhere").string()));
    EXPECT_NE(fonts.lastError().find("LiberationMono-Bold.ttf"), std::string::npos);
    EXPECT_NE(fonts.lastError().find("LiberationSans-Regular.ttf"), std::string::npos);

    // Only the regular Sans present: it serves every family and weight (bold by thickening).
    std::ifstream in(kFontDir + "/LiberationSans-Regular.ttf", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    writeFile("LiberationSans-Regular.ttf", bytes);
    EXPECT_TRUE(fonts.loadBundledFonts(_dir.string()));
    EXPECT_NE(fonts.lastError().find("LiberationMono-Regular.ttf"), std::string::npos);
    const FaceChoice choice = fonts.impl().chooseFace("Courier New", 700);
    ASSERT_NE(choice.face, nullptr);
    EXPECT_EQ(choice.face->family(), "Liberation Sans");
    EXPECT_EQ(choice.emboldening, Emboldening::Bold);
}

}  // namespace
}  // namespace raster
