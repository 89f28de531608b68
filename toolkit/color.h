// A 32-bit colour, 0xAARRGGBB, not premultiplied.
#pragma once

#include <cmath>
#include <cstdint>

namespace toolkit {

struct Color {
    std::uint32_t argb = 0;

    constexpr Color() = default;
    constexpr Color(std::uint32_t value) : argb(value) {}  // NOLINT: 0xFF444444 reads as a colour

    constexpr std::uint8_t alpha() const { return static_cast<std::uint8_t>(argb >> 24); }
    constexpr std::uint8_t red() const { return static_cast<std::uint8_t>(argb >> 16); }
    constexpr std::uint8_t green() const { return static_cast<std::uint8_t>(argb >> 8); }
    constexpr std::uint8_t blue() const { return static_cast<std::uint8_t>(argb); }
    static constexpr Color fromArgb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return Color((std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b);
    }
    // The same colour with its alpha replaced by `opacity` (0..1), e.g. black at 35 %.
    Color withOpacity(double opacity) const {
        const double clamped = opacity < 0 ? 0 : (opacity > 1 ? 1 : opacity);
        return fromArgb(static_cast<std::uint8_t>(std::lround(clamped * 255)), red(), green(), blue());
    }
    // Channel by channel; t = 0 gives a, t = 1 gives b exactly.
    static Color lerp(Color a, Color b, double t) {
        if (t <= 0) return a;
        if (t >= 1) return b;
        auto channel = [t](std::uint8_t x, std::uint8_t y) {
            return static_cast<std::uint8_t>(std::lround(x + (double(y) - double(x)) * t));
        };
        return fromArgb(channel(a.alpha(), b.alpha()), channel(a.red(), b.red()), channel(a.green(), b.green()),
                        channel(a.blue(), b.blue()));
    }
    friend constexpr bool operator==(Color a, Color b) { return a.argb == b.argb; }
};

}  // namespace toolkit
