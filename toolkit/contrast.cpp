/*
 * Measures contrast by flattening a translucent foreground onto the background, weighing each
 * colour's linearised channels into a luminance, and dividing the lighter by the darker.
 */
#include "toolkit/contrast.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

// sRGB channel to linear light.
double linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    // The straight branch takes channels 0 to 10: 10/255 is 0.0392, while 11/255 is 0.0431.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double relativeLuminance(Color color) {
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green()) + 0.0722 * linear(color.blue());
}

Color compositeOver(Color top, Color below) {
    const double a = top.alpha() / 255.0;
    const auto channel = [a](std::uint8_t t, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(t * a + b * (1 - a)));
    };
    return Color::fromArgb(0xFF, channel(top.red(), below.red()), channel(top.green(), below.green()),
                           channel(top.blue(), below.blue()));
}

double contrastRatio(Color foreground, Color background) {
    // The alpha has to be flattened first, since relativeLuminance ignores it.
    const double a = relativeLuminance(compositeOver(foreground, background));
    const double b = relativeLuminance(background);
    // Black on white gives 1.05 / 0.05 = 21; the added 0.05 also keeps the divisor above zero.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace toolkit
