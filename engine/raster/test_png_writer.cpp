/*
 * Converts a bitmap of premultiplied 32-bit pixels, alpha in the top byte, to straight RGBA bytes
 * and has stb_image_write encode them as PNG. The library's implementation is compiled here with
 * static linkage, so its symbols stay private to this translation unit. dumpIfRequested() wraps
 * writePng() for tests and ignores its result, so a failed dump does not change a test's outcome.
 */
#include "raster/test_png_writer.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace raster::testing {

bool writePng(const Bitmap& bitmap, const std::string& path) {
    if (bitmap.width <= 0 || bitmap.height <= 0) return false;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(bitmap.width) * bitmap.height * 4);
    for (std::size_t i = 0; i < bitmap.pixels.size(); ++i) {
        const std::uint32_t p = bitmap.pixels[i];
        const std::uint32_t a = p >> 24;
        // Half of alpha is added to round to nearest: c = 64 with a = 128 gives (16320 + 64) / 128
        // = 128. Zero alpha yields 0 instead of a division by zero.
        auto unpremultiply = [a](std::uint32_t c) { return a ? static_cast<std::uint8_t>((c * 255 + a / 2) / a) : 0; };
        rgba[i * 4 + 0] = unpremultiply((p >> 16) & 0xFF);
        rgba[i * 4 + 1] = unpremultiply((p >> 8) & 0xFF);
        rgba[i * 4 + 2] = unpremultiply(p & 0xFF);
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(a);
    }
    return stbi_write_png(path.c_str(), bitmap.width, bitmap.height, 4, rgba.data(), bitmap.width * 4) != 0;
}

void dumpIfRequested(const Bitmap& bitmap, const std::string& name) {
    const char* dir = std::getenv("DORVANEX_RASTER_DUMP_DIR");
    if (dir && *dir) writePng(bitmap, std::string(dir) + "/" + name + ".png");
}

}  // namespace raster::testing
