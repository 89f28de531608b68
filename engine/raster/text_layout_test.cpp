/*
 * Checks shaping, measuring and placing of text against real font files and the shipped Unicode
 * data. The fixture loads the bundled fonts before each test and wraps the layout's calls in
 * helpers that report a failure and hand back a plain value. Tests then compare glyph counts,
 * faces, pen positions and widths, or the summed ink of the rasterised images where the drawing
 * itself matters. Many expectations are relative, one string against another of known width, so
 * they do not depend on exact font numbers.
 */
#include "raster/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "common/utf8.h"

namespace raster {
namespace {

const std::string fontDir = DORVANEX_FONT_SOURCE_DIR;

// The letters of the keyboard: every one must come from the requested face itself.
const char* const keyboardLetters[] = {"Ɓ", "ɓ", "Ɗ", "ɗ", "À", "à", "Ñ", "ñ", "Ŋ", "ŋ", "Ã", "ã",
                                       "Ƴ", "ƴ", "É", "é", "Ë", "ë", "Ó", "ó", "Ŝ", "ŝ", "Ŧ", "ŧ"};
const std::string frenchSubtitle = "Éditeur de caractères spéciaux des langues sénégalaises";

// The program's own Unicode data file, as the build writes it into data/.
UnicodeData shippedUnicodeData() {
    // The streamed message is evaluated only when the check fails, so error() is not called on a
    // successful load. After a failure the tests go on with default-constructed data.
    const auto loaded = UnicodeData::load(DORVANEX_UNICODE_DATA);
    EXPECT_TRUE(loaded.ok()) << loaded.error();
    return loaded.valueOr(UnicodeData());
}

// The layout is built before SetUp() loads the fonts. That order works because the layout holds a
// reference to the font system and looks faces up during each call.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto loaded = fonts.loadBundledFonts(fontDir);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
    }

    EngineTextStyle style(const char* family, double size = 20, int weight = 400) {
        return EngineTextStyle{family, size, weight, 0xFF000000};
    }

    ShapedLine shape(const std::string& text, const EngineTextStyle& s) {
        ShapedLine line;
        const auto shaped = layout.shape(text.data(), text.size(), s, line);
        EXPECT_TRUE(shaped.ok()) << shaped.error();
        return line;
    }

    // Places the text at the origin and adds up the ink of its glyph images. The images belong to
    // the layout's cache and stay valid only until its next call, so they are read here and just
    // the sum leaves the helper.
    std::uint64_t ink(const std::string& text, const EngineTextStyle& s, double ratio = 1.0) {
        std::vector<PlacedGlyph> glyphs;
        const auto placed = layout.place(text.data(), text.size(), s, 0, 0, ratio, glyphs);
        EXPECT_TRUE(placed.ok()) << placed.error();
        std::uint64_t sum = 0;
        for (const PlacedGlyph& g : glyphs) sum += g.image->ink();
        return sum;
    }

    EngineTextMetrics measure(const std::string& text, const EngineTextStyle& s) {
        const auto measured = layout.measure(text.data(), text.size(), s);
        EXPECT_TRUE(measured.ok()) << measured.error();
        return measured.valueOr(EngineTextMetrics{});
    }

    // Declaration order matters: the layout keeps references to the two members above it, so they
    // must be constructed before it and destroyed after it.
    FontSystem fonts;
    const UnicodeData unicode = shippedUnicodeData();
    TextLayout layout{fonts, unicode};
};

TEST_F(TextLayoutTest, KeyboardLettersHaveGlyphsInBothBundledFamilies) {
    for (const char* family : {"Liberation Mono", "Liberation Sans"}) {
        for (const char* letter : keyboardLetters) {
            const ShapedLine line = shape(letter, style(family));
            ASSERT_EQ(line.glyphs.size(), 1u) << family << " " << letter;
            EXPECT_NE(line.glyphs[0].glyph, 0) << family << " " << letter;
            // A fallback face would also give a non-zero glyph, so the family is compared to show
            // that the requested face supplied it.
            EXPECT_EQ(line.glyphs[0].choice.face->family(), family) << letter;
            EXPECT_GT(ink(letter, style(family)), 0u) << family << " " << letter;
        }
    }
}

TEST_F(TextLayoutTest, FrenchTextHasEveryGlyphInBothBundledFamilies) {
    std::vector<char32_t> codePoints;
    common::decodeUtf8(frenchSubtitle.data(), frenchSubtitle.size(), codePoints);
    // Spaces are counted in code points, not bytes, because shaping yields one glyph per drawn
    // code point while an accented letter takes two bytes in UTF-8.
    const auto spaces = static_cast<std::size_t>(std::count(codePoints.begin(), codePoints.end(), U' '));
    for (const char* family : {"Liberation Mono", "Liberation Sans"}) {
        const ShapedLine line = shape(frenchSubtitle, style(family));
        ASSERT_EQ(line.glyphs.size(), codePoints.size() - spaces) << family;  // spaces only advance
        for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
            EXPECT_NE(line.glyphs[i].glyph, 0) << family << " at " << i;
            EXPECT_EQ(line.glyphs[i].choice.face->family(), family) << " at " << i;
        }
        EXPECT_GT(ink(frenchSubtitle, style(family)), 0u);
    }
}

