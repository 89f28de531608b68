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

// Scales every channel of a premultiplied colour by alpha / 255, rounded exactly as div255,
// two channels per multiplication (red with blue, alpha with green).
inline std::uint32_t scaleColor(std::uint32_t c, std::uint32_t alpha) {
    std::uint32_t rb = (c & 0x00FF00FFu) * alpha + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = ((c >> 8) & 0x00FF00FFu) * alpha + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// Source-over of an already weighted premultiplied `src`: no channel can overflow, since
// premultiplied channels never exceed their alpha.
inline std::uint32_t blendOverPremultiplied(std::uint32_t dst, std::uint32_t src) {
    const std::uint32_t sa = src >> 24;
    if (sa == 255) return src;
    return src + scaleColor(dst, 255 - sa);
}

// Source-over in premultiplied space: `src` weighted by `alpha` (0..255) over `dst`.
inline std::uint32_t blendOver(std::uint32_t dst, std::uint32_t src, std::uint32_t alpha) {
    if (alpha == 0) return dst;
    if (alpha != 255) src = scaleColor(src, alpha);
    return blendOverPremultiplied(dst, src);
}

}  // namespace raster
