#include "raster/font_face.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "raster/font_structure_check.h"
#include "raster/testing/font_face_workout.h"

namespace raster {
namespace {

namespace fs = std::filesystem;

const std::string corpusDir = DORVANEX_FONT_CORPUS_DIR;

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(fs::path(std::u8string(path.begin(), path.end())), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::unique_ptr<FontFace> loadOrFail(const std::string& path) {
    auto face = FontFace::load(path, "Test", 400, 1);
    EXPECT_TRUE(face.ok()) << face.error();
    return face.ok() ? std::move(face).value() : nullptr;
}

// The fonts the program loads, and the seeds the crafted ones are made from: every one is
// accepted and draws the keyboard's letters.
TEST(FontFaceTest, BundledAndSeedFontsAreAcceptedAndDrawTheLetters) {
    std::vector<std::string> paths;
    for (const char* dir : {DORVANEX_FONT_SOURCE_DIR, DORVANEX_BUNDLED_FONT_DIR}) {
        for (const char* name : {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationSans-Regular.ttf",
                                 "LiberationSans-Bold.ttf"}) {
            paths.push_back(std::string(dir) + "/" + name);
        }
    }
    paths.push_back(std::string(DORVANEX_FONT_SOURCE_DIR) + "/LiberationSerif-Regular.ttf");
    for (const char* seed : {"seed-sans.ttf", "seed-mono-bold.ttf", "seed-sans-kern.ttf"})
        paths.push_back(corpusDir + "/" + seed);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const auto face = loadOrFail(path);
        if (!face) continue;
        const testing::FaceWorkout w = testing::workOut(*face);
        EXPECT_GE(w.mappedCharacters, static_cast<int>(std::size(testing::keyboardLetters)));
        EXPECT_GT(w.ink, 0u);
    }
}

// Each crafted file is one seed-sans.ttf with one field changed (testing/craft_fonts.py). A file
// is refused with a reason when stb_truetype would read outside it; otherwise it is read safely
// (the sanitizers watch) and the changed field has the effect stb_truetype gives it.
TEST(FontFaceTest, CraftedFontsAreRefusedOrReadSafely) {
    const auto seed = loadOrFail(corpusDir + "/seed-sans.ttf");
    ASSERT_NE(seed, nullptr);
    const int a = seed->glyphIndex(U'A'), v = seed->glyphIndex(U'V');
    ASSERT_NE(seed->kerning(a, v), 0) << "the seed kerns A and V through GPOS";
    struct Case {
        const char* file;
        const char* refusal;  // null: accepted
        bool kernsAV = true;
        bool mapsA = true;
    };
    const Case cases[] = {
        {"crafted-contours-32767.ttf", "contour ends outside the glyph"},
        {"crafted-gpos-far-lookup-list.ttf", "GPOS lookup list outside its table"},
        {"crafted-gpos-far-pair-set.ttf", "GPOS pair adjustment outside its table"},
        {"crafted-cmap-format-2.ttf", "character map format 2 is not supported"},
        {"crafted-cmap-subtable-outside.ttf", "character map subtable outside its table"},
        {"crafted-cmap-search-fields.ttf", "search fields do not match its segments"},
        {"crafted-composite-cycle.ttf", "is made of itself"},
        {"crafted-composite-moved-far.ttf", "a part is moved out of range"},
        {"crafted-glyph-outside-glyf.ttf", "a glyph lies outside the glyph table"},
        {"crafted-no-horizontal-metrics.ttf", "horizontal metrics do not match the glyph count"},
        {"crafted-units-per-em-0.ttf", "units per em outside 16..16384"},
        {"crafted-points-far-outside.ttf", "has points far outside its box"},
        // stb_truetype reads only GPOS 1.0, and then not the kern table either.
        {"crafted-gpos-version-1-1.ttf", nullptr, false},
        // The pair set offset is read, the count stops the search.
        {"crafted-gpos-no-pair-sets.ttf", nullptr, false},
        {"crafted-cmap-glyph-beyond-count.ttf", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = corpusDir + "/" + c.file;
        auto face = FontFace::load(path, "Crafted", 400, 2);
        if (c.refusal) {
            ASSERT_FALSE(face.ok());
            EXPECT_NE(face.error().find(c.file), std::string::npos) << face.error();
            EXPECT_NE(face.error().find(c.refusal), std::string::npos) << face.error();
            continue;
        }
        ASSERT_TRUE(face.ok()) << face.error();
        const testing::FaceWorkout w = testing::workOut(**face);
        EXPECT_GT(w.ink, 0u);
        const int glyphA = (*face)->glyphIndex(U'A');
        EXPECT_EQ(glyphA != 0, c.mapsA);
        EXPECT_EQ((*face)->kerning(glyphA, (*face)->glyphIndex(U'V')) != 0, c.kernsAV);
    }
}

// The limits on what one glyph may cost, met by the seed and each broken when set lower.
TEST(FontFaceTest, GlyphLimitsRefuseCostlyGlyphs) {
    const std::vector<unsigned char> bytes = readBytes(corpusDir + "/seed-sans.ttf");
    ASSERT_TRUE(checkFontStructure(bytes).ok());
    struct Case {
        const char* name;
        GlyphLimits limits;
        const char* refusal;
    };
    const Case cases[] = {
        {"no composites", {.maxComponentDepth = 0}, "composite glyphs nest too deep"},
        {"one part only", {.maxComponentVisits = 2}, "has too many parts"},
        {"few vertices", {.maxVertices = 8}, "too many points"},
        {"tiny glyphs", {.maxSizeInEms = 0}, "is too large"},
    };
    for (const Case& c : cases) {
        const auto checked = checkFontStructure(bytes, c.limits);
        ASSERT_FALSE(checked.ok()) << c.name;
        EXPECT_NE(checked.error().find(c.refusal), std::string::npos) << c.name << ": " << checked.error();
    }
}

// The kern table is read when a face has no GPOS; its pairs must lie inside it.
TEST(FontFaceTest, KernTableKernsAndATruncatedOneIsRefused) {
    std::vector<unsigned char> bytes = readBytes(corpusDir + "/seed-sans-kern.ttf");
    auto face = FontFace::fromBytes(bytes, "Kern", 400, 3);
    ASSERT_TRUE(face.ok()) << face.error();
    EXPECT_EQ((*face)->kerning((*face)->glyphIndex(U'A'), (*face)->glyphIndex(U'V')), -152);
    EXPECT_EQ((*face)->kerning((*face)->glyphIndex(U'V'), (*face)->glyphIndex(U'A')), 0);

    // nPairs of the first subtable, far more than the table holds.
    const auto u32 = [&](std::size_t at) {
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
               bytes[at + 3];
    };
    const std::size_t tables = std::size_t{bytes[4]} << 8 | bytes[5];
    std::size_t kern = 0;
    for (std::size_t i = 0; i < tables; ++i) {
        if (std::string(bytes.begin() + 12 + 16 * i, bytes.begin() + 16 + 16 * i) == "kern")
            kern = u32(12 + 16 * i + 8);
    }
    ASSERT_NE(kern, 0u);
    bytes[kern + 10] = 0x7F;
    const auto refused = FontFace::fromBytes(bytes, "Kern", 400, 4);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("kern pairs outside their table"), std::string::npos) << refused.error();
}

}  // namespace
}  // namespace raster
