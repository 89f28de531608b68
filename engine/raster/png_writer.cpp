/*
 * Turns premultiplied 0xAARRGGBB pixels into straight RGBA bytes and hands them to
 * stb_image_write. The bitmap is checked before anything is converted, so a refused one never
 * reaches the disk, and both kinds of failure come back as text in the result.
 */
#include "raster/png_writer.h"

#include <cstdint>
#include <vector>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC  // private to this file: no clash with another copy
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace raster {

common::Result<void, std::string> writePng(const Bitmap& bitmap, const std::string& path) {
    // The product is taken in size_t, because two large int sides could overflow int.
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height)) {
        return common::Unexpected("no frame to write (" + std::to_string(bitmap.width) + " x " +
                                  std::to_string(bitmap.height) + ")");
    }
    std::vector<std::uint8_t> rgba(bitmap.pixels.size() * 4);
    for (std::size_t i = 0; i < bitmap.pixels.size(); ++i) {
        const std::uint32_t p = bitmap.pixels[i];
        const std::uint32_t a = p >> 24;
        // Undo the premultiplication, rounding to nearest; a channel above its alpha is clamped.
        auto straight = [a](std::uint32_t c) -> std::uint8_t {
            // A fully transparent pixel has no colour to recover, and the division below needs a
            // nonzero alpha.
            if (a == 0) return 0;
            // For channel 64 at alpha 128 this is (16320 + 64) / 128 = 128.
            const std::uint32_t v = (c * 255 + a / 2) / a;
            return static_cast<std::uint8_t>(v > 255 ? 255 : v);
        };
        // The bytes are stored one by one as red, green, blue, alpha, so the order does not depend
        // on the machine's endianness.
        rgba[i * 4 + 0] = straight((p >> 16) & 0xff);
        rgba[i * 4 + 1] = straight((p >> 8) & 0xff);
        rgba[i * 4 + 2] = straight(p & 0xff);
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(a);
    }
    // The last argument is the row stride in bytes; rows are packed without padding. A zero return
    // means failure.
    if (!stbi_write_png(path.c_str(), bitmap.width, bitmap.height, 4, rgba.data(), bitmap.width * 4)) {
        return common::Unexpected("cannot write '" + path + "'");
    }
    return {};
}

}  // namespace raster
