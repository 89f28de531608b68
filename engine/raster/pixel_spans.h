// Row kernels over contiguous premultiplied pixels: plain loops without per-pixel branches or
// divisions, so that the compiler turns them into vector code. Each gives exactly what
// blendOver / blendOverPremultiplied give pixel by pixel.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace raster {

// The kernels walk a pixel's four bytes as blue, green, red, alpha.
static_assert(std::endian::native == std::endian::little, "pixels are read byte by byte, alpha last");

// x / 255 rounded, for x up to 255 × 255, in 16-bit arithmetic (as div255).
inline std::uint16_t div255Narrow(std::uint16_t x) {
    const std::uint16_t t = static_cast<std::uint16_t>(x + 128);
    return static_cast<std::uint16_t>((t + (t >> 8)) >> 8);
}

// Every pixel of [dst, dst + count) becomes `color`.
inline void fillSpan(std::uint32_t* dst, int count, std::uint32_t color) {
    for (int i = 0; i < count; ++i) dst[i] = color;
}

// Source-over of one already weighted colour `src` over every pixel of the span.
inline void blendColorSpan(std::uint32_t* dst, int count, std::uint32_t src) {
    const std::uint16_t inverse = static_cast<std::uint16_t>(255 - (src >> 24));
    const std::uint8_t s[4] = {static_cast<std::uint8_t>(src), static_cast<std::uint8_t>(src >> 8),
                               static_cast<std::uint8_t>(src >> 16), static_cast<std::uint8_t>(src >> 24)};
    auto* bytes = reinterpret_cast<std::uint8_t*>(dst);
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < 4; ++k) {
            std::uint8_t& d = bytes[4 * i + k];
            d = static_cast<std::uint8_t>(s[k] + div255Narrow(static_cast<std::uint16_t>(d * inverse)));
        }
    }
}

// Source-over of `color` weighted by `coverage[i]` (0..255) over dst[i], pixel by pixel: the
// portable form, and the reference for the vector one.
inline void blendCoverageSpanPortable(std::uint32_t* dst, const std::uint8_t* coverage, int count,
                                      std::uint32_t color) {
    const std::uint8_t c[4] = {static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
                               static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(color >> 24)};
    auto* bytes = reinterpret_cast<std::uint8_t*>(dst);
    for (int i = 0; i < count; ++i) {
        const std::uint16_t a = coverage[i];
        const std::uint16_t inverse =
            static_cast<std::uint16_t>(255 - div255Narrow(static_cast<std::uint16_t>(c[3] * a)));
        for (int k = 0; k < 4; ++k) {
            std::uint8_t& d = bytes[4 * i + k];
            d = static_cast<std::uint8_t>(div255Narrow(static_cast<std::uint16_t>(c[k] * a)) +
                                          div255Narrow(static_cast<std::uint16_t>(d * inverse)));
        }
    }
}

#if defined(__SSE2__) || defined(_M_X64)
namespace spans_detail {

// x / 255 rounded in each 16-bit lane, x up to 255 × 255: ((x + 128) × 257) >> 16 is the
// same as div255's (t + (t >> 8)) >> 8, in one multiplication.
inline __m128i div255Lanes(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Two pixels in 16-bit lanes: the colour weighted by their coverage `a`, over `d`.
inline __m128i blendTwo(__m128i d, __m128i a, __m128i colorLanes) {
    const __m128i s = div255Lanes(_mm_mullo_epi16(colorLanes, a));
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return _mm_add_epi16(s, div255Lanes(_mm_mullo_epi16(d, inverse)));
}

// Four pixels at `dst` with their coverage at `coverage`.
inline void blendFour(std::uint32_t* dst, const std::uint8_t* coverage, __m128i colorLanes) {
    const __m128i zero = _mm_setzero_si128();
    std::int32_t four;
    std::memcpy(&four, coverage, 4);
    __m128i a = _mm_cvtsi32_si128(four);
    a = _mm_unpacklo_epi8(a, a);
    a = _mm_unpacklo_epi16(a, a);  // each coverage byte four times, once per channel
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    const __m128i low = blendTwo(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(a, zero), colorLanes);
    const __m128i high = blendTwo(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(a, zero), colorLanes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(low, high));
}

}  // namespace spans_detail

// The same four pixels at a time with SSE2, which every x86-64 processor has: the per-pixel
// coverage has to reach all four channels, which compilers do not vectorise well on their own.
inline void blendCoverageSpan(std::uint32_t* dst, const std::uint8_t* coverage, int count, std::uint32_t color) {
    if (count <= 0) return;
    const __m128i colorLanes = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color)), _mm_setzero_si128());
    int i = 0;
    for (; i + 4 <= count; i += 4) spans_detail::blendFour(dst + i, coverage + i, colorLanes);
    if (i < count) {
        // The last one to three pixels through a padded copy (zero coverage leaves a pixel as it is).
        std::uint32_t pixels[4] = {0, 0, 0, 0};
        std::uint8_t alphas[4] = {0, 0, 0, 0};
        // One to three by hand: a loop here becomes a call to memcpy.
        const int rest = count - i;
        pixels[0] = dst[i];
        alphas[0] = coverage[i];
        if (rest > 1) pixels[1] = dst[i + 1], alphas[1] = coverage[i + 1];
        if (rest > 2) pixels[2] = dst[i + 2], alphas[2] = coverage[i + 2];
        spans_detail::blendFour(pixels, alphas, colorLanes);
        dst[i] = pixels[0];
        if (rest > 1) dst[i + 1] = pixels[1];
        if (rest > 2) dst[i + 2] = pixels[2];
    }
}
#else
inline void blendCoverageSpan(std::uint32_t* dst, const std::uint8_t* coverage, int count, std::uint32_t color) {
    blendCoverageSpanPortable(dst, coverage, count, color);
}
#endif

}  // namespace raster
