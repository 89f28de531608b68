#include "raster/shadow_mask.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace raster {

namespace {

// Past this deviation the mask would grow without bound for a malformed op; a shadow that
// soft is indistinguishable from one a little less soft.
constexpr double maxSigma = 128.0;

std::vector<float> gaussianKernel(double sigma, int radius) {
    std::vector<float> kernel(static_cast<std::size_t>(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-(i * i) / (2 * sigma * sigma));
        kernel[static_cast<std::size_t>(i + radius)] = static_cast<float>(w);
        sum += w;
    }
    for (float& w : kernel) w = static_cast<float>(w / sum);
    return kernel;
}

}  // namespace

double blurRadiusToSigma(double blurRadius) {
    if (!(blurRadius > 0)) return 0;
    return std::min(maxSigma, blurRadius * 0.57735 + 0.5);
}

CoverageMask buildShadowMask(const RoundedRect& shape, double sigma, const PixelBounds& visible) {
    CoverageMask mask;
    if (shape.empty() || visible.empty()) return mask;
    sigma = std::isfinite(sigma) ? std::clamp(sigma, 0.0, maxSigma) : 0.0;
    const int reach = sigma > 0 ? static_cast<int>(std::ceil(3 * sigma)) : 0;

    // Source: the shape's pixels that can reach a visible pixel through the kernel.
    auto clampToInt = [](double v, int lo, int hi) {
        if (!(v > lo)) return lo;
        if (v >= hi) return hi;
        return static_cast<int>(v);
    };
    const PixelBounds area{visible.x0 - reach, visible.y0 - reach, visible.x1 + reach, visible.y1 + reach};
    PixelBounds source;
    source.x0 = clampToInt(std::floor(shape.left), area.x0, area.x1);
    source.y0 = clampToInt(std::floor(shape.top), area.y0, area.y1);
    source.x1 = clampToInt(std::ceil(shape.right), area.x0, area.x1);
    source.y1 = clampToInt(std::ceil(shape.bottom), area.y0, area.y1);
    if (source.empty()) return mask;
    // Output: the source spread by the kernel, kept to what is visible.
    PixelBounds out{std::max(source.x0 - reach, visible.x0), std::max(source.y0 - reach, visible.y0),
                    std::min(source.x1 + reach, visible.x1), std::min(source.y1 + reach, visible.y1)};
    if (out.empty()) return mask;

    const int sw = source.x1 - source.x0;
    const int sh = source.y1 - source.y0;
    std::vector<float> shapeCoverage(static_cast<std::size_t>(sw) * sh);
    for (int y = 0; y < sh; ++y) {
        const int py = source.y0 + y;
        float* row = shapeCoverage.data() + static_cast<std::size_t>(y) * sw;
        // Between a row's ends the coverage is the row's own share (coverage() gives 1 × that).
        int interior0 = 0, interior1 = 0;
        shape.interiorSpan(py, interior0, interior1);
        interior0 = std::clamp(interior0 - source.x0, 0, sw);
        interior1 = std::clamp(interior1 - source.x0, interior0, sw);
        const auto inside = static_cast<float>(shape.rowCoverage(py));
        for (int x = 0; x < interior0; ++x) row[x] = static_cast<float>(shape.coverage(source.x0 + x, py));
        for (int x = interior0; x < interior1; ++x) row[x] = inside;
        for (int x = interior1; x < sw; ++x) row[x] = static_cast<float>(shape.coverage(source.x0 + x, py));
    }

    mask.originX = out.x0;
    mask.originY = out.y0;
    mask.width = out.x1 - out.x0;
    mask.height = out.y1 - out.y0;
    std::vector<float> blurred(static_cast<std::size_t>(mask.width) * mask.height, 0.0f);
    auto finish = [&] {
        mask.values.resize(blurred.size());
        for (std::size_t i = 0; i < blurred.size(); ++i) {
            mask.values[i] = static_cast<std::uint8_t>(std::clamp(blurred[i] * 255.0f + 0.5f, 0.0f, 255.0f));
        }
        return mask;
    };

    if (reach == 0) {
        for (int y = 0; y < mask.height; ++y) {
            for (int x = 0; x < mask.width; ++x) {
                const int sx = out.x0 + x - source.x0;
                const int sy = out.y0 + y - source.y0;
                if (sx >= 0 && sx < sw && sy >= 0 && sy < sh) {
                    blurred[static_cast<std::size_t>(y) * mask.width + x] =
                        shapeCoverage[static_cast<std::size_t>(sy) * sw + sx];
                }
            }
        }
        return finish();
    }

    // Separable blur: across the rows of the source into the output's columns, then down.
    const std::vector<float> kernel = gaussianKernel(sigma, reach);
    std::vector<float> across(static_cast<std::size_t>(mask.width) * sh, 0.0f);
    // Each source row is laid in zeros reaching a kernel's width beyond the output on both sides,
    // so that every output column sums all taps, tap by tap across the row (a loop that
    // vectorises). The taps outside the source add zero, which leaves each sum as it was.
    const int padLeft = reach + std::max(0, source.x0 - out.x0);
    const int paddedWidth = mask.width + 2 * reach + std::max(0, sw - mask.width) + std::abs(source.x0 - out.x0) + 1;
    std::vector<float> padded(static_cast<std::size_t>(paddedWidth), 0.0f);
    for (int y = 0; y < sh; ++y) {
        const float* in = shapeCoverage.data() + static_cast<std::size_t>(y) * sw;
        std::copy(in, in + sw, padded.begin() + padLeft);
        float* row = across.data() + static_cast<std::size_t>(y) * mask.width;
        // Output column x is centred on source column out.x0 + x - source.x0, padded index
        // padLeft + that; its first tap lies `reach` before.
        const float* first = padded.data() + padLeft + (out.x0 - source.x0) - reach;
        for (int k = 0; k <= 2 * reach; ++k) {
            const float w = kernel[static_cast<std::size_t>(k)];
            const float* tap = first + k;
            for (int x = 0; x < mask.width; ++x) row[x] += tap[x] * w;
        }
    }
    for (int y = 0; y < mask.height; ++y) {
        const int centre = out.y0 + y - source.y0;
        const int from = std::max(centre - reach, 0);
        const int to = std::min(centre + reach, sh - 1);
        float* row = blurred.data() + static_cast<std::size_t>(y) * mask.width;
        for (int s = from; s <= to; ++s) {
            const float w = kernel[static_cast<std::size_t>(s - centre + reach)];
            const float* in = across.data() + static_cast<std::size_t>(s) * mask.width;
            for (int x = 0; x < mask.width; ++x) row[x] += in[x] * w;
        }
    }
    return finish();
}

}  // namespace raster
