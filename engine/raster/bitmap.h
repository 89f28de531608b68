// A premultiplied 32-bit ARGB pixel buffer (0xAARRGGBB per pixel, rows top to bottom).
#pragma once

#include <cstdint>
#include <vector>

namespace raster {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // width * height

    void resize(int w, int h, std::uint32_t fill = 0);
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

}  // namespace raster
