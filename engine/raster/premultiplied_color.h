// Colour arithmetic on 0xAARRGGBB pixels: premultiplying and source-over blending.
#pragma once

#include <cstdint>

namespace raster {

// x / 255, rounded; exact for every x in 0..255 * 255.
inline std::uint32_t div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Converts a straight-alpha colour (as the display list gives it) to premultiplied form.
inline std::uint32_t premultiply(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    const std::uint32_t r = div255(((argb >> 16) & 0xFF) * a);
    const std::uint32_t g = div255(((argb >> 8) & 0xFF) * a);
    const std::uint32_t b = div255((argb & 0xFF) * a);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Scales every channel of a premultiplied colour by alpha / 255.
inline std::uint32_t scaleColor(std::uint32_t c, std::uint32_t alpha) {
    const std::uint32_t a = div255((c >> 24) * alpha);
    const std::uint32_t r = div255(((c >> 16) & 0xFF) * alpha);
    const std::uint32_t g = div255(((c >> 8) & 0xFF) * alpha);
    const std::uint32_t b = div255((c & 0xFF) * alpha);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Source-over in premultiplied space: `src` weighted by `alpha` (0..255) over `dst`.
inline std::uint32_t blendOver(std::uint32_t dst, std::uint32_t src, std::uint32_t alpha) {
    if (alpha == 0) return dst;
    if (alpha != 255) src = scaleColor(src, alpha);
    const std::uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0 && (src & 0xFFFFFF) == 0) return dst;
    const std::uint32_t inv = 255 - sa;
    const std::uint32_t a = sa + div255((dst >> 24) * inv);
    const std::uint32_t r = ((src >> 16) & 0xFF) + div255(((dst >> 16) & 0xFF) * inv);
    const std::uint32_t g = ((src >> 8) & 0xFF) + div255(((dst >> 8) & 0xFF) * inv);
    const std::uint32_t b = (src & 0xFF) + div255((dst & 0xFF) * inv);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace raster
