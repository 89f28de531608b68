/*
 * Turns a rounded rectangle into rows of 8-bit alphas. Each row stores one alpha for its interior
 * span and appends those of the pixels either side to a shared array. The shape is queried in
 * device pixels, but results are stored relative to the anchor.
 */
#include "raster/rounded_box_coverage.h"

#include <algorithm>
#include <cmath>

namespace raster {

// Floor, not truncation, keeps negative edges right: -7.5 gives -8.
int anchorColumn(const RoundedRect& shape) { return static_cast<int>(std::floor(shape.left)); }
int anchorRow(const RoundedRect& shape) { return static_cast<int>(std::floor(shape.top)); }

RoundedBoxCoverage RoundedBoxCoverage::build(const RoundedRect& shape) {
    RoundedBoxCoverage box;
    const int ax = anchorColumn(shape);
    const int ay = anchorRow(shape);
    const int width = static_cast<int>(std::ceil(shape.right)) - ax;
    const int height = std::min(static_cast<int>(std::ceil(shape.bottom)) - ay, maxRows);
    box.rows.resize(static_cast<std::size_t>(std::max(height, 0)));
    auto alphaOf = [](double coverage) {
        // As a fill at opacity 1 rounds it: coverage × 1 × 255, plus a half.
        return static_cast<std::uint8_t>(std::min(255.0, coverage * 255.0 + 0.5));
    };
    for (int i = 0; i < height; ++i) {
        const int py = ay + i;
        Row& row = box.rows[static_cast<std::size_t>(i)];
        row.x0 = 0;
        row.x1 = width;
        int x0 = 0, x1 = 0;
        shape.interiorSpan(py, x0, x1);
        x0 = std::clamp(x0 - ax, 0, width);
        // The span may come back inverted; the lower bound x0 makes that empty.
        x1 = std::clamp(x1 - ax, x0, width);
        if (x0 >= x1) x0 = x1 = width;  // no interior: the whole row is one anti-aliased end
        row.interiorX0 = x0;
        row.interiorX1 = x1;
        row.interiorAlpha = alphaOf(shape.rowCoverage(py));
        // Taken before the pushes, so the right end starts at edgeOffset + interiorX0.
        row.edgeOffset = static_cast<std::uint32_t>(box.edges.size());
        // With width 41 and interior [5, 35), this appends 5 alphas and the next loop 6.
        for (int x = 0; x < x0; ++x) box.edges.push_back(alphaOf(shape.coverage(ax + x, py)));
        for (int x = x1; x < width; ++x) box.edges.push_back(alphaOf(shape.coverage(ax + x, py)));
    }
    return box;
}

}  // namespace raster
