// The PNG writer, read back with stb's decoder: straight colours, row order, refusals.
#include "raster/png_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace raster {
namespace {

// Only builds the path and creates nothing. The directory is shared, so each use needs a file name
// of its own.
std::filesystem::path tempPng(const char* name) { return std::filesystem::temp_directory_path() / name; }

TEST(PngWriter, WritesStraightColoursRowByRow) {
    // 3 x 2, premultiplied in; each pixel's straight RGBA expected back.
    struct Pixel {
        std::uint32_t premultiplied;
        std::array<int, 4> rgba;
    };
    // Six pixels fill the 3 x 2 bitmap row by row, so the fourth case is the first pixel of the
    // second row and a mistake in row order shows up as well.
    const Pixel cases[] = {
        {0xFF0000FF, {0, 0, 255, 255}},      // opaque blue: channel order
        {0x80800000, {255, 0, 0, 128}},      // half-transparent red
        {0x00000000, {0, 0, 0, 0}},          // transparent
        {0x80404040, {128, 128, 128, 128}},  // rounded to nearest
        {0x40FF0000, {255, 0, 0, 64}},       // a channel above its alpha is clamped, not wrapped
        {0xFF123456, {0x12, 0x34, 0x56, 255}},
    };
    Bitmap bitmap;
    bitmap.resize(3, 2);
    for (std::size_t i = 0; i < std::size(cases); ++i) bitmap.pixels[i] = cases[i].premultiplied;

    const auto path = tempPng("png_writer_test.png");
    const auto written = writePng(bitmap, path.string());
    // The error text is evaluated only if the assertion fails.
    ASSERT_TRUE(written.ok()) << written.error();
    int width = 0, height = 0, channels = 0;
    // The 4 asks for RGBA output whatever the file holds; channels receives the file's own count
    // and is not checked.
    stbi_uc* read = stbi_load(path.string().c_str(), &width, &height, &channels, 4);
    // Removed before the assertion on the decoded data, so that a failed decode does not leave the
    // file behind.
    std::filesystem::remove(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::array<int, 4> got = {read[i * 4], read[i * 4 + 1], read[i * 4 + 2], read[i * 4 + 3]};
        EXPECT_EQ(got, cases[i].rgba) << "pixel " << i;
    }
    // The pixels belong to stb's allocator and must go back through its own free function.
    stbi_image_free(read);
}

TEST(PngWriter, RefusesWhatIsNoFrameAndPathsItCannotWrite) {
    const Bitmap empty;
    Bitmap inconsistent;
    // The size is set directly instead of through resize, to get three pixels where 2 x 2 needs
    // four.
    inconsistent.width = 2;
    inconsistent.height = 2;
    inconsistent.pixels.assign(3, 0xFF000000);
    Bitmap fine;
    fine.resize(2, 2, 0xFF000000);
    // The parent folder is expected not to exist, and the writer does not create it.
    const std::string unwritable = (tempPng("no-such-folder-png-writer") / "out.png").string();
    struct Case {
        const char* name;
        const Bitmap* bitmap;
        std::string path;
        const char* errorMentions;
    };
    // The first two cases have writable paths, so their refusal can come only from the bitmap; the
    // third has a good bitmap and fails on the path.
    const Case cases[] = {
        {"empty", &empty, tempPng("png_writer_empty.png").string(), "no frame"},
        {"fewer pixels than its size", &inconsistent, tempPng("png_writer_short.png").string(), "no frame"},
        {"missing folder", &fine, unwritable, "cannot write"},
    };
    for (const Case& c : cases) {
        const auto written = writePng(*c.bitmap, c.path);
        ASSERT_FALSE(written.ok()) << c.name;
        EXPECT_NE(written.error().find(c.errorMentions), std::string::npos) << c.name << ": " << written.error();
        // A refusal must not leave an empty or partial file.
        EXPECT_FALSE(std::filesystem::exists(c.path)) << c.name;
    }
}

}  // namespace
}  // namespace raster