TEST_F(TextLayoutTest, MissingGlyphsFallBackGlyphByGlyph) {
    // A serif face as a monospaced family: it lacks some symbols that only the bundled Sans has.
    ASSERT_TRUE(fonts.addFontFile("Courier New", 400, fontDir + "/LiberationSerif-Regular.ttf").ok());
    const FontFace* serif = fonts.chooseFace("Courier New", 400).face;
    const FontFace* mono = fonts.chooseFace("Liberation Mono", 400).face;
    const FontFace* sans = fonts.chooseFace("Liberation Sans", 400).face;
    char32_t onlyInSans = 0;
    for (char32_t cp = 0x20; cp < 0x10000 && onlyInSans == 0; ++cp) {
        // The mono face must lack the symbol as well, since it could otherwise serve as a fallback
        // before the sans and the expected face would be wrong.
        if (serif->glyphIndex(cp) == 0 && mono->glyphIndex(cp) == 0 && sans->glyphIndex(cp) != 0) onlyInSans = cp;
    }
    ASSERT_NE(onlyInSans, 0u);
    std::string text = "a";
    // Encodes the symbol by hand in the three-byte UTF-8 form, which covers U+0800 to U+FFFF.
    // U+2190, for example, becomes E2 86 90.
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
    // The extra ink shows that the symbol is really rasterised from the fallback face, not merely
    // listed in the shaped line.
    EXPECT_GT(ink(text, style("Courier New")), ink("ab", style("Courier New")));
    // A character no face has keeps the chosen face's missing-glyph box, with an advance.
    const ShapedLine missing = shape("\xEE\x80\x80", style("Courier New"));  // U+E000, private use
    // With no glyph found in the chain, shape() stays on its first entry with glyph 0, so the box
    // comes from the serif face and not from the last fallback tried.
    ASSERT_EQ(missing.glyphs.size(), 1u);
    EXPECT_EQ(missing.glyphs[0].choice.face, serif);
    EXPECT_EQ(missing.glyphs[0].glyph, 0);
    EXPECT_GT(measure("\xEE\x80\x80", style("Courier New")).width, 0);
}

TEST_F(TextLayoutTest, MeasureScalesWithSizeAndMatchesTheFontMetrics) {
    EngineTextMetrics m20{}, m40{};
    const std::string text = "ABC";
    m20 = measure(text, style("Courier New", 20));
    m40 = measure(text, style("Courier New", 40));
    // Liberation Mono advances 1229/2048 em, like Courier New.
    EXPECT_NEAR(m20.width, 3 * 20 * 1229.0 / 2048, 1e-3);
    // Advances and vertical metrics are font units times one scale per em, with no rounding to
    // pixels, so doubling the size doubles them to within floating-point error.
    EXPECT_NEAR(m40.width, 2 * m20.width, 1e-6);
    EXPECT_NEAR(m40.ascent, 2 * m20.ascent, 1e-6);
    EXPECT_GT(m20.ascent, 0.7 * 20);
    EXPECT_LT(m20.ascent, 20);
    EXPECT_GT(m20.descent, 0.15 * 20);
    EXPECT_GE(m20.lineHeight, m20.ascent + m20.descent);
    // Semi-bold thickening keeps the advances, so labels stay where layout put them.
    EngineTextMetrics semi{};
    semi = measure(text, style("Courier New", 20, 600));
    EXPECT_DOUBLE_EQ(semi.width, m20.width);
    // Proportional text is kerned: "AV" is narrower than "A" and "V" apart.
    EngineTextMetrics a{}, v{}, av{};
    a = measure("A", style("Arial"));
    v = measure("V", style("Arial"));
    av = measure("AV", style("Arial"));
    // The half-pixel margin at size 20 demands a real kerning step, which a rounding difference
    // could not produce.
    EXPECT_LT(av.width, a.width + v.width - 0.5);
    // Empty text has the line's height but no width.
    EngineTextMetrics empty{};
    // The vertical metrics are taken from the primary face before any text is decoded, so they do
    // not depend on the content.
    empty = measure("", style("Courier New", 20));
    EXPECT_EQ(empty.width, 0);
    EXPECT_DOUBLE_EQ(empty.ascent, m20.ascent);
}

