#include "raster/shadow_mask.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace raster {

using common::PhysicalRect;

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

CoverageMask buildShadowMask(const RoundedRect& shape, double sigma, const PhysicalRect& visible) {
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
    const PhysicalRect area{visible.left - reach, visible.top - reach, visible.right + reach, visible.bottom + reach};
    PhysicalRect source;
    source.left = clampToInt(std::floor(shape.left), area.left, area.right);
    source.top = clampToInt(std::floor(shape.top), area.top, area.bottom);
    source.right = clampToInt(std::ceil(shape.right), area.left, area.right);
    source.bottom = clampToInt(std::ceil(shape.bottom), area.top, area.bottom);
    if (source.empty()) return mask;
    // Output: the source spread by the kernel, kept to what is visible.
    PhysicalRect out{std::max(source.left - reach, visible.left), std::max(source.top - reach, visible.top),
                     std::min(source.right + reach, visible.right), std::min(source.bottom + reach, visible.bottom)};
    if (out.empty()) return mask;

    const int sw = source.right - source.left;
    const int sh = source.bottom - source.top;
    std::vector<float> shapeCoverage(static_cast<std::size_t>(sw) * sh);
    for (int y = 0; y < sh; ++y) {
        const int py = source.top + y;
        float* row = shapeCoverage.data() + static_cast<std::size_t>(y) * sw;
        // Between a row's ends the coverage is the row's own share (coverage() gives 1 × that).
        int interior0 = 0, interior1 = 0;
        shape.interiorSpan(py, interior0, interior1);
        interior0 = std::clamp(interior0 - source.left, 0, sw);
        interior1 = std::clamp(interior1 - source.left, interior0, sw);
        const auto inside = static_cast<float>(shape.rowCoverage(py));
        for (int x = 0; x < interior0; ++x) row[x] = static_cast<float>(shape.coverage(source.left + x, py));
        for (int x = interior0; x < interior1; ++x) row[x] = inside;
        for (int x = interior1; x < sw; ++x) row[x] = static_cast<float>(shape.coverage(source.left + x, py));
    }

    mask.originX = out.left;
    mask.originY = out.top;
    mask.width = out.right - out.left;
    mask.height = out.bottom - out.top;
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
                const int sx = out.left + x - source.left;
                const int sy = out.top + y - source.top;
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
    const int padLeft = reach + std::max(0, source.left - out.left);
    const int paddedWidth = mask.width + 2 * reach + std::max(0, sw - mask.width) + std::abs(source.left - out.left) +
                            1;
    std::vector<float> padded(static_cast<std::size_t>(paddedWidth), 0.0f);
    for (int y = 0; y < sh; ++y) {
        const float* in = shapeCoverage.data() + static_cast<std::size_t>(y) * sw;
        std::copy(in, in + sw, padded.begin() + padLeft);
        float* row = across.data() + static_cast<std::size_t>(y) * mask.width;
        // Output column x is centred on source column out.left + x - source.left, padded index
        // padLeft + that; its first tap lies `reach` before.
        const float* first = padded.data() + padLeft + (out.left - source.left) - reach;
        for (int k = 0; k <= 2 * reach; ++k) {
            const float w = kernel[static_cast<std::size_t>(k)];
            const float* tap = first + k;
            for (int x = 0; x < mask.width; ++x) row[x] += tap[x] * w;
        }
    }
    for (int y = 0; y < mask.height; ++y) {
        const int centre = out.top + y - source.top;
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