// shape() rejects these sizes before it looks up a face, and measure() passes the error on. Zero
// is not in the list because it is accepted.
TEST_F(TextLayoutTest, MeasureRefusesUnusableSizes) {
    for (double size : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        const auto measured = layout.measure("a", 1, style("Courier New", size));
        ASSERT_FALSE(measured.ok()) << size;
        EXPECT_FALSE(measured.error().empty());
    }
}

TEST_F(TextLayoutTest, InvalidUtf8MeasuresAsReplacementCharacters) {
    EngineTextMetrics bad{}, replacement{};
    // FF can never occur in UTF-8, and C3 opens a two-byte sequence that the end of the string
    // cuts off. Each is expected to decode to one U+FFFD, written out as EF BF BD in the string
    // below.
    const std::string invalid = "a\xFF\xC3";
    const std::string replaced = "a\xEF\xBF\xBD\xEF\xBF\xBD";
    bad = measure(invalid, style("Courier New"));
    replacement = measure(replaced, style("Courier New"));
    EXPECT_DOUBLE_EQ(bad.width, replacement.width);
    EXPECT_GT(bad.width, 0);
}

// Zero-width code points are skipped before the pen or the kerning state is touched, so the
// letters on either side still pair as neighbours and the widths match exactly.
TEST_F(TextLayoutTest, ControlCharactersTakeNoSpace) {
    EngineTextMetrics plain{}, controls{};
    plain = measure("ab", style("Arial"));
    controls = measure("a\n\tb\r", style("Arial"));
    EXPECT_DOUBLE_EQ(plain.width, controls.width);
}

TEST_F(TextLayoutTest, CodePointsTakeTheRoomTheShippedDataGivesThem) {
    struct Case {
        const char* name;
        const char* family;
        std::string text;
        std::string sameWidthAs;
        std::size_t drawn;  // glyphs in the shaped line
    };
    // Width and glyph count are checked together because they vary independently. A mark is drawn
    // without advancing, so a letter with two marks and an x gives four glyphs in the width of
    // "ex". A leading mark adds the advance of a space but no glyph for it, hence two glyphs in
    // the width of " e". A mark without a glyph takes the ordinary path and advances like any
    // missing character, here U+E000.
    const Case cases[] = {
        {"zero-width space", "Courier New", "A\u200BB", "AB", 2},
        {"soft hyphen, which the font draws", "Courier New", "A\u00ADB", "AB", 2},
        {"word joiner, which no face has", "Courier New", "A\u2060B", "AB", 2},
        {"byte order mark", "Arial", "\uFEFFAV", "AV", 2},
        {"zero-width between a kerned pair", "Arial", "A\u200BV", "AV", 2},
        {"a control", "Courier New",
         "A\x01"
         "B",
         "AB", 2},
        {"whitespace no face has advances like a space", "Courier New", "A\u3000B", "A B", 2},
        {"combining acute", "Courier New", "e\u0301", "e", 2},
        {"two marks on one letter", "Arial", "e\u0301\u0327x", "ex", 4},
        {"a mark keeps its letter's kerning", "Arial", "A\u0301V", "AV", 3},
        {"a mark with nothing before it sits on a space", "Courier New", "\u0301e", " e", 2},
        {"a mark no face has shows the missing-glyph box", "Courier New", "e\u20D0", "e\uE000", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(measure(c.text, style(c.family)).width, measure(c.sameWidthAs, style(c.family)).width);
        EXPECT_EQ(shape(c.text, style(c.family)).glyphs.size(), c.drawn);
    }
    // Whitespace with a glyph of its own advances as the face says: an em space is one em.
    EXPECT_NEAR(measure("A\u2003B", style("Arial")).width - measure("AB", style("Arial")).width, 20, 1e-3);
}

TEST_F(TextLayoutTest, CombiningMarksAreCentredOverTheirLetter) {
    // Liberation's marks sit at different offsets from their origin (the Sans tilde starts right
    // of it, the acute ends left of it); centred, each lands over the middle of the letter.
    for (const char* family : {"Courier New", "Arial"}) {
        for (const char* text : {"e\u0301", "a\u0303", "N\u0308", "c\u0327"}) {
            const ShapedLine line = shape(text, style(family));
            ASSERT_EQ(line.glyphs.size(), 2u) << family << " " << text;
            const ShapedGlyph& base = line.glyphs[0];
            const ShapedGlyph& mark = line.glyphs[1];
            const double scale = mark.choice.face->scaleForEm(20);
            const GlyphBounds ink = mark.choice.face->bounds(mark.glyph);
            // An empty ink box would have a centre too, so this makes sure that there is a visible
            // mark to compare.
            EXPECT_LT(ink.left, ink.right) << family << " " << text;
            // Only the letter advances, so the line's width is the letter's advance and half of it
            // marks the middle. The left side adds the ink centre to the mark's pen position,
            // undoing the shift that shape() applied.
            EXPECT_NEAR(mark.x + (ink.left + ink.right) / 2.0 * scale, base.x + line.metrics.width / 2, 1e-9)
                << family << " " << text;
        }
    }
}

TEST_F(TextLayoutTest, ShapingFollowsTheDataItIsGiven) {
    // A data file of its own that gives three ASCII characters another kind: '-' only advances,
    // 'x' takes no room, 'y' is a mark. The faces are the same; only the data differs.
    const auto parsed = UnicodeData::parse("dorvanex-unicode-data 1\nranges 3\n002D 002D whitespace\n"
                                           "0078 0078 zero-width\n0079 0079 combining\nend\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    const UnicodeData& custom = *parsed;
    // This layout borrows the parsed data, so the parse result has to stay alive for as long as
    // the layout is used.
    TextLayout customLayout(fonts, custom);
    const EngineTextStyle mono = style("Courier New");
    auto shapeWith = [&](TextLayout& with, const std::string& text) {
        ShapedLine line;
        EXPECT_TRUE(with.shape(text.data(), text.size(), mono, line).ok());
        return line;
    };
    // In a monospaced face each advancing character takes one cell, so the expected widths below
    // can be given as whole cells.
    const double cell = shape("a", mono).metrics.width;
    struct Case {
        std::string text;
        std::size_t drawnShipped;
        std::size_t drawnCustom;
        double widthCustom;  // in cells
    };
    // With the custom data, "axb" skips the x: two glyphs, two cells. "a-b" advances over the
    // hyphen without drawing it: two glyphs, three cells. "ayb" draws the y over the a: three
    // glyphs, two cells. The shipped data draws and advances all three characters in each string.
    for (const Case& c : {Case{"axb", 3, 2, 2}, Case{"a-b", 3, 2, 3}, Case{"ayb", 3, 3, 2}}) {
        const ShapedLine shipped = shapeWith(layout, c.text);
        const ShapedLine own = shapeWith(customLayout, c.text);
        EXPECT_EQ(shipped.glyphs.size(), c.drawnShipped) << c.text;
        EXPECT_NEAR(shipped.metrics.width, 3 * cell, 1e-9) << c.text;
        EXPECT_EQ(own.glyphs.size(), c.drawnCustom) << c.text;
        EXPECT_NEAR(own.metrics.width, c.widthCustom * cell, 1e-9) << c.text;
    }
    // The 'y' of "ayb" sits inside the first cell, over the 'a'.
    const ShapedLine marked = shapeWith(customLayout, "ayb");
    EXPECT_LT(marked.glyphs[1].x, cell);
    // The mark leaves the pen where it was, so the b starts exactly one cell in, as if the y were
    // absent.
    EXPECT_NEAR(marked.glyphs[2].x, cell, 1e-9);
}

TEST_F(TextLayoutTest, SemiBoldSitsBetweenRegularAndBold) {
    for (const char* family : {"Courier New", "Arial"}) {
        // At ratio 1.5 the glyphs are 30 device pixels per em, where semi-bold thickening has a
        // radius of 30 / 80 = 0.375 pixel. The comparison with regular is strict, while equal ink
        // is accepted against bold.
        const std::uint64_t regular = ink("Ɓɓ", style(family, 20, 400), 1.5);
        const std::uint64_t semiBold = ink("Ɓɓ", style(family, 20, 600), 1.5);
        const std::uint64_t bold = ink("Ɓɓ", style(family, 20, 700), 1.5);
        EXPECT_GT(semiBold, regular) << family;
        EXPECT_LE(semiBold, bold) << family;
    }
}

TEST_F(TextLayoutTest, GlyphCacheStaysWithinItsBudget) {
    // Many sizes of many glyphs: far more than the budget if nothing were evicted.
    std::string alphabet;
    for (char c = 'A'; c <= 'Z'; ++c) alphabet += c;
    // The 50 sizes each produce a different cache key for every letter, so no image is reused
    // between rounds and the cache keeps growing until it has to evict.
    for (int size = 20; size < 220; size += 4) {
        ink(alphabet, style("Arial", size, 400));
        // place() trims the cache once, before it adds a line's glyphs, because images already
        // handed out for that line must stay valid. The cache may therefore exceed its budget by
        // what one line adds, allowed for here as 26 letters of 250 × 250 bytes.
        EXPECT_LE(layout.glyphCacheStats().bytes, GlyphCache::defaultBudgetBytes + 26 * 250 * 250)
            << "size " << size;  // at most one line's glyphs over the budget
    }
    // Without evictions the bound above could hold simply because the glyphs never filled the
    // budget, and the test would prove nothing.
    EXPECT_GT(layout.glyphCacheStats().evictions, 0u);
}

}  // namespace
}  // namespace raster
